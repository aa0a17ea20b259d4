// Torpedo and TrailBlazer: charge while held, launch on the release after a full charge.
#include "core/Orientation.h"
#include "engine/ui/Image.h"
#include "weapons/GunFixture.h"
#include "weapons/Torpedo.h"
#include "weapons/TrailBlazer.h"

namespace {

// Drives the two launchers through holds and releases of the pointer and checks the charge, the
// HUD bar and the shots. BuildScene supplies what they work with: the shot templates, the bar and
// a tagged ship with barrels. Each test spawns a launcher, steps one frame with the pointer up,
// then holds for a number of 1/60 s frames, so with the default reload of 1 s a full charge takes
// 60 of them. Shots are read from the fixture's list after the release frame.
class LauncherTest : public GunFixture {
protected:
    void SetUp() override {
        GunFixture::SetUp();
        BuildScene();
    }
    // The launchers' shots, the HUD bar and a ship tagged "Player" with its barrels.
    void BuildScene() {
        AddShot("Torp");
        AddShot("Rock");
        hd::GameObject* hud = SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [
            {"name": "Panel", "rect": {}, "children": [{"name": "backbarSecondary", "rect": {},
             "children": [{"name": "bar", "rect": {}, "image": {"fillMethod": "horizontal", "fillAmount": 0}}]}]}]})");
        // The path lookup below needs a root named exactly "Canvas", so the name is set again
        // after the spawn.
        hud->SetName("Canvas");
        bar_ = world->FindPath("Canvas/Panel/backbarSecondary/bar")->GetComponent<hd::Image>();
        hd::GameObject* ship = SpawnShip();
        ship->SetTag("Player");
    }
    // Stands at (0, -6), well away from the ship at (1, -3), so a shot leaving from the launcher's
    // own place would fail the position checks.
    hd::GameObject* SpawnTorpedo(float reload = 1) {
        return SpawnJson(R"({"name": "Torpedo", "components": [{"class": "Torpedo", "torpedo_0": "@shot/Torp",
                         "reload": )" +
                             std::to_string(reload) + "}]}",
                         {0, -6, 0});
    }
    hd::GameObject* SpawnBlazer(float reload = 1) {
        return SpawnJson(
            R"({"name": "TrailBlazer", "components": [{"class": "TrailBlazer", "rocket": "@shot/Rock",
                         "reload": )" +
                std::to_string(reload) + "}]}",
            {0, -6, 0});
    }
    // Held for `frames` frames of 1/60 s, counting the pressing frame, then one frame with the release.
    void HoldAndRelease(int frames) {
        // Pressing before the step makes the first frame count towards the charge. The release
        // frame adds none: 36 frames leave exactly 0.6 s.
        Press();
        StepFrames(frames);
        Lift();
        StepFrames(1);
    }
    hd::Image* bar_ = nullptr;
};

TEST_F(LauncherTest, AFullChargeMayBeGatheredOverTwoHolds) {
    for (int which = 0; which < 2; ++which) {
        MakeWorld("");
        // The templates, bar and ship went with the old world, and bar_ must point into the new
        // one.
        BuildScene();
        which == 0 ? SpawnTorpedo() : SpawnBlazer();
        StepFrames(1);
        HoldAndRelease(36);  // 0.6 s: not yet full
        EXPECT_EQ(CountShots(), 0) << which;
        EXPECT_NEAR(bar_->fillAmount, 0.6f, 1e-4) << which;
        HoldAndRelease(36);  // 1.2 s in all
        EXPECT_EQ(CountShots(), which == 0 ? 2 : 3) << which;
        EXPECT_EQ(bar_->fillAmount, 0) << which;
    }
}

TEST_F(LauncherTest, ALongHoldLaunchesOnceAndTheChargeStartsAgain) {
    auto* launcher = SpawnTorpedo()->GetComponent<game::Torpedo>();
    StepFrames(1);
    Press();
    StepFrames(600);
    EXPECT_EQ(CountShots(), 0) << "nothing before the release";
    EXPECT_FLOAT_EQ(bar_->fillAmount, 1) << "past full shows a full bar";
    Lift();
    StepFrames(1);
    EXPECT_EQ(CountShots(), 2);
    // Ten seconds were held for a one-second charge, yet the surplus is dropped and not carried
    // into the next launch.
    EXPECT_EQ(launcher->timer, 0);
    HoldAndRelease(30);
    EXPECT_EQ(CountShots(), 0) << "half a charge after the launch";
    EXPECT_NEAR(launcher->timer, 0.5f, 1e-4);
}

