/*
 * Checks the plasma gun's volleys, which follow from the level alone: which templates appear, at
 * which barrel, in which direction and in what order. Each case builds a world with the level and
 * multiplier stored, lets the gun find its barrels during one frame, then runs physics ticks,
 * where the firing happens. The expected volleys sit in a table indexed by level, with directions
 * coded as letters that a helper turns into vectors. Levels outside the table are forced onto the
 * gun directly to see that it logs and holds fire.
 */
#include <cmath>

#include "core/Orientation.h"
#include "weapons/GunFixture.h"
#include "weapons/PlasmaGun.h"

namespace {

class PlasmaGunTest : public GunFixture {
protected:
    // Replaces the world, so loops over levels start fresh each time. The level and multiplier are
    // stored before the gun is spawned, and nothing has been fired on return: the caller's next
    // physics tick gives the first volley.
    game::PlasmaGun* ReadyGun(int level) {
        MakeWorld("");
        AddAllShots();
        SetLevel(level);
        store->SetFloat("FirerateMultiplier", 0.8f);
        SpawnShip();
        auto* gun = SpawnGun(kPlasmaGun, 0.3f)->GetComponent<game::PlasmaGun>();
        Press();
        StepFrames(1);  // the lookup comes after this frame's physics tick
        return gun;
    }
};

// One expected shot: template, barrel, heading ('u' straight up, 'a'..'h' the side directions).
struct Expect {
    const char* name;
    int barrel;
    char dir;
};

// The vectors are not unit length, so the caller normalizes them. Letters come in left and right
// pairs that open ever wider: 'a' leans atan(0.4) = 21.8 degrees to the left, 'c' 45 degrees, and
// 'g' points below the horizontal. 'u' is handled by the default case.
hd::Vec3 Heading(char dir) {
    switch (dir) {
        case 'a':
            return {-0.4f, 1, 0};
        case 'b':
            return {0.4f, 1, 0};
        case 'c':
            return {-1, 1, 0};
        case 'd':
            return {1, 1, 0};
        case 'e':
            return {-1, 0.3f, 0};
        case 'f':
            return {1, 0.3f, 0};
        case 'g':
            return {-1, -0.3f, 0};
        case 'h':
            return {1, -0.3f, 0};
        default:
            return {0, 1, 0};
    }
}

TEST_F(PlasmaGunTest, VolleyOfEveryLevelInSpawnOrderWithOneReloadPeriod) {
    // The outer index is the level and the inner order is the spawn order, so the right shots in
    // the wrong order still fail. The loop below needs one row for each level from 0 to 9.
    const std::vector<std::vector<Expect>> volleys = {
        {{"PBasic", 0, 'u'}, {"PBasic", 1, 'a'}, {"PBasic", 2, 'b'}},
        {{"PBasic", 1, 'u'}, {"PBasic", 2, 'u'}, {"PBasic", 1, 'a'}, {"PBasic", 2, 'b'}},
        {{"PBasic", 1, 'a'}, {"PFire", 0, 'u'}, {"PBasic", 2, 'b'}, {"PBasic", 1, 'c'}, {"PBasic", 2, 'd'}},
        {{"PBasic", 1, 'a'}, {"PFire", 0, 'u'}, {"PBasic", 2, 'b'}, {"PFire", 1, 'c'}, {"PFire", 2, 'd'}},
        {{"PFire", 0, 'u'}, {"PMulti", 1, 'a'}, {"PMulti", 2, 'b'}, {"PFire", 1, 'c'}, {"PFire", 2, 'd'}},
        {{"PFire", 1, 'u'},
         {"PFire", 2, 'u'},
         {"PMulti", 1, 'a'},
         {"PMulti", 2, 'b'},
         {"PFire", 1, 'c'},
         {"PFire", 2, 'd'}},
        {{"PFire", 1, 'u'},
         {"PFire", 2, 'u'},
         {"PMulti", 1, 'a'},
         {"PMulti", 2, 'b'},
         {"PFire", 1, 'c'},
         {"PFire", 2, 'd'},
         {"PBasic", 1, 'e'},
         {"PBasic", 2, 'f'}},
        {{"PMulti", 0, 'u'},
         {"PFire", 1, 'u'},
         {"PFire", 2, 'u'},
         {"PMulti", 1, 'a'},
         {"PMulti", 2, 'b'},
         {"PFire", 1, 'c'},
         {"PFire", 2, 'd'},
         {"PBasic", 1, 'e'},
         {"PBasic", 2, 'f'}},
        {{"PMulti", 0, 'u'},
         {"PFire", 1, 'u'},
         {"PFire", 2, 'u'},
         {"PMulti", 1, 'a'},
         {"PMulti", 2, 'b'},
         {"PFire", 1, 'c'},
         {"PFire", 2, 'd'},
         {"PMulti", 1, 'e'},
         {"PMulti", 2, 'f'},
         {"PMulti", 1, 'g'},
         {"PMulti", 2, 'h'}},
        {{"PSuper", 0, 'u'},
         {"PSuper", 1, 'u'},
         {"PSuper", 2, 'u'},
         {"PSuper", 1, 'a'},
         {"PSuper", 2, 'b'},
         {"PSuper", 1, 'c'},
         {"PSuper", 2, 'd'},
         {"PSuper", 1, 'e'},
         {"PSuper", 2, 'f'},
         {"PSuper", 1, 'g'},
         {"PSuper", 2, 'h'}},
    };
    const hd::Vec3 barrelAt[3] = {kB0, kB1, kB2};
    for (int level = 0; level <= 9; ++level) {
        game::PlasmaGun* gun = ReadyGun(level);
        // A physics tick without a frame tick, so the countdown read further down still holds the
        // full period, 0.3 x 0.8 = 0.24 s.
        StepPhysics(1);
        auto shots = TakeShots();
        const auto& want = volleys[static_cast<size_t>(level)];
        // Stops the test on a wrong count, since the loop indexes both lists together.
        ASSERT_EQ(shots.size(), want.size()) << level;
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i]->Name(), std::string(want[i].name) + "(Clone)") << level << " shot " << i;
            EXPECT_TRUE(hd::PositionsEqual(shots[i]->transform.Position(), barrelAt[want[i].barrel]))
                << level << " shot " << i;
            const hd::Vec3 up = shots[i]->transform.Up(), h = Heading(want[i].dir).Normalized();
            EXPECT_NEAR(up.x, h.x, 1e-5) << level << " shot " << i;
            EXPECT_NEAR(up.y, h.y, 1e-5) << level << " shot " << i;
        }
        // No level factor: the period is the template's times the ship's multiplier at every level.
        EXPECT_NEAR(gun->reloadFire, 0.3f * 0.8f, 1e-6) << level;
    }
}

