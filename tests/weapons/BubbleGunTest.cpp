/*
 * Checks the bubble gun's main and secondary volleys: how many bubbles of which kind each level
 * fires, where they head and how the two countdowns interlock. ReadyGun builds a fresh world with
 * the pointer held and the gun about to fire, and the tests then step ticks and sort the shots by
 * name. The headings test also depends on the order in which the gun draws random numbers.
 */
#include <map>

#include "core/Orientation.h"
#include "core/Random.h"
#include "weapons/BubbleGun.h"
#include "weapons/GunFixture.h"

namespace {

class BubbleGunTest : public GunFixture {
protected:
    game::BubbleGun* ReadyGun(int level, float firerate = 0.3f) {
        MakeWorld("");
        AddAllShots();
        SetLevel(level);
        store->SetFloat("FirerateMultiplier", 0.8f);
        SpawnShip();
        auto* gun = SpawnGun(kBubbleGun, firerate)->GetComponent<game::BubbleGun>();
        Press();
        StepFrames(1);  // the lookup comes after this frame's physics tick
        return gun;
    }
    // Names include the "(Clone)" suffix. Kinds that were not fired have no entry, but reading one
    // with [] adds it as 0.
    static std::map<std::string, int> Count(const std::vector<hd::GameObject*>& shots) {
        std::map<std::string, int> n;
        for (auto* s : shots) ++n[s->Name()];
        return n;
    }
};

TEST_F(BubbleGunTest, CountsAndPeriodsOfEveryLevel) {
    struct Row {
        int level;
        float factor;
        int slow, hard, super;
    } rows[] = {
        {0, 1, 0, 0, 0},     {1, 1, 1, 0, 0},
        {2, 1, 2, 0, 0},     {3, 1, 2, 1, 0},
        {4, 0.91f, 2, 1, 0}, {5, 0.91f, 3, 1, 0},
        {6, 0.91f, 3, 2, 0}, {7, 0.91f, 3, 3, 0},
        {8, 0.83f, 3, 3, 0}, {9, 0.83f, 0, 3, 1},
        {-1, 1, 0, 0, 0},    {10, 0.83f, 0, 3, 1},  // a stored level out of range plays as the nearest one
    };
    for (const Row& r : rows) {
        game::BubbleGun* gun = ReadyGun(r.level);
        EXPECT_NEAR(gun->firerate, 0.3f * 0.8f * r.factor, 1e-6) << r.level;
        // At level 4 the main period is 0.3 x 0.8 x 0.91 = 0.2184 s and the secondary one eight
        // times that, 1.7472 s.
        EXPECT_NEAR(gun->secondareFirerate, gun->firerate * 8, 1e-6) << r.level;
        StepPhysics(1);  // the first volley carries the secondary one: its countdown starts at 0
        auto shots = TakeShots();
        for (auto* s : shots) EXPECT_TRUE(hd::PositionsEqual(s->transform.Position(), kB0)) << s->Name();
        auto n = Count(shots);
        EXPECT_EQ(n["Bub(Clone)"], 1) << r.level;
        EXPECT_EQ(n["BSlow(Clone)"], r.slow) << r.level;
        EXPECT_EQ(n["BHard(Clone)"], r.hard) << r.level;
        EXPECT_EQ(n["BSuper(Clone)"], r.super) << r.level;
        EXPECT_NEAR(gun->reloadFire, gun->firerate, 1e-6) << r.level;
        // Holds at level 0 too: the secondary countdown restarts even when its volley is empty.
        EXPECT_NEAR(gun->reloadSecond, gun->secondareFirerate, 1e-6) << r.level;
    }
}

TEST_F(BubbleGunTest, HeadingsComeFromTheirOwnDrawsInOrder) {
    ReadyGun(9);
    // A copy taken after the setup and before the volley, so it yields the same numbers the gun is
    // about to draw. Any draw between the two would shift all the headings.
    hd::Random replay = world->Rng();
    StepPhysics(1);
    auto shots = TakeShots();
    ASSERT_EQ(shots.size(), 5u);  // common, three hard, one super
    auto expectAlong = [&](hd::GameObject* s, float x, float y) {
        // Only the direction counts, so the drawn vector is normalized: (3, 1) becomes about
        // (0.949, 0.316).
        const hd::Vec3 want = hd::Vec3{x, y, 0}.Normalized(), up = s->transform.Up();
        EXPECT_NEAR(up.x, want.x, 1e-5) << s->Name();
        EXPECT_NEAR(up.y, want.y, 1e-5) << s->Name();
    };
    // Drawn in separate declarators, x before y; as two arguments of one call their order would be
    // unspecified.
    const float cx = replay.RandomFloat(-1, 1), cy = replay.RandomFloat(-1, 1);
    expectAlong(shots[0], cx, cy);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(shots[static_cast<size_t>(i)]->Name(), "BHard(Clone)");
        // One draw for each hard bubble, as y is fixed at 1: they always head upwards, while the
        // common one may go any way.
        expectAlong(shots[static_cast<size_t>(i)], replay.RandomFloat(-3, 3), 1);
    }
    EXPECT_EQ(shots[4]->Name(), "BSuper(Clone)");
    expectAlong(shots[4], replay.RandomFloat(-0.25f, 0.25f), 1);
}

TEST_F(BubbleGunTest, TheSecondaryVolleyRidesTheFirstMainVolleyAfterEightPeriods) {
    // 0.1 s x 0.8 = 0.08 s: a main volley every 5 ticks, the secondary countdown 0.64 s = 38.4 ticks.
    ReadyGun(1, 0.1f);
    std::vector<int> mains, slows;
    for (int t = 0; t < 100; ++t) {
        StepFrames(1);
        auto n = Count(TakeShots());
        if (n["Bub(Clone)"]) mains.push_back(t);
        // One entry for each bubble, so two in the same tick would show up as a repeated number.
        for (int k = 0; k < n["BSlow(Clone)"]; ++k) slows.push_back(t);
    }
    // Ticks 0, 5, 10 and so on up to 95.
    EXPECT_EQ(mains.size(), 20u);
    // Ready again at tick 39, fired with the main volley of tick 40, the next after 80.
    EXPECT_EQ(slows, (std::vector<int>{0, 40, 80}));
}

TEST_F(BubbleGunTest, LevelZeroNeverFiresAnythingButCommonBubbles) {
    // 0.01 x 0.8 = 0.008 s is shorter than a tick, so a main volley leaves on each of the 120
    // ticks, and the secondary countdown of 0.064 s runs out many times over.
    ReadyGun(0, 0.01f);
    std::map<std::string, int> n;
    for (int t = 0; t < 120; ++t) {
        StepFrames(1);
        for (auto& [name, k] : Count(TakeShots())) n[name] += k;
    }
    // Checked before the lookup below, which would add the name if it were absent and hide an
    // empty result.
    EXPECT_EQ(n.size(), 1u);
    EXPECT_EQ(n["Bub(Clone)"], 120);
}

}  // namespace
