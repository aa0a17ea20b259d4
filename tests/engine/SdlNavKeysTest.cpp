/*
 * Feeds made-up key and pad events to the menu navigation and checks which move comes out. A press
 * is stored by Feed and handed over by Take, which also clears it. No window is needed, as the
 * events are built by hand and passed in directly.
 */
#include <gtest/gtest.h>

#include "engine/render/sdl/SdlNavKeys.h"

namespace {

// By default a plain first press; a case names just what differs, such as a modifier, a repeat or
// a release.
SDL_Event Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(SdlNavKeys, KeysBecomeMenuMoves) {
    using hd::NavKey;
    // Modifiers and repeats change the meaning: Tab goes back with Shift, D counts with Ctrl and
    // Shift together but not with Ctrl alone, and a held key repeats arrows but not Enter.
    struct Case {
        SDL_Event e;
        NavKey want;
    } cases[] = {
        {Key(SDLK_UP), NavKey::Up},
        {Key(SDLK_LEFT, KMOD_NONE, true), NavKey::Left},  // a held arrow repeats
        {Key(SDLK_TAB), NavKey::Next},
        {Key(SDLK_TAB, KMOD_LSHIFT), NavKey::Previous},
        {Key(SDLK_RETURN), NavKey::Activate},
        {Key(SDLK_KP_ENTER), NavKey::Activate},
        {Key(SDLK_RETURN, KMOD_NONE, true), NavKey::None},  // a held Enter presses once
        {Key(SDLK_d, KMOD_LCTRL | KMOD_LSHIFT), NavKey::Developer},
        {Key(SDLK_d), NavKey::None},
        {Key(SDLK_d, KMOD_LCTRL), NavKey::None},
        {Key(SDLK_UP, KMOD_NONE, false, SDL_KEYUP), NavKey::None},
        {Key(SDLK_SPACE), NavKey::None},  // fire, not a menu key
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so a move left from one cannot be mistaken for the result
        // of the next.
        hd::SdlNavKeys keys;
        keys.Feed(c.e);
        EXPECT_EQ(keys.Take(), c.want) << SDL_GetKeyName(c.e.key.keysym.sym);
        // Without this a single press would move the menu again on each later Take.
        EXPECT_EQ(keys.Take(), NavKey::None);  // taken once
    }
}

SDL_Event PadButton(Uint8 button, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

TEST(SdlNavKeys, PadButtonsMoveThePanelsToo) {
    using hd::NavKey;
    // The type is part of the case because a release carries the same button as a press and must
    // not activate a second time.
    struct Case {
        Uint8 button;
        Uint32 type;
        NavKey want;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLERBUTTONDOWN, NavKey::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLERBUTTONDOWN, NavKey::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLERBUTTONDOWN, NavKey::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLERBUTTONDOWN, NavKey::Right},
        {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLERBUTTONDOWN, NavKey::Activate},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLERBUTTONDOWN, NavKey::Next},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLERBUTTONDOWN, NavKey::Previous},
        {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLERBUTTONUP, NavKey::None},    // a press, not a release
        {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLERBUTTONDOWN, NavKey::None},  // the ability, not a menu key
    };
    for (const auto& c : cases) {
        hd::SdlNavKeys keys;
        keys.Feed(PadButton(c.button, c.type));
        EXPECT_EQ(keys.Take(), c.want)
            << SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(c.button));
    }
}

}  // namespace