TEST_F(LauncherTest, AtTimeScaleZeroTheChargeStandsButAFullOneStillLaunches) {
    auto* launcher = SpawnTorpedo()->GetComponent<game::Torpedo>();
    StepFrames(1);
    Press();
    StepFrames(30);
    world->Time().scale = 0;
    StepFrames(60);
    EXPECT_NEAR(launcher->timer, 0.5f, 1e-4) << "no frame delta, no charge";
    world->Time().scale = 1;
    // 30 + 31 frames give about 1.017 s, one frame past full so that rounding cannot spoil it. The
    // release then comes at scale zero, which shows that launching needs no frame delta.
    StepFrames(31);
    world->Time().scale = 0;
    Lift();
    StepFrames(1);
    EXPECT_EQ(CountShots(), 2);
}

TEST_F(LauncherTest, TheBarRisesOnlyWhileHeld) {
    SpawnBlazer(2);
    StepFrames(1);
    Press();
    StepFrames(30);
    // 30 frames are 0.5 s of a 2 s reload, hence a quarter of the bar.
    EXPECT_NEAR(bar_->fillAmount, 0.25f, 1e-4);
    Lift();
    StepFrames(30);
    EXPECT_NEAR(bar_->fillAmount, 0.25f, 1e-4);
    Press();
    StepFrames(91);  // a frame past the 2 s, so no float rounding leaves it a hair short
    EXPECT_FLOAT_EQ(bar_->fillAmount, 1.0f);
    Lift();
    StepFrames(1);
    EXPECT_EQ(bar_->fillAmount, 0);
}

TEST_F(LauncherTest, TorpedoesLeaveTheShipAsMirrorImages) {
    SpawnTorpedo();
    StepFrames(1);
    const hd::Vec3 ship = world->FindWithTag("Player")->transform.Position();
    HoldAndRelease(61);
    auto shots = TakeShots();
    ASSERT_EQ(shots.size(), 2u);
    for (auto* s : shots) EXPECT_TRUE(hd::PositionsEqual(s->transform.Position(), ship));
    // The order matters: the first torpedo spawned is the one turned right, as negative angles
    // turn clockwise.
    EXPECT_NEAR(shots[0]->transform.Rotation(), -45, 1e-3) << "to the right of straight up";
    EXPECT_NEAR(shots[1]->transform.Rotation(), 45, 1e-3);
}

TEST_F(LauncherTest, TrailBlazerSendsOneRocketStraightUpFromEachBarrel) {
    SpawnBlazer();
    StepFrames(1);
    HoldAndRelease(61);
    auto shots = TakeShots();
    ASSERT_EQ(shots.size(), 3u);
    const hd::Vec3 at[3] = {kB0, kB1, kB2};
    // Also fixes the spawn order: centre barrel first, then Barrel1 and Barrel2.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(hd::PositionsEqual(shots[i]->transform.Position(), at[i])) << i;
        EXPECT_FLOAT_EQ(shots[i]->transform.Rotation(), 0) << i;
    }
}

TEST_F(LauncherTest, LaunchersIgnoreTheRunStateAndAGoneShipLaunchesNoTorpedo) {
    SpawnRunState(false);
    SpawnTorpedo();
    StepFrames(1);
    HoldAndRelease(61);
    EXPECT_EQ(CountShots(), 2) << "charging and launching go on after death";
    world->Destroy(world->FindWithTag("Player"));
    // Lets the destruction take effect before the next hold starts.
    StepFrames(1);
    HoldAndRelease(61);
    EXPECT_EQ(CountShots(), 0);
    EXPECT_EQ(bar_->fillAmount, 0) << "the charge is spent all the same";
}

}  // namespace
