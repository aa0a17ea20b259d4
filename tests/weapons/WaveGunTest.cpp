/*
 * Checks the wave gun's two independent volleys: the main one, whose shots and places depend on
 * the level, and the large wave, which runs on its own slower timer from level 2 upwards. The main
 * volley is compared shot by shot with a table after a single physics tick. The large wave is
 * followed over many ticks by recording the ticks on which it appears, including across a stretch
 * with the pointer lifted. The last test forces levels outside the table and expects neither
 * volley.
 */
#include <cmath>

#include "core/Orientation.h"
#include "weapons/GunFixture.h"
#include "weapons/WaveGun.h"

namespace {

class WaveGunTest : public GunFixture {
protected:
    game::WaveGun* ReadyGun(int level, float firerate = 0.3f) {
        MakeWorld("");
        AddAllShots();
        SetLevel(level);
        store->SetFloat("FirerateMultiplier", 0.8f);
        SpawnShip();
        auto* gun = SpawnGun(kWaveGun, firerate)->GetComponent<game::WaveGun>();
        Press();
        StepFrames(1);  // the lookup comes after this frame's physics tick
        return gun;
    }
    // Held physics ticks, each followed by its frame tick; the large waves among the shots by tick.
    std::vector<int> LargeWaveTicks(int ticks) {
        // Ticks count from 0 at each call, not from the start of the world, so results from
        // separate calls cannot be joined directly.
        std::vector<int> at;
        for (int t = 0; t < ticks; ++t) {
            StepFrames(1);
            for (auto* s : TakeShots())
                if (s->Name() == "WWave(Clone)") at.push_back(t);
        }
        return at;
    }
};

TEST_F(WaveGunTest, MainVolleyOfEveryLevelStraightUpInSpawnOrder) {
    // From level 5 to 8 the slow waves start 0.25 outside the outer barrels: subtracted at the
    // left one, added at the right one.
    const hd::Vec3 out{0.25f, 0, 0};
    struct Shot {
        const char* name;
        hd::Vec3 at;
    };
    const std::vector<Shot> pair{{"Wave", kB1}, {"Wave", kB2}};
    // Works on a copy of the pair, so each level's row starts from the same two waves and appends
    // its extras after them, in spawn order. Level 9 replaces the pair altogether and so does not
    // use it.
    auto with = [&](std::vector<Shot> more) {
        std::vector<Shot> v = pair;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const std::vector<std::vector<Shot>> volleys = {
        pair,
        with({{"WFast", kB0}}),
        with({{"WFast", kB0}}),
        with({{"WFast", kB0}, {"WSlow", kB0}}),
        with({{"WFast", kB0}, {"WSlow", kB0}}),
        with({{"WFast", kB0}, {"WSlow", kB1 - out}, {"WSlow", kB2 + out}}),
        with({{"WFast", kB0}, {"WSlow", kB1 - out}, {"WSlow", kB2 + out}}),
        with({{"WFast", kB1}, {"WFast", kB2}, {"WSlow", kB1 - out}, {"WSlow", kB2 + out}}),
        with({{"WFast", kB1}, {"WFast", kB2}, {"WSlow", kB1 - out}, {"WSlow", kB2 + out}}),
        {{"WSupC", kB0}, {"WSupF", kB0}, {"WSupS", kB0}},
    };
    for (int level = 0; level <= 9; ++level) {
        game::WaveGun* gun = ReadyGun(level);
        StepPhysics(1);
        std::vector<hd::GameObject*> shots;
        // The large wave also fires on this first tick from level 2 on; it is left out so that the
        // table describes the main volley alone.
        for (auto* s : TakeShots())
            if (s->Name() != "WWave(Clone)") shots.push_back(s);
        const auto& want = volleys[static_cast<size_t>(level)];
        ASSERT_EQ(shots.size(), want.size()) << level;
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i]->Name(), std::string(want[i].name) + "(Clone)") << level << " shot " << i;
            EXPECT_TRUE(hd::PositionsEqual(shots[i]->transform.Position(), want[i].at))
                << level << " shot " << i;
            EXPECT_FLOAT_EQ(shots[i]->transform.Rotation(), 0) << level;
        }
        EXPECT_NEAR(gun->reloadFire, 0.3f * 0.8f, 1e-6) << level;
        EXPECT_TRUE(Logged("0.8")) << "the multiplier is logged";
    }
}

TEST_F(WaveGunTest, LargeWavePeriodByLevelStartingOnTheFirstHeldTick) {
    // Main period 0.248 s; the large wave every 5 x factor periods, rounded up to whole ticks.
    struct Row {
        int level;
        int period;  // ticks; 0: never
    } rows[] = {{0, 0}, {1, 0}, {2, 75}, {3, 75}, {4, 68}, {5, 68}, {6, 62}, {7, 62}, {8, 58}, {9, 58}};
    for (const Row& r : rows) {
        // Before the level's factor, five periods are 5 x 0.248 = 1.24 s. The factor then brings
        // the gap from 75 ticks at level 2 down to 58 at level 9.
        game::WaveGun* gun = ReadyGun(r.level, 0.31f);  // x 0.8 = 0.248 s
        // 200 ticks leave room for three waves even at the slowest level, which needs ticks 0, 75
        // and 150.
        std::vector<int> at = LargeWaveTicks(200);
        if (r.period == 0) {
            EXPECT_TRUE(at.empty()) << r.level;
            EXPECT_EQ(gun->multiWWFirerate, 0) << r.level;
            continue;
        }
        ASSERT_GE(at.size(), 3u) << r.level;
        EXPECT_EQ(at[0], 0) << r.level;
        EXPECT_EQ(at[1], r.period) << r.level;
        // The third wave must land on exactly twice the period, so the rounding may not drift from
        // one wave to the next.
        EXPECT_EQ(at[2], 2 * r.period) << r.level;
    }
}

TEST_F(WaveGunTest, TheLargeWaveTimerRunsWhileTheScreenIsLifted) {
    ReadyGun(2, 0.31f);
    EXPECT_EQ(LargeWaveTicks(1), std::vector<int>{0});
    Lift();
    // A timer that paused with the pointer up would still have most of its 75 ticks to go after
    // the next press.
    StepFrames(100);  // more than the 75 ticks of its period
    // Clears whatever is left over, so the next recording sees only shots fired after the press.
    TakeShots();
    Press();
    EXPECT_EQ(LargeWaveTicks(1), std::vector<int>{0}) << "fires on the first held tick again";
}

TEST_F(WaveGunTest, OutOfRangeLevelsLogAndFireNeitherVolley) {
    for (int level : {-1, 10}) {
        game::WaveGun* gun = ReadyGun(0);
        gun->gunLevel = level;  // stored levels are read in range; the field can still be set
        const float countdown = gun->reloadFire;
        StepPhysics(3);
        // An error on each of the three ticks shows that the gun keeps trying, because the
        // countdown is never restarted.
        EXPECT_EQ(world->Log().Count("Error Fire"), 3) << level;
        EXPECT_EQ(gun->reloadFire, countdown) << level;
        EXPECT_EQ(CountShots(), 0) << level;
    }
}

}  // namespace
