// Which device the player used last, and the pad's B on panels.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/KeyBindings.h"
#include "engine/render/sdl/SdlInput.h"

namespace {

// Sets the scancode as well as the symbol, because bindings are made by scancode while a real
// event carries both.
SDL_Event KeyDown(SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    // The key's symbol as the default layout has it (no keymap is loaded without video).
    e.key.keysym.sym = sc == SDL_SCANCODE_ESCAPE ? SDLK_ESCAPE : SDL_GetKeyFromScancode(sc);
    return e;
}

SDL_Event MouseDown() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 100;
    return e;
}

SDL_Event PadDown(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
}

// One input object takes all steps in turn, so each expectation builds on the one before. F12 and
// F11 follow a mouse click, and it is Mouse that must still stand after them.
TEST(SdlInputDevice, TheLastDeviceUsedIsTheOneTextsName) {
    using hd::InputDevice;
    struct Step {
        SDL_Event e;
        InputDevice after;
    };
    const Step steps[] = {
        {KeyDown(SDL_SCANCODE_W), InputDevice::Keyboard},
        {MouseDown(), InputDevice::Mouse},
        {KeyDown(SDL_SCANCODE_F12), InputDevice::Mouse},  // a screenshot says nothing of how one plays
        {KeyDown(SDL_SCANCODE_F11), InputDevice::Mouse},
        {PadDown(SDL_CONTROLLER_BUTTON_A), InputDevice::Pad},
        {KeyDown(SDL_SCANCODE_LSHIFT), InputDevice::Keyboard},
    };
    hd::SdlInput in;
    EXPECT_EQ(in.LastDevice(), InputDevice::Mouse) << "a desktop's default";
    for (const Step& s : steps) {
        in.Feed(s.e);
        EXPECT_EQ(in.LastDevice(), s.after);
    }
}

// The same button means two things: with the pad active in play B must not pause, otherwise it
// asks for a pause.
TEST(SdlInputDevice, PadBGoesBackOffPlayAndIsTheEnhancerInPlay) {
    for (bool inPlay : {false, true}) {
        hd::SdlInput in;
        in.SetPadActive(inPlay);
        in.Feed(PadDown(SDL_CONTROLLER_BUTTON_B));
        EXPECT_EQ(in.Next(1.0 / 60).pauseRequest, !inPlay) << (inPlay ? "in play" : "on a panel");
    }
}

TEST(SdlInputDevice, TheBoundPauseKeyPausesAsEscDoes) {
    // The current bindings are shared by the whole process. They are put back at the end, or later
    // tests would pause with K.
    hd::KeyBindings saved = hd::KeyBindings::Current();
    hd::KeyBindings b = hd::KeyBindings::Defaults();
    ASSERT_FALSE(b.Bind(false, hd::Action::Pause, SDL_SCANCODE_K));
    hd::KeyBindings::SetCurrent(b);
    // Esc pauses whatever is bound, K because it is bound, and P stands for a key that is not.
    for (SDL_Scancode sc : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_K, SDL_SCANCODE_P}) {
        hd::SdlInput in;
        in.Feed(KeyDown(sc));
        EXPECT_EQ(in.Next(1.0 / 60).pauseRequest, sc != SDL_SCANCODE_P) << "scancode " << sc;
    }
    hd::KeyBindings::SetCurrent(saved);
}

}  // namespace
