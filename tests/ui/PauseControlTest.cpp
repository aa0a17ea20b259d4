/*
 * Checks when a level can be paused and what Esc or a loss of focus does to it. Events and pause
 * requests go into an SdlInput, and Frame hands what it yields to the world, so a step has to
 * follow before a pause shows. Outcomes are read from the panels, the time scale and
 * GameProcesses::alive. The slow motion test drags through the base fixture's input instead.
 */
#include <SDL.h>

#include <string>

#include "engine/render/sdl/SdlInput.h"
#include "integration/Integration.h"
#include "ui/PauseControl.h"

using game::GameProcesses;
using game::PauseControl;

namespace {

class PauseControlTest : public Integration {
protected:
    void SetUp() override {
        Integration::SetUp();
        PlayLevel();
        // Window and drawable sizes match and there are no bars, so positions map one to one.
        sdl.SetMapping({540, 960}, {540, 960}, hd::Letterbox{0, 0, 540, 960});
    }
    // Just the key-down is sent: a second call counts as a new press with no key-up between them.
    void Esc() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDLK_ESCAPE;
        sdl.Feed(e);
        Frame();
    }
    void Frame() { world->Step(sdl.Next(1.0 / 60), 1.0 / 60); }
    bool PausePanelShown() const { return world->FindPath("Canvas/Panels/PausePanel") != nullptr; }

    hd::SdlInput sdl;
};

TEST_F(PauseControlTest, EscPausesAndResumesThroughTheLevelsOwnButtons) {
    ASSERT_TRUE(PauseControl::instance);
    EXPECT_TRUE(PauseControl::instance->Flying()) << "a level starts at full speed";
    Esc();
    EXPECT_TRUE(PausePanelShown());
    EXPECT_EQ(world->Time().scale, 0);
    EXPECT_FALSE(GameProcesses::instance->alive);
    EXPECT_FALSE(PauseControl::instance->Flying()) << "the cursor shows on the panel";
    // Thirty frames are half a second of real time, passed while the scale is 0.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(PausePanelShown()) << "the pause waits for the player";
    Esc();
    EXPECT_FALSE(PausePanelShown());
    EXPECT_EQ(world->Time().scale, 1);
    EXPECT_TRUE(GameProcesses::instance->alive);
}

TEST_F(PauseControlTest, FocusLossPausesOnceAndComingBackDoesNotResume) {
    // What the window does when focus goes: ask for the pause only when the level can pause.
    auto focusLost = [&] {
        if (PauseControl::instance->CanPause()) sdl.RequestPause();
        Frame();
    };
    focusLost();
    EXPECT_TRUE(PausePanelShown());
    // CanPause is asked again here with the panel already up; an unconditional toggle would close
    // it.
    focusLost();  // again, or back and away: still paused, not toggled back
    EXPECT_TRUE(PausePanelShown());
    EXPECT_EQ(world->Time().scale, 0);
}

TEST_F(PauseControlTest, NothingToPauseOnceTheShipIsLost) {
    hd::GameObject* ship = world->FindWithTag("Player");
    ASSERT_NE(ship, nullptr);
    // Few enough hit points for the single orb spawned on the ship to bring up the defeat panel.
    ship->GetComponent<game::HPShip>()->hitPoints = 3;
    world->Spawn("projectiles/enemy/EnemyOrb", ship->transform.Position());
    for (int i = 0; i < 2; ++i) Frame();
    ASSERT_NE(world->FindPath("Canvas/Panels/DefeatPanel"), nullptr);
    EXPECT_FALSE(PauseControl::instance->CanPause());
    Esc();
    EXPECT_FALSE(PausePanelShown());
    EXPECT_NE(world->FindPath("Canvas/Panels/DefeatPanel"), nullptr);
}

TEST_F(PauseControlTest, SlowMotionIsNotFlying) {
    // Queued on the fixture's input, so StepFrames has to play it; Frame would read sdl. The
    // resulting scale of 0.1 is neither paused nor full speed.
    input.Drag({270, 480}, {6, 0}, 5);
    StepFrames(7);
    EXPECT_FLOAT_EQ(world->Time().scale, 0.1f);
    EXPECT_FALSE(PauseControl::instance->Flying());
    EXPECT_TRUE(PauseControl::instance->CanPause()) << "slow motion may still be paused";
}

}  // namespace
