#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "app/HudTaps.h"
#include "engine/input/PadPointer.h"
#include "engine/render/sdl/SdlInput.h"
#include "engine/ui/RectTransform.h"
#include "integration/Integration.h"
#include "ship/TargetController.h"

// The hand, the keyboard and a gamepad are one pointer: the same frames reach the game, so
// firing, steering and slow motion follow the same rules whatever the player holds.
namespace {

constexpr double kDt = 1.0 / 60.0;

SDL_Event Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    return e;
}

// A gamepad SDL makes up (a virtual joystick with the game-controller layout), plugged into the
// input as a real one would be: its arrival event opens it.
class VirtualPad {
public:
    bool Plug(hd::SdlInput& sdl) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
        started_ = true;
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) return false;
        stick_ = SDL_JoystickOpen(index);
        Pump(sdl);
        return stick_ && SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(stick_));
    }
    void Axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(stick_, a, v);
        SDL_GameControllerUpdate();
    }
    void Button(hd::SdlInput& sdl, SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(stick_, b, down ? SDL_PRESSED : SDL_RELEASED);
        SDL_GameControllerUpdate();
        Pump(sdl);
    }
    // Unplugged: true when the input let go of it.
    bool Unplug(hd::SdlInput& sdl) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(stick_);
        SDL_JoystickClose(stick_);
        stick_ = nullptr;
        SDL_JoystickDetachVirtual(0);
        Pump(sdl);
        return SDL_GameControllerFromInstanceID(id) == nullptr;
    }
    ~VirtualPad() {
        if (stick_) SDL_JoystickClose(stick_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

private:
    static void Pump(hd::SdlInput& sdl) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl.Feed(e);
    }
    SDL_Joystick* stick_ = nullptr;
    bool started_ = false;
};

// The level played from one source for the whole test: each step feeds events (or queues a
// scripted frame) and then runs one frame.
class PointerSources : public Integration {
protected:
    struct Seen {
        bool held, pressed, released;
        hd::Vec2 position;
        float timeScale;
        hd::Vec3 target;
    };

    void SetUp() override {
        Integration::SetUp();
        PlayLevel();
        sdl.SetMapping({540, 960}, {540, 960}, hd::Letterbox{0, 0, 540, 960});
        sdl.SetReferenceHeight(960);
    }
    hd::GameObject* Target() { return world->Find("target"); }
    Seen Step(hd::InputSource& source) {
        world->Step(source.Next(kDt), kDt);
        const hd::InputFrame& f = world->Input();
        return {f.held,     f.pressed,           f.released,
                f.position, world->Time().scale, Target()->transform.Position()};
    }
    int PlayerShots() {
        int n = 0;
        for (const auto& o : world->Objects())
            if (o->InScene() && !o->IsMarked() && o->Tag() == "PlayerBullet") ++n;
        return n;
    }

    hd::SdlInput sdl;
};

void ExpectSame(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b,
                const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t k = 0; k < a[i].size(); ++k)
            EXPECT_NEAR(a[i][k], b[i][k], 1e-4) << what << " frame " << i << " value " << k;
}

std::vector<float> Row(const PointerSources*, bool held, bool pressed, bool released, hd::Vec2 p, float scale,
                       hd::Vec3 t) {
    return {held ? 1.f : 0.f, pressed ? 1.f : 0.f, released ? 1.f : 0.f, p.x, p.y, scale, t.x, t.y};
}

TEST_F(PointerSources, DragMovesTheTargetTheSameAtEveryWindowSizeInReferencePixels) {
    struct Case {
        hd::Vec2 screen;
        float stepPixels;  // per frame, ten frames: the same hand movement at that size
        float sensivity;
        float moved;  // world units
    };
    const Case cases[] = {
        {{540, 960}, 10, 1, 3}, {{1080, 1920}, 20, 1, 3}, {{270, 480}, 5, 1, 3}, {{1080, 1920}, 8, 2, 2}};
    for (const Case& c : cases) {
        PlayLevel();
        store->SetFloat("Sensivity", c.sensivity);
        world->SetScreenSize(c.screen);
        StepFrames(1);
        const float x0 = Target()->transform.Position().x;
        input.Drag(c.screen * 0.5f, {c.stepPixels, 0}, 10);
        StepFrames(12);
        EXPECT_NEAR(Target()->transform.Position().x - x0, c.moved, 1e-3)
            << c.screen.x << "x" << c.screen.y << " sensitivity " << c.sensivity;
    }
}

