/*
 * Checks the shotgun's volley: how many pellets, sparks, blasts and casings each level fires, and
 * how every scattered shot gets its heading and speed. The first test counts shots by name against
 * a level table. The second copies the world's generator before each volley and replays the draws
 * in spawn order: first pellets, second pellets, sparks, then casings. Both rely on the gun having
 * found its barrel during one frame before the first measured physics tick.
 */
#include <map>

#include "core/Orientation.h"
#include "core/Random.h"
#include "weapons/AccelerateBullet.h"
#include "weapons/GunFixture.h"
#include "weapons/ShotGun.h"

namespace {

class ShotGunTest : public GunFixture {
protected:
    void SetUp() override {
        GunFixture::SetUp();
        AddAllShots();
    }
    // A gun at `level` that holds its barrel, the pointer held, nothing fired yet.
    game::ShotGun* ReadyGun(int level, float firerate) {
        // Unlike the level and the multiplier, the world is not set up here: callers that need a
        // fresh one must make it and add the shot templates before calling.
        SetLevel(level);
        store->SetFloat("FirerateMultiplier", 0.8f);
        SpawnShip();
        auto* gun = SpawnGun(kShotGun, firerate)->GetComponent<game::ShotGun>();
        Press();
        StepFrames(1);  // the lookup comes after this frame's physics tick
        return gun;
    }
};

TEST_F(ShotGunTest, CountsAndPeriodOfEveryLevel) {
    struct Row {
        int level;
        // Scales the reload period: level 8 expects 0.5 x 0.8 x 0.83 = 0.332 s.
        float factor;
        int pellets1, pellets2, sparks, exp;
    } rows[] = {
        {0, 1, 14, 0, 0, 0},     {1, 1, 16, 0, 0, 0},
        {2, 0.91f, 16, 0, 0, 0}, {3, 0.91f, 16, 2, 0, 0},
        {4, 0.91f, 16, 2, 0, 1}, {5, 0.91f, 6, 12, 0, 1},
        {6, 0.91f, 6, 14, 0, 1}, {7, 0.91f, 0, 20, 0, 1},
        {8, 0.83f, 0, 20, 0, 1}, {9, 0.83f, 0, 20, 6, 1},
        {-1, 1, 14, 0, 0, 0},    {10, 0.83f, 0, 20, 6, 1},  // stored out of range: the nearest level
    };
    for (const Row& r : rows) {
        MakeWorld("");
        AddAllShots();
        game::ShotGun* gun = ReadyGun(r.level, 0.5f);
        EXPECT_EQ(gun->barrels.size(), 1u);
        StepPhysics(1);
        std::map<std::string, int> count;
        for (hd::GameObject* shot : TakeShots()) {
            ++count[shot->Name()];
            EXPECT_TRUE(hd::PositionsEqual(shot->transform.Position(), kB0)) << shot->Name();
        }
        // Indexing the map gives 0 for a name that never appeared, so rows expecting none need no
        // special case.
        EXPECT_EQ(count["Pellet1(Clone)"], r.pellets1) << r.level;
        EXPECT_EQ(count["Pellet2(Clone)"], r.pellets2) << r.level;
        EXPECT_EQ(count["Spark(Clone)"], r.sparks) << r.level;
        EXPECT_EQ(count["Blast(Clone)"], r.exp) << r.level;
        EXPECT_EQ(count["Casing(Clone)"], 2) << r.level;
        EXPECT_NEAR(gun->reloadFire, 0.5f * 0.8f * r.factor, 1e-6) << r.level;
    }
}

// Every pellet and spark replayed on a copy of the generator: heading, then speed factor; the
// casings last, the first then the second.
TEST_F(ShotGunTest, HeadingsSpeedsAndCasingsComeFromTheirOwnDraws) {
    for (int level : {5, 9}) {
        MakeWorld("", 4000 + level);
        AddAllShots();
        // The tiny period lets one frame reload the gun between volleys.
        game::ShotGun* gun = ReadyGun(level, 0.0001f);
        for (int volley = 0; volley < 3; ++volley) {
            hd::Random replay = world->Rng();
            StepPhysics(1);
            auto shots = TakeShots();
            const size_t scattered =
                static_cast<size_t>(gun->countPellets1 + gun->countPellets2 + gun->countSparks);
            // At level 5 this is 6 + 12 pellets, 1 blast and 2 casings, 21 in all; at level 9 it
            // is 20 pellets, 6 sparks, 1 blast and 2 casings, 29 in all.
            ASSERT_EQ(shots.size(), scattered + static_cast<size_t>(gun->countExp) + 2);
            size_t i = 0;
            // Captures i by reference, so each call carries on where the last one stopped. A
            // failed ASSERT in here leaves only the lambda, not the test.
            auto checkScatter = [&](const char* name, int n, float cone) {
                for (int k = 0; k < n; ++k, ++i) {
                    hd::GameObject* shot = shots[i];
                    ASSERT_EQ(shot->Name(), std::string(name) + "(Clone)");
                    // Heading must be drawn before the factor, as two separate draws per shot. A
                    // factor of 1.3 turns the base speed of 10 into 13, and the range 0.5..2 keeps
                    // speeds within 5..20.
                    const float heading = replay.RandomFloat(-cone, cone);
                    const float factor = replay.RandomFloat(0.5f, 2.0f);
                    EXPECT_NEAR(shot->transform.Rotation(), heading, 1e-4) << name;
                    EXPECT_LE(std::abs(shot->transform.Rotation()), cone + 1e-4f) << name;
                    const float speed = shot->GetComponent<game::AccelerateBullet>()->startSpeed;
                    EXPECT_NEAR(speed, 10 * factor, 1e-4) << name;
                    EXPECT_GE(speed, 5.0f - 1e-4f) << name;
                    EXPECT_LE(speed, 20.0f + 1e-4f) << name;
                }
            };
            checkScatter("Pellet1", gun->countPellets1, 15);
            checkScatter("Pellet2", gun->countPellets2, 15);
            // Blasts fly straight up and use no draw, so the replay is not advanced here.
            for (int k = 0; k < gun->countExp; ++k, ++i) {
                EXPECT_EQ(shots[i]->Name(), "Blast(Clone)");
                EXPECT_FLOAT_EQ(shots[i]->transform.Rotation(), 0);
            }
            checkScatter("Spark", gun->countSparks, 25);
            const float ranges[2][2] = {{-0.3f, 0.1f}, {-0.1f, 0.3f}};
            for (auto& range : ranges) {
                hd::GameObject* casing = shots[i++];
                ASSERT_EQ(casing->Name(), "Casing(Clone)");
                const hd::Vec3 up = casing->transform.Up();
                // Casings fly downwards along (x, -1), so dividing by -up.y recovers x with its
                // sign: an up of (0.0995, -0.995) gives 0.1. The two ranges mirror each other, the
                // first leaning left and the second right.
                const float x = up.x / -up.y;
                EXPECT_LT(up.y, 0);
                EXPECT_GE(x, range[0] - 1e-5f);
                EXPECT_LE(x, range[1] + 1e-5f);
                EXPECT_NEAR(x, replay.RandomFloat(range[0], range[1]), 1e-5);
            }
            // This call moves the world's generator on by one, which does no harm because the next
            // volley takes a new copy.
            EXPECT_EQ(world->Rng().Next(), replay.Next()) << "no other draws";
            StepFrames(1);  // reloads without firing: this frame's physics tick comes first
            EXPECT_EQ(CountShots(), 0);
        }
    }
}

}  // namespace
