/*
 * Checks how the tachyon gun's level sets its period, its spread, its main shot and the slow and
 * down tachyons that join some volleys. One test reads the fields set when the gun starts, one
 * holds fire for 21 volleys and notes which carry a timed tachyon, and one replays the generator
 * to check where shots appear. All of them begin from a gun that has found its barrels in a new
 * world.
 */
#include <algorithm>

#include "core/Orientation.h"
#include "core/Random.h"
#include "weapons/GunFixture.h"
#include "weapons/TachionGun.h"

namespace {

class TachionGunTest : public GunFixture {
protected:
    // The default period suits the tests that follow the level table or the volley rhythm; the
    // placement test passes a tiny one to get a volley on every frame.
    game::TachionGun* ReadyGun(int level, float firerate = 0.14f) {
        MakeWorld("");
        AddAllShots();
        SetLevel(level);
        store->SetFloat("FirerateMultiplier", 0.8f);
        SpawnShip();
        auto* gun = SpawnGun(kTachionGun, firerate)->GetComponent<game::TachionGun>();
        Press();
        StepFrames(1);  // the lookup comes after this frame's physics tick
        return gun;
    }
};

TEST_F(TachionGunTest, StartStepTableOfEveryLevel) {
    struct Row {
        int level;
        // All three are multipliers on a base: level 5 expects a period of 0.14 x 0.8 x 0.77 =
        // 0.08624 s and a spread of 0.2 x 1.5 = 0.3.
        float factor, spread, down;
    } rows[] = {
        {0, 1, 1, 1},         {1, 0.91f, 1.25f, 1},
        {2, 0.91f, 1.25f, 1}, {3, 0.83f, 1.5f, 1},
        {4, 0.83f, 1.5f, 1},  {5, 0.77f, 1.5f, 1},
        {6, 0.71f, 1.75f, 1}, {7, 0.71f, 1.75f, 1.25f},
        {8, 0.66f, 2, 1.25f}, {9, 0.66f, 2, 1.25f},
        {-3, 1, 1, 1},        {10, 0.66f, 2, 1.25f},  // stored out of range: the nearest level
    };
    for (const Row& r : rows) {
        game::TachionGun* gun = ReadyGun(r.level);
        EXPECT_NEAR(gun->firerate, 0.14f * 0.8f * r.factor, 1e-6) << r.level;
        EXPECT_NEAR(gun->spreadValue, 0.2f * r.spread, 1e-6) << r.level;
        EXPECT_FLOAT_EQ(gun->multiDown, r.down) << r.level;
    }
}

// Volleys (counted from 0) that carry a slow or a down tachyon while the screen stays held.
TEST_F(TachionGunTest, TimedTachyonsJoinEveryFifthOrFourthVolley) {
    struct Row {
        int level;
        const char* main;
        // The step from 5 to 4 between levels 4 and 7 agrees with multiDown in the table above: 5
        // / 1.25 = 4.
        int slowEvery, downEvery;  // 0: never
    } rows[] = {
        {0, "Tach", 0, 0},
        {1, "Tach", 0, 0},
        {2, "Tach", 5, 0},
        {3, "Tach", 5, 0},
        {4, "Tach", 5, 5},
        {7, "Tach", 5, 4},
        {9, "TSuper", 5, 4},
        // a stored level outside the table plays as the nearest one
        {-1, "Tach", 0, 0},
        {12, "TSuper", 5, 4},
    };
    for (const Row& r : rows) {
        ReadyGun(r.level);
        std::vector<int> slow, down;
        int volley = 0;
        // Frames that fall within the reload bring no shots and are not counted. The limit of 400
        // frames ends the loop if the gun stops firing.
        for (int t = 0; t < 400 && volley < 21; ++t) {
            StepFrames(1);
            auto shots = TakeShots();
            if (shots.empty()) continue;
            EXPECT_EQ(shots[0]->Name(), std::string(r.main) + "(Clone)") << r.level;
            for (auto* s : shots) {
                if (s->Name() == "TSlow(Clone)") slow.push_back(volley);
                if (s->Name() == "TDown(Clone)") down.push_back(volley);
            }
            ++volley;
        }
        // Builds the expected volley numbers: 5 gives 0, 5, 10, 15, 20 and 4 gives 0, 4, 8, 12,
        // 16, 20. With n at 0 the first condition fails at once, giving an empty list instead of a
        // loop that never advances.
        auto every = [](int n) {
            std::vector<int> v;
            for (int k = 0; n > 0 && k < 21; k += n) v.push_back(k);
            return v;
        };
        EXPECT_EQ(slow, every(r.slowEvery)) << r.level;
        EXPECT_EQ(down, every(r.downEvery)) << r.level;
    }
}

TEST_F(TachionGunTest, ShotsAppearAheadOfTheCentreBarrelWithinTheShiftedSpread) {
    for (int level : {0, 9}) {
        game::TachionGun* gun = ReadyGun(level, 0.0001f);
        const float spread = gun->spreadValue;  // 0.2, twice that at level 9
        EXPECT_NEAR(spread, level == 9 ? 0.4f : 0.2f, 1e-6);
        float lo = 1e9f, hi = -1e9f;
        for (int volley = 0; volley < 200; ++volley) {
            // The replay runs on through all the shots of a volley, so main and timed tachyons
            // alike must each use exactly one draw, in spawn order.
            hd::Random replay = world->Rng();
            StepFrames(1);
            auto shots = TakeShots();
            ASSERT_FALSE(shots.empty());
            for (auto* s : shots) {
                const hd::Vec3 p = s->transform.Position();
                const float dx = p.x - kB0.x;
                EXPECT_NEAR(dx, replay.RandomFloat(-spread, spread), 1e-5) << "one fresh draw per shot";
                EXPECT_NEAR(p.y, kB0.y + 0.5f, 1e-5);
                EXPECT_FLOAT_EQ(s->transform.Rotation(), 0);
                lo = std::min(lo, dx);
                hi = std::max(hi, dx);
            }
        }
        EXPECT_GE(lo, -spread);
        EXPECT_LE(hi, spread);
        // Over 200 volleys the shots must come within a tenth of both ends, so a spread that was
        // narrower than the field says would fail.
        EXPECT_LT(lo, -0.9f * spread) << level;
        EXPECT_GT(hi, 0.9f * spread) << level;
    }
}

}  // namespace