TEST_F(PointerSources, KeysAndPadGiveTheFramesOfADrag) {
    // What a hand does: down in the middle, 20 frames to the right at 6 pixels a frame (the keys'
    // speed at this size), then up and 20 frames of nothing.
    hd::ScriptedInput hand;
    hand.Drag({270, 480}, {6, 0}, 20);
    std::vector<std::vector<float>> byHand;
    for (int i = 0; i < 42; ++i) {
        Seen s = Step(hand);
        byHand.push_back(Row(this, s.held, s.pressed, s.released, s.position, s.timeScale, s.target));
    }
    // Hold: the ship flew right at full speed; release: slow motion from then on.
    ASSERT_GT(byHand[20][6], byHand[0][6] + 1);
    EXPECT_EQ(byHand[20][5], 1);
    EXPECT_FLOAT_EQ(byHand[41][5], 0.1f);

    struct Source {
        const char* name;
        std::function<void(bool down)> flyRight;  // called before the first and the 22nd frame
    };
    VirtualPad pad;
    ASSERT_TRUE(pad.Plug(sdl)) << SDL_GetError();
    const Source sources[] = {
        {"arrow key", [&](bool down) { sdl.Feed(Key(SDL_SCANCODE_RIGHT, down)); }},
        {"D key", [&](bool down) { sdl.Feed(Key(SDL_SCANCODE_D, down)); }},
        {"left stick", [&](bool down) { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, down ? 32767 : 0); }},
        {"d-pad", [&](bool down) { pad.Button(sdl, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down); }},
    };
    for (const Source& src : sources) {
        PlayLevel();
        std::vector<std::vector<float>> got;
        for (int i = 0; i < 42; ++i) {
            if (i == 0) src.flyRight(true);
            if (i == 21) src.flyRight(false);
            Seen s = Step(sdl);
            got.push_back(Row(this, s.held, s.pressed, s.released, s.position, s.timeScale, s.target));
        }
        ExpectSame(got, byHand, src.name);
    }
    EXPECT_TRUE(pad.Unplug(sdl)) << "unplugged, the input lets it go";
}

TEST_F(PointerSources, FireButtonsAreAFingerRestingOnTheScreen) {
    // Held without a drag, from slow motion: the gun fires and the world runs at full speed as in a
    // drag, for every source; let go, slow motion again.
    struct Case {
        const char* name;
        std::function<void(bool)> fire;
    };
    VirtualPad pad;
    ASSERT_TRUE(pad.Plug(sdl)) << SDL_GetError();
    const Case cases[] = {
        {"finger",
         [&](bool down) {
             if (down)
                 input.Press({270, 480});
             else
                 input.Release();
         }},
        {"Space", [&](bool down) { sdl.Feed(Key(SDL_SCANCODE_SPACE, down)); }},
        {"pad A", [&](bool down) { pad.Button(sdl, SDL_CONTROLLER_BUTTON_A, down); }},
        {"right trigger",
         [&](bool down) {
             pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? 32767 : -32768);
         }},  // raw: at rest is the bottom of the range
    };
    std::vector<std::vector<float>> rows[4];
    for (int k = 0; k < 4; ++k) {
        const Case& c = cases[k];
        PlayLevel();
        world->Time().scale = 0.1f;  // as after a let-go
        hd::InputSource& source = k == 0 ? static_cast<hd::InputSource&>(input) : sdl;
        c.fire(true);
        for (int i = 0; i < 90; ++i) {
            Seen s = Step(source);
            rows[k].push_back(Row(this, s.held, s.pressed, s.released, s.position, s.timeScale, s.target));
        }
        EXPECT_GT(PlayerShots(), 0) << c.name << ": the gun fires while held";
        c.fire(false);
        for (int i = 0; i < 3; ++i) {
            Seen s = Step(source);
            rows[k].push_back(Row(this, s.held, s.pressed, s.released, s.position, s.timeScale, s.target));
        }
        EXPECT_EQ(rows[k][0][1], 1) << c.name << " pressed";
        EXPECT_EQ(rows[k][89][0], 1) << c.name << " held";
        EXPECT_EQ(rows[k][90][2], 1) << c.name << " released";
        EXPECT_EQ(rows[k][60][5], 1) << c.name << ": full speed while firing in place";
        EXPECT_FLOAT_EQ(rows[k].back()[5], 0.1f) << c.name << ": slow motion once let go";
    }
    for (int k = 1; k < 4; ++k) ExpectSame(rows[k], rows[0], cases[k].name);
}