TEST_F(PlasmaGunTest, TheWidestFanReachesBelowTheHorizon) {
    ReadyGun(8);
    StepPhysics(1);
    auto shots = TakeShots();
    ASSERT_EQ(shots.size(), 11u);
    // The last two shots of level 8 head along (-1, -0.3) and (1, -0.3). Measured from straight up
    // that is 90 + atan(0.3) = 90 + 16.7 degrees, positive to the left and negative to the right.
    EXPECT_NEAR(shots[9]->transform.Rotation(), 106.7, 0.05);
    EXPECT_NEAR(shots[10]->transform.Rotation(), -106.7, 0.05);
}

TEST_F(PlasmaGunTest, OutOfRangeLevelsLogAndFireNothingWithTheCountdownLeftAlone) {
    for (int level : {-1, 10}) {
        game::PlasmaGun* gun = ReadyGun(0);
        gun->gunLevel = level;  // stored levels are read in range; the field can still be set
        const float countdown = gun->reloadFire;
        StepPhysics(3);
        // One error per tick: the countdown is not restarted, so the gun tries again on each of
        // the three ticks.
        EXPECT_EQ(world->Log().Count("Error(FirePG)"), 3) << level;
        EXPECT_EQ(gun->reloadFire, countdown) << level;
        EXPECT_EQ(CountShots(), 0) << level;
    }
}

}  // namespace
