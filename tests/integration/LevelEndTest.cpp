/*
 * Plays the shipped level scene to its end by defeat, by a boss kill and by a direct call to
 * Final, then checks the panels, the stopped clock and what was stored. PlayLevel loads the scene,
 * except in the boss test, which sets its level keys first. The tests keep stepping frames after
 * the end, because a finished level must stay finished: no second payment, no resumed time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Integration.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/PanelMethods.h"

using game::GameProcesses;
using game::HPEnemy;
using game::HPShip;

namespace {

class LevelEnd : public Integration {
protected:
    HPShip* TheShip() {
        hd::GameObject* ship = world->FindWithTag("Player");
        return ship ? ship->GetComponent<HPShip>() : nullptr;
    }
    // Counts on FindPath passing over inactive objects, so a panel that exists but is hidden gives
    // false.
    bool Shown(const char* panel) const {
        return world->FindPath(std::string("Canvas/Panels/") + panel) != nullptr;
    }
};

TEST_F(LevelEnd, ShipDestroyedShowsTheDefeatPanelStopsTimeAndStoresNothing) {
    PlayLevel();
    HPShip* ship = TheShip();
    ASSERT_NE(ship, nullptr);
    // A copy taken before the hit, so that the whole store can be compared once the level is lost.
    const auto saved = store->All();
    ship->hitPoints = 3;
    world->Spawn("projectiles/enemy/EnemyOrb", ship->Position());  // 5, less the ship's tenth: 4
    StepFrames(2);
    // A hit of 4 on 3 points must stop at 0 and not go to -1.
    EXPECT_EQ(ship->hitPoints, 0);
    EXPECT_FALSE(GameProcesses::instance->alive);
    EXPECT_EQ(world->Time().scale, 0);
    EXPECT_TRUE(Shown("DefeatPanel"));
    EXPECT_FALSE(Shown("VictoryPanel"));
    StepFrames(60);
    EXPECT_EQ(store->All(), saved) << "the same level is played again";
}

TEST_F(LevelEnd, BossGetsTheBossBarAndItsDeathEndsTheLevelFiveSecondsLater) {
    // PlayLevel loads the scene in the same call, which leaves no place to set the level keys, so
    // its steps are written out here with the keys before the load.
    UseContent();
    store->SetInt("Meeting", 1);
    store->SetInt("LevelIndex", 5);
    store->SetString("KeyLevel", "10-6-8-6-7-10-5-3-0-5-11-1-0-0-5");  // a boss level, body 0
    world->LoadSceneNow(1);
    game::SceneManager::instance->others.clear();
    StepFrames(1);
    TheShip()->hitPoints = 1000000;  // the boss's guns must not end this level first
    const std::string bossKey = store->GetString("KeyBoss");
    EXPECT_EQ(world->Find("Bossbackbar"), nullptr) << "no bar before there is a boss";

    hd::GameObject* body = nullptr;
    for (int i = 0; i < 10 * 60 && !body; ++i) {
        StepFrames(1);
        body = world->Find("Boss0(Clone)");
    }
    ASSERT_NE(body, nullptr) << "the director sends the boss";
    StepFrames(1);
    // The reference turns false once the boss is destroyed. The checks after its death need that,
    // where a plain pointer would dangle.
    hd::Ref<HPEnemy> boss = body->GetComponent<HPEnemy>();
    hd::GameObject* bar = world->Find("Bossbackbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(boss->bossBarObj.Get(), bar);
    EXPECT_GE(boss->hitPoints, 360);
    EXPECT_LE(boss->hitPoints, 480);
    auto* label = world->Find("BossHPLabel")->GetComponent<hd::Text>();
    // The label rounds up, so a boss with half a point left reads 1 and not 0.
    EXPECT_EQ(label->text, "HP : " + std::to_string(static_cast<int>(std::ceil(boss->hitPoints))));

    hd::GameObject* shot = world->Spawn("projectiles/player/BlasterShot1", boss->Position());
    shot->GetComponent<game::BulletInfo>()->damage = 1e6f;
    StepFrames(2);
    EXPECT_EQ(boss->hitPoints, 0);
    EXPECT_EQ(label->text, "HP : 0");
    // While it burns out it fights no more: no new shots, no beam.
    StepFrames(30);
    // Anything with a higher creation index than this was made after the boss had burned for half
    // a second. Shots already in flight are therefore not held against it.
    uint64_t mark = 0;
    for (auto& o : world->Objects()) mark = std::max<uint64_t>(mark, o->CreationIndex());
    int newShots = 0;
    for (int i = 0; i < 3 * 60; ++i) {
        StepFrames(1);
        for (auto& o : world->Objects())
            if (o->CreationIndex() > mark && o->CompareTag("EnemyBullet"))
                ++newShots, mark = o->CreationIndex();
    }
    EXPECT_EQ(newShots, 0) << "a dying boss keeps firing";
    for (auto& o : world->Objects())
        EXPECT_FALSE(o->Name() == "LaserBeam(Clone)" && !o->IsMarked()) << "a dying boss keeps its beam";
    // This comes to 80 frames. With the 2, 30 and 180 before, 292 have passed since the shot, 8
    // short of five seconds; the 20 after the next checks go past it.
    StepFrames(5 * 60 - 10 - 30 - 3 * 60);
    ASSERT_TRUE(boss) << "a dying boss stays five seconds";
    EXPECT_FALSE(GameProcesses::instance->completed);
    StepFrames(20);
    EXPECT_FALSE(boss);
    EXPECT_EQ(world->Find("Bossbackbar"), nullptr) << "the bar goes with the boss";

    // The cleared check (every 1.5 s) then the victory two seconds after it.
    for (int i = 0; i < 4 * 60 && store->GetInt("LevelIndex") == 5; ++i) StepFrames(1);
    // The wait above is capped at 4 s, as 1.5 s for the check and 2 s for the victory make 3.5 at
    // worst.
    EXPECT_EQ(store->GetInt("LevelIndex"), 6);
    EXPECT_TRUE(Shown("VictoryPanel"));
    EXPECT_EQ(world->Time().scale, 0);
    EXPECT_NE(store->GetString("KeyBoss"), bossKey) << "a fifth level won renews the boss key";
}

TEST_F(LevelEnd, PauseButtonUnderTheVictoryPanelCannotReviveTheLevel) {
    PlayLevel();
    world->SetScreenSize({540, 960});
    auto* pause = world->FindPath("Canvas/PauseButton")->GetComponent<hd::RectTransform>();
    const hd::Vec2 at = pause->ScreenRect().Center();
    const int won = store->GetInt("LevelIndex");
    GameProcesses::instance->Final();
    // One second lets the panel finish sliding in, so it covers the button when the press comes.
    StepFrames(60);
    ASSERT_TRUE(Shown("VictoryPanel"));
    // Read after the win has been paid, so a later difference can only be a second payment.
    const int money = store->GetInt("TotalMoney");

    input.Press(at);
    input.Release();
    StepFrames(2);
    EXPECT_FALSE(Shown("PausePanel")) << "the press reached the pause button through the panel";
    // Calls the resume directly as well, since the level must stay ended even if that call gets
    // through.
    world->FindPath("PanelController")->GetComponent<game::PanelMethods>()->TimeResume();
    StepFrames(120);
    EXPECT_FALSE(GameProcesses::instance->alive);
    EXPECT_EQ(world->Time().scale, 0);
    EXPECT_EQ(store->GetInt("LevelIndex"), won + 1);
    EXPECT_EQ(store->GetInt("TotalMoney"), money);
}

TEST_F(LevelEnd, VictoryPanelSlidesInFromTheRightWhileTimeIsStopped) {
    PlayLevel();
    world->SetScreenSize({540, 960});
    auto* controller = world->FindPath("PanelController")->GetComponent<game::PanelMethods>();
    ASSERT_EQ(controller->panels.size(), 3u);
    // Taken from the controller's list, because a path lookup does not find the panel while it is
    // hidden.
    auto* panel = controller->panels[2]->GetComponent<hd::RectTransform>();  // hidden until the end
    GameProcesses::instance->Final();
    StepFrames(1);
    const float first = panel->ScreenRect().Center().x;
    StepFrames(5);
    const float mid = panel->ScreenRect().Center().x;
    EXPECT_GT(first, mid) << "coming in from the right";
    // 270 is the middle of the 540 wide screen. The panel has to move although the time scale is
    // 0, so its slide cannot run on scaled time.
    EXPECT_GT(mid, 270.0f) << "not there yet";
    StepFrames(30);
    EXPECT_NEAR(panel->ScreenRect().Center().x, 270.0f, 0.5f) << "in the middle once it has arrived";
    EXPECT_EQ(world->Time().scale, 0);
}

}  // namespace