TEST_F(PointerSources, AbilityKeyLiftsTapsTheButtonAndComesBackDown) {
    hd::GameObject* button = world->Find("Activate");
    ASSERT_NE(button, nullptr);
    std::vector<hd::PadPointer::Button> asked;
    sdl.SetLocate([&](hd::PadPointer::Button b) -> std::optional<hd::Vec2> {
        asked.push_back(b);
        return hd::Vec2{480, 700};
    });
    sdl.Feed(Key(SDL_SCANCODE_RIGHT, true));
    for (int i = 0; i < 5; ++i) Step(sdl);
    sdl.Feed(Key(SDL_SCANCODE_E, true));
    Seen lift = Step(sdl), wait = Step(sdl), press = Step(sdl), release = Step(sdl), back = Step(sdl);
    EXPECT_TRUE(lift.released);
    EXPECT_FALSE(wait.held);
    EXPECT_TRUE(press.pressed);
    EXPECT_EQ(press.position, (hd::Vec2{480, 700}));
    EXPECT_TRUE(release.released);
    EXPECT_EQ(release.position, (hd::Vec2{480, 700})) << "a tap, not a drag";
    EXPECT_TRUE(back.pressed && back.position == (hd::Vec2{270, 480})) << "still flying: down again";
    EXPECT_EQ(asked, std::vector<hd::PadPointer::Button>{hd::PadPointer::Button::Ability});
}

}  // namespace

namespace {

TEST_F(PointerSources, KeysLetGoOffThePlayAndPressAgainBackInIt) {
    // Off play (menus, panels) a key must not press what is in the middle of the screen.
    sdl.Feed(Key(SDL_SCANCODE_SPACE, true));
    EXPECT_TRUE(Step(sdl).pressed);
    sdl.SetPadActive(false);
    EXPECT_TRUE(Step(sdl).released);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Step(sdl).held) << i;
    sdl.SetPadActive(true);
    EXPECT_TRUE(Step(sdl).pressed) << "still held: down again";
}

}  // namespace

namespace {

TEST_F(PointerSources, TheAbilityKeyTapsTheHudButtonWhereItIsDrawn) {
    hd::GameObject* button = world->Find("Activate");
    ASSERT_NE(button, nullptr);
    sdl.SetLocate([this](hd::PadPointer::Button b) { return game::HudTapPoint(*world, b); });
    for (hd::Vec2 screen : {hd::Vec2{540, 960}, hd::Vec2{1080, 1920}}) {
        world->SetScreenSize(screen);
        sdl.SetMapping(screen, screen,
                       hd::Letterbox{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)});
        StepFrames(1);
        sdl.Feed(Key(SDL_SCANCODE_E, true));
        sdl.Feed(Key(SDL_SCANCODE_E, false));
        Step(sdl);  // up a frame first
        Seen press = Step(sdl);
        ASSERT_TRUE(press.pressed) << screen.x;
        EXPECT_TRUE(button->GetComponent<hd::RectTransform>()->ScreenRect().Contains(press.position))
            << screen.x << ": " << press.position.x << ", " << press.position.y;
        EXPECT_TRUE(Step(sdl).released);
    }
    // No enhancer held: nothing to tap, and the pointer stays up.
    sdl.Feed(Key(SDL_SCANCODE_Q, true));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Step(sdl).held) << i;
}

}  // namespace
