// The enemy variants do what makes them different in play.
#include <cmath>
#include <string>

#include "TestWorld.h"
#include "combat/HPShip.h"
#include "engine/store/SettingsStore.h"
#include "state/GameProcesses.h"

namespace {

class VariantsTest : public TestWorld {
protected:
    // The base set-up runs first because the content, the setting and the spawned object all go
    // into what it prepares. Tests can then spawn variants by template name straight away.
    void SetUp() override {
        TestWorld::SetUp();
        UseContent();
        store->SetInt("Meeting", 1);
        SpawnJson(R"({"name": "Run", "components": [{"class": "GameProcesses", "needPMethods": false}]})");
    }
    hd::GameObject* ShipAt(hd::Vec3 p) { return world->Spawn("ships/AuraShip", p); }
    static float Dist(hd::Vec3 a, hd::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

TEST_F(VariantsTest, WardenShardsCircleTheHullAtTheirDistance) {
    hd::GameObject* w = world->Spawn("enemies/variants/GelidWarden", {0, 5, 0});
    hd::GameObject* shard = w->FindChild("Shard0");
    const hd::Vec3 before = shard->transform.Position() - w->transform.Position();
    StepFrames(60);
    const hd::Vec3 after = shard->transform.Position() - w->transform.Position();
    EXPECT_NEAR(std::hypot(after.x, after.y), 1.05f, 0.02f);
    const float turned = std::atan2(after.y, after.x) - std::atan2(before.y, before.x);
    // At 75 degrees a second, 60 frames give about 1.31 radians, over the limit of 1. The
    // remainder undoes the jump of atan2 at half a turn: from 150 to -135 degrees the raw
    // difference is -285, which wraps to 75.
    EXPECT_GT(std::abs(std::remainder(turned, 2 * static_cast<float>(M_PI))), 1.0f) << "75 degrees a second";
}

TEST_F(VariantsTest, SeederLeavesMinesBehindThatGoOffOnTheShip) {
    hd::GameObject* shipObj = ShipAt({0, -9, 0});  // in the level the ship is there before any enemy
    hd::GameObject* seeder = world->Spawn("enemies/variants/EmeraldSeeder", {0, 6, 0});
    // Two seconds is just past the first release, so Mine0 is loose while Mine1 is still a child
    // of the seeder.
    StepFrames(2 * 60);  // the first mine lets go at 1.8 s
    hd::GameObject* mine = world->Find("Mine0");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->transform.Parent(), nullptr) << "detached";
    EXPECT_NE(world->Find("Mine1")->transform.Parent(), nullptr) << "the next one still rides";
    const hd::Vec3 left = mine->transform.Position();
    StepFrames(60);
    EXPECT_LT(Dist(mine->transform.Position(), left), 0.01f) << "stays where it was left";
    EXPECT_GT(Dist(seeder->transform.Position(), left), 0.3f) << "while its layer moves on";

    auto* ship = shipObj->GetComponent<game::HPShip>();
    // Read before the ship is moved next to the mine, so the loss checked at the end is measured
    // over the seconds it spends there.
    const int armour = ship->hitPoints;
    shipObj->transform.SetPosition(left + hd::Vec3{0, -2.5f, 0});
    StepFrames(3 * 60);  // pulled in, touches, blows up
    EXPECT_EQ(world->Find("Mine0"), nullptr);
    EXPECT_LT(ship->hitPoints, armour);
}

TEST_F(VariantsTest, StalkerCirclesTheShip) {
    ShipAt({0, -4, 0});
    hd::GameObject* s = world->Spawn("enemies/variants/DragonStalker", {0, 8, 0});
    StepFrames(6 * 60);
    const hd::Vec3 a = s->transform.Position();
    // The distance is checked twice, a second apart, and the last check asks for real travel in
    // between. Together they tell circling from hovering at the right range.
    EXPECT_NEAR(Dist(a, {0, -4, 0}), 4.6f, 0.3f);
    StepFrames(60);
    EXPECT_NEAR(Dist(s->transform.Position(), {0, -4, 0}), 4.6f, 0.3f);
    EXPECT_GT(Dist(s->transform.Position(), a), 0.5f) << "goes round";
}

TEST_F(VariantsTest, BastionKeepsItsPaceInSlowMotionAndTheOthersCrawl) {
    hd::GameObject* bastion = world->Spawn("enemies/variants/BoyBastion", {-2, 6, 0});
    hd::GameObject* warden = world->Spawn("enemies/variants/GelidWarden", {2, 6, 0});
    world->Time().scale = 0.1f;
    // 90 frames are 1.5 s of frame time but only 0.15 s of game time at this scale. The bastion
    // must still cover over 2 units, the warden less than half a unit.
    StepFrames(90);
    EXPECT_GT(6 - bastion->transform.Position().y, 2.0f);
    EXPECT_LT(6 - warden->transform.Position().y, 0.5f);
}

}  // namespace
