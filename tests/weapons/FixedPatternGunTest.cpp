// ClarityGun and Infinity_3: one pattern whatever the level.
#include "core/Orientation.h"
#include "core/Random.h"
#include "weapons/ClarityGun.h"
#include "weapons/GunFixture.h"
#include "weapons/Infinity_3.h"

namespace {

class FixedPatternGunTest : public GunFixture {
protected:
    // Stops short of the gun, whose type differs by test. The store is filled before anything
    // spawns, so a gun finds level and multiplier whenever it reads them.
    void Prepare(int level) {
        MakeWorld("");
        AddAllShots();
        SetLevel(level);
        store->SetFloat("FirerateMultiplier", 0.8f);
        SpawnShip();
    }
    static void ExpectAlong(hd::GameObject* s, hd::Vec3 v) {
        const hd::Vec3 want = v.Normalized(), up = s->transform.Up();
        EXPECT_NEAR(up.x, want.x, 1e-5) << s->Name();
        EXPECT_NEAR(up.y, want.y, 1e-5) << s->Name();
    }
};

TEST_F(FixedPatternGunTest, ClarityFiresTheSameThreeShotsAtEveryLevelWithTheShipsMultiplier) {
    // Includes 40, far past the levels 0 to 9 of the other guns: with a fixed pattern no level is
    // out of range.
    for (int level : {0, 5, 9, 40}) {
        Prepare(level);
        auto* gun = SpawnGun(kClarityGun, 0.3f)->GetComponent<game::ClarityGun>();
        Press();
        StepFrames(1);
        EXPECT_NEAR(gun->firerate, 0.3f * 0.8f, 1e-6) << level;
        StepPhysics(1);
        auto shots = TakeShots();
        ASSERT_EQ(shots.size(), 3u) << level;
        const hd::Vec3 at[3] = {kB0, kB1, kB2};
        // The side shots lean outward by about 5.7 degrees, the left barrel's to the left and the
        // right barrel's to the right.
        const hd::Vec3 along[3] = {{0, 1, 0}, {-0.1f, 1, 0}, {0.1f, 1, 0}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(shots[i]->Name(), "Clear(Clone)");
            EXPECT_TRUE(hd::PositionsEqual(shots[i]->transform.Position(), at[i])) << level << " shot " << i;
            ExpectAlong(shots[i], along[i]);
        }
        // The gun keeps its two side shots in these fields; the centre shot, spawned first, is in
        // neither.
        EXPECT_EQ(gun->bullet_0.Get(), shots[1]);
        EXPECT_EQ(gun->bullet_2.Get(), shots[2]);
        EXPECT_NEAR(gun->reloadFire, 0.3f * 0.8f, 1e-6);
    }
}

TEST_F(FixedPatternGunTest, InfinityReadsNoKeyAndNudgesBothSideShotsRight) {
    for (int level : {0, 9, -2}) {
        Prepare(level);
        auto* gun = SpawnGun(kInfinity3, 0.3f)->GetComponent<game::Infinity_3>();
        Press();
        StepFrames(1);
        // The stored 0.8 would have made it 0.24.
        EXPECT_FLOAT_EQ(gun->firerate, 0.3f) << "the ship's multiplier does not apply";
        for (int volley = 0; volley < 3; ++volley) {
            if (volley > 0) {
                StepFrames(25);  // past the 0.3 s reload; those volleys are not looked at
                TakeShots();
                // The 25 frames leave the countdown somewhere inside a reload; zero makes the very
                // next tick fire.
                gun->reloadFire = 0;
            }
            // Must come after the discarded volleys, which use up draws of their own.
            hd::Random replay = world->Rng();
            StepPhysics(1);
            auto shots = TakeShots();
            ASSERT_EQ(shots.size(), 2u);
            // Both offsets point right, so the pair is not mirrored: x goes from 0.5 to 0.65 and
            // from 1.5 to 1.65.
            EXPECT_TRUE(hd::PositionsEqual(shots[0]->transform.Position(), kB1 + hd::Vec3{0.15f, 0, 0}));
            EXPECT_TRUE(hd::PositionsEqual(shots[1]->transform.Position(), kB2 + hd::Vec3{0.15f, 0, 0}));
            ExpectAlong(shots[0], {replay.RandomFloat(-0.08f, 0.08f), 1, 0});
            ExpectAlong(shots[1], {replay.RandomFloat(-0.08f, 0.08f), 1, 0});
            EXPECT_FLOAT_EQ(gun->reloadFire, 0.3f);
        }
    }
}

}  // namespace
