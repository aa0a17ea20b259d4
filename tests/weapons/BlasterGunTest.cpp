/*
 * Checks the blaster's volleys, reload periods and handling of levels outside 0 to 9. ReadyGun
 * stores the level and multiplier before it spawns the ship and gun, then steps one frame so the
 * next physics tick can fire. Tests take the spawned shots and compare bullet, place and order,
 * and read reloadFire for the period.
 */
#include <climits>

#include "core/Orientation.h"
#include "weapons/BlasterGun.h"
#include "weapons/GunFixture.h"

namespace {

class BlasterGunTest : public GunFixture {
protected:
    void SetUp() override {
        GunFixture::SetUp();
        AddAllShots();
    }
    // A gun at `level` that holds its barrels, the pointer held, nothing fired yet.
    game::BlasterGun* ReadyGun(int level, float firerate = 0.25f) {
        SetLevel(level);
        // With the default firerate of 0.25 this gives a base period of 0.2 s, before the level's
        // own factor.
        store->SetFloat("FirerateMultiplier", 0.8f);
        SpawnShip();
        auto* gun = SpawnGun(kBlasterGun, firerate)->GetComponent<game::BlasterGun>();
        Press();
        StepFrames(1);  // the lookup comes after this frame's physics tick
        return gun;
    }
};

TEST_F(BlasterGunTest, VolleysAndPeriodsOfEveryLevel) {
    const float s = 0.15f;
    const hd::Vec3 left{-s, 0, 0}, right{s, 0, 0};
    struct Row {
        int level;
        const char* bullet;
        std::vector<hd::Vec3> at;  // in spawn order
        float period;              // relative to the template period times the multiplier
    };
    // Order matters, as shots are compared by index. In the quad the outer barrels move 0.15
    // outwards and the middle one splits into a right shot, then a left one.
    const std::vector<hd::Vec3> pair{kB1, kB2}, triple{kB1, kB2, kB0},
        quad{kB1 + left, kB2 + right, kB0 + right, kB0 + left};
    const Row rows[] = {
        {0, "Bolt1", pair, 1},         {1, "Bolt1", triple, 1.2f},   {2, "Bolt1", triple, 1.092f},
        {3, "Bolt1", quad, 1.274f},    {4, "Bolt2", pair, 0.91f},    {5, "Bolt2", pair, 0.833f},
        {6, "Bolt2", triple, 0.9996f}, {7, "Bolt2", triple, 0.924f}, {8, "Bolt2", quad, 1.078f},
        {9, "Bolt3", pair, 0.7315f},
    };
    for (const Row& r : rows) {
        // A new world for each level keeps shots, log and countdown of the previous one out of the
        // checks.
        MakeWorld("");
        AddAllShots();
        game::BlasterGun* gun = ReadyGun(r.level);
        StepPhysics(1);
        auto shots = TakeShots();
        ASSERT_EQ(shots.size(), r.at.size()) << r.level;
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i]->Name(), std::string(r.bullet) + "(Clone)") << r.level;
            hd::Vec3 p = shots[i]->transform.Position();
            EXPECT_NEAR(p.x, r.at[i].x, 1e-5) << r.level << " shot " << i;
            EXPECT_NEAR(p.y, r.at[i].y, 1e-5) << r.level << " shot " << i;
            EXPECT_FLOAT_EQ(shots[i]->transform.Rotation(), 0) << r.level;
        }
        // The countdown has just been set and no frame has run since, so it still holds the full
        // period: level 1 gives 0.25 x 0.8 x 1.2 = 0.24 s.
        EXPECT_NEAR(gun->reloadFire, 0.25f * 0.8f * r.period, 1e-5) << r.level;
    }
}

// A broken save ("WeaponUpgrade" at an int's limits) plays the nearest level instead of a silent gun.
TEST_F(BlasterGunTest, AStoredLevelAtAnIntsLimitPlaysTheNearestLevel) {
    struct Row {
        int stored, level;
        const char* bullet;
    };
    // INT_MIN ends up at level 0 and INT_MAX at level 9. Both fire a pair, hence the one shot
    // count for both, and the bullet name tells them apart.
    for (const Row& r : {Row{INT_MIN, 0, "Bolt1"}, Row{INT_MAX, 9, "Bolt3"}}) {
        MakeWorld("");
        AddAllShots();
        game::BlasterGun* gun = ReadyGun(r.stored);
        EXPECT_EQ(gun->gunLevel, r.level) << r.stored;
        StepPhysics(1);
        auto shots = TakeShots();
        ASSERT_EQ(shots.size(), 2u) << r.stored;
        EXPECT_EQ(shots[0]->Name(), std::string(r.bullet) + "(Clone)") << r.stored;
        EXPECT_FALSE(Logged("Error(FirePG)")) << r.stored;
    }
}

TEST_F(BlasterGunTest, OutOfRangeLevelsLogAndFireNothingWithTheCountdownLeftFalling) {
    for (int level : {-1, 10}) {
        MakeWorld("");
        AddAllShots();
        game::BlasterGun* gun = ReadyGun(0);
        // Set on the gun after a start at level 0, because a stored -1 or 10 would be brought into
        // range and never reach the error.
        gun->gunLevel = level;  // stored levels are read in range; the field can still be set
        EXPECT_FLOAT_EQ(gun->firerate, 0.25f * 0.8f) << "no level factor";
        const float countdown = gun->reloadFire;
        // Physics ticks alone try to fire, with one error each, but do not move the countdown;
        // that falls with frames.
        StepPhysics(3);
        EXPECT_EQ(world->Log().Count("Error(FirePG)"), 3) << level;
        EXPECT_EQ(gun->reloadFire, countdown) << level;
        StepFrames(2);
        // Three errors from before plus one for the physics tick in each of the two frames. A
        // failed shot does not reload, so the countdown keeps falling.
        EXPECT_EQ(world->Log().Count("Error(FirePG)"), 5) << level;
        EXPECT_LT(gun->reloadFire, countdown) << level;
        EXPECT_EQ(CountShots(), 0) << level;
    }
}

}  // namespace
