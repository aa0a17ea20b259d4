/*
 * Checks how projectiles move, turn, end and burst, and how the effects that go with them grow,
 * follow and fade. bulletScript works per physics tick, whereas AccelerateBullet works per second
 * of frame time, so the tests vary the frame length and the fixed step to tell the two apart.
 * Bursts are seen through a probe component on the spawned template, which records its owners in a
 * static list. A burst needs a run state that allows it and a BulletInfo on the projectile, so the
 * burst tests call Run first and use Accel. After MakeWorld, Prepare has to be called again before
 * Accel.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "combat/BulletInfo.h"
#include "core/Orientation.h"
#include "core/Random.h"
#include "engine/data/Project.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "state/GameProcesses.h"
#include "weapons/AccelerateBullet.h"
#include "weapons/BubbleBullet.h"
#include "weapons/TrailControl.h"
#include "weapons/bulletScript.h"
#include "weapons/explosive.h"

using game::AccelerateBullet;
using game::bulletScript;

namespace {

// On every object a burst spawns.
class BurstProbe : public hd::Component {
public:
    // Static, because the probes are created by the burst and the test has no other hold on them.
    // It outlives a world, so Prepare empties it. The entries are in spawn order, which the
    // heading checks rely on.
    static inline std::vector<hd::Ref<hd::GameObject>> spawned;
    void OnCreate() override { spawned.push_back(&Owner()); }
    static void Describe(hd::ClassBuilder<BurstProbe>&) {}
};

class MoversTest : public TestWorld {
protected:
    void SetUp() override {
        // Registered before any template that names the class is added.
        hd::ClassRegistry::Get().Add<BurstProbe>("BurstProbe");
        TestWorld::SetUp();
        Prepare();
    }
    // Needed again after each MakeWorld by tests that use Accel, since its burst field refers to
    // this template.
    void Prepare() {
        BurstProbe::spawned.clear();
        AddTemplate("test/Spark", R"({"name": "Spark", "components": [{"class": "BurstProbe"}]})");
    }
    // The run state a level provides; its own creation step takes the singleton where it can.
    game::GameProcesses* Run() {
        auto* gp =
            SpawnJson(R"({"name": "Run", "components": [{"class": "GameProcesses", "needPMethods": false}]})")
                ->GetComponent<game::GameProcesses>();
        if (!game::GameProcesses::instance) game::GameProcesses::instance = gp;
        return gp;
    }
    // Supplies what a burst needs from the projectile: a BulletInfo and a template to spawn. The
    // lifetime of 100 s keeps it from expiring during a test. Extra fields are placed last, so a
    // caller can repeat a key such as "lifetime" to replace the value given here.
    AccelerateBullet* Accel(const std::string& fields, hd::Vec3 pos = {}, float rot = 0) {
        return SpawnJson(R"({"name": "Accel", "components": [{"class": "BulletInfo", "isPlayer": true},
            {"class": "AccelerateBullet", "lifetime": 100, "explosionOrBullets": "@test/Spark")" +
                             (fields.empty() ? "" : ", " + fields) + "}]}",
                         pos, rot)
            ->GetComponent<AccelerateBullet>();
    }
    // Reads through the references without a check, so the spawned objects must still exist when
    // it is called.
    std::vector<float> BurstHeadings() const {
        std::vector<float> r;
        for (auto& s : BurstProbe::spawned) r.push_back(s->transform.Rotation());
        return r;
    }
};

// --- bulletScript and AccelerateBullet: pace -------------------------------------------------

TEST_F(MoversTest, BulletScriptStepsPerPhysicsTickWhateverTheFrameRate) {
    // The speed is a distance per tick, not per second. Half a second of frames gives 30 ticks at
    // a step of 1/60 s, so 30 * 0.3 = 9 units. A step of 1/30 s gives 15 ticks and 4.5 units, and
    // a time scale of 0.1 gives 3 ticks and 0.9.
    struct Case {
        float fixedStep;
        double frame;
        float scale;
    };
    const Case cases[] = {
        {1.0f / 60, 1.0 / 120, 1},   {1.0f / 60, 1.0 / 60, 1},
        {1.0f / 60, 1.0 / 30, 1},    {1.0f / 30, 1.0 / 60, 1},  // a longer step: the same distance per tick
        {1.0f / 60, 1.0 / 60, 0.1f},                            // slow motion: fewer ticks, each a full step
    };
    for (const Case& c : cases) {
        MakeWorld("");
        world->Time().fixedDelta = c.fixedStep;
        world->Time().scale = c.scale;
        hd::GameObject* go =
            SpawnJson(R"({"components": [{"class": "bulletScript", "speed": 0.3, "lifetime": 100}]})");
        StepFrames(static_cast<int>(std::lround(0.5 / c.frame)), c.frame);
        // The distance is checked against the ticks that really ran. Rounding may move one tick
        // across the end of the run, which is why the count itself is allowed to be off by one.
        long long ticks = world->Time().physicsTicks;
        EXPECT_NEAR(static_cast<double>(ticks), 0.5 * c.scale / c.fixedStep, 1)
            << c.fixedStep << " " << c.frame;
        EXPECT_NEAR(go->transform.Position().y, 0.3 * static_cast<double>(ticks), 1e-4)
            << c.fixedStep << " " << c.frame << " " << c.scale;
    }
}

TEST_F(MoversTest, AccelerateBulletMovesItsSpeedPerSecondOfFrameTime) {
    for (double dt : {1.0 / 120.0, 1.0 / 60.0, 1.0 / 30.0}) {
        MakeWorld("");
        Prepare();
        AccelerateBullet* a = Accel(R"("startSpeed": 6)", {}, 90);
        // One second in 120, 60 or 30 frames must cover the same 6 units, so the step has to be
        // scaled by the frame delta.
        StepFrames(static_cast<int>(std::lround(1.0 / dt)), dt);
        EXPECT_NEAR(a->Position().x, -6, 1e-3) << dt;  // heading 90: its up axis is -x
        EXPECT_NEAR(a->Position().y, 0, 1e-3) << dt;
    }
}

TEST_F(MoversTest, AccelerationTestsTheBoundBeforeTheStep) {
    // Each frame first compares the speed with the bound and then adds the step times the delta.
    // In the first case 0.4 is still under 0.5, so another 0.2 is added and the speed ends at 0.6.
    // It is not clamped back to the bound.
    struct Case {
        const char* fields;
        std::vector<float> speeds;  // after each frame of 0.1 s
    };
    const Case cases[] = {
        // passes +maxSpeed by one step, then holds
        {R"("startSpeed": 0, "stepAccelerate": 2, "maxSpeed": 0.5)", {0.2f, 0.4f, 0.6f, 0.6f}},
        // slows to at or below 0 and keeps that speed
        {R"("startSpeed": 0.5, "stepAccelerate": -2, "maxSpeed": 0, "positiveAcceleration": false)",
         {0.3f, 0.1f, -0.1f, -0.1f}},
        // the sign comes from the step alone: slowing under a positive bound never stops
        {R"("startSpeed": 0.3, "stepAccelerate": -1, "maxSpeed": 5)", {0.2f, 0.1f, 0.0f, -0.1f}},
        {R"("startSpeed": 0.3, "stepAccelerate": 0, "maxSpeed": 5)", {0.3f, 0.3f, 0.3f, 0.3f}},
    };
    for (const Case& c : cases) {
        MakeWorld("");
        Prepare();
        AccelerateBullet* a = Accel(c.fields);
        for (float want : c.speeds) {
            StepFrames(1, 0.1);
            EXPECT_NEAR(a->startSpeed, want, 1e-5) << c.fields;
        }
    }
}

// --- homing --------------------------------------------------------------------------------

TEST_F(MoversTest, AccelerateBulletFliesStraightUntilInvokeHomingRunsOut) {
    SpawnJson(R"({"name": "Foe", "tag": "Enemy"})", {10, 0, 0});
    AccelerateBullet* a = Accel(R"("startSpeed": 1, "homing": true, "targetTag": "Enemy", "invokeHoming": 0.5,
                                   "speedRotation": 100)");
    // 29 frames are about 0.483 s, still inside the delay of 0.5 s. The two frames after that
    // bring it to about 0.517 s.
    StepFrames(29);
    EXPECT_NEAR(a->Tf().Rotation(), 0, 1e-4);
    EXPECT_NEAR(a->Position().x, 0, 1e-4);
    StepFrames(2);
    // Taken from the present position, because the projectile has climbed about half a unit by
    // now. At 100 rad/s a frame allows about 1.67 rad, more than the quarter turn to the target,
    // so it faces the target at once.
    hd::Vec3 toFoe = (hd::Vec3{10, 0, 0} - a->Position()).Normalized();
    EXPECT_NEAR(a->Tf().Up().x, toFoe.x, 1e-3);
    EXPECT_NEAR(a->Tf().Up().y, toFoe.y, 1e-3);
    EXPECT_NEAR(a->rotating.x, toFoe.x, 1e-2);
}

TEST_F(MoversTest, HomingTurnsAtMostItsRatePerTickOrPerSecond) {
    // A quarter turn away and far off, so that the turn rate is the limit throughout and the
    // target is not reached. Turning towards +x is clockwise, hence the negative angles.
    SpawnJson(R"({"name": "Foe", "tag": "Enemy"})", {100, 0, 0});
    hd::GameObject* bs = SpawnJson(
        R"({"components": [{"class": "bulletScript", "speed": 0, "lifetime": 100, "homing": true,
            "targetTag": "Enemy", "speedRotation": 0.01}]})");
    // The negative delay lets homing begin without a wait.
    AccelerateBullet* a =
        Accel(R"("homing": true, "targetTag": "Enemy", "speedRotation": 0.6, "invokeHoming": -1)");
    StepPhysics(3);  // bulletScript: 0.01 rad per tick, frames or not
    EXPECT_NEAR(bs->transform.Rotation(), -0.03f * hd::kRad2Deg, 1e-3);
    EXPECT_EQ(a->Tf().Rotation(), 0);
    StepFrames(6, 0.05);  // AccelerateBullet: 0.6 rad per second of frame time
    // Six frames of 0.05 s are about 18 ticks on top of the 3 above. The real count is read
    // because rounding may shift it by one.
    float ticks = static_cast<float>(world->Time().physicsTicks);
    EXPECT_NEAR(bs->transform.Rotation(), -0.01f * ticks * hd::kRad2Deg, 1e-2);
    // 0.6 rad/s over 0.3 s of frame time. The three ticks without frames added nothing.
    EXPECT_NEAR(a->Tf().Rotation(), -0.18f * hd::kRad2Deg, 1e-2);
}

TEST_F(MoversTest, HomingFindsANewTargetAfterTheFirstDies) {
    hd::GameObject* first = SpawnJson(R"({"name": "A", "tag": "Enemy"})", {10, 0, 0});
    // Opposite the first target, so that a switch shows as a change of sign in the up axis.
    hd::GameObject* second = SpawnJson(R"({"name": "B", "tag": "Enemy"})", {-10, 0, 0});
    auto* bs =
        SpawnJson(R"({"components": [{"class": "bulletScript", "speed": 0, "lifetime": 100, "homing": true,
                              "targetTag": "Enemy", "speedRotation": 10}]})")
            ->GetComponent<bulletScript>();
    AccelerateBullet* a =
        Accel(R"("homing": true, "targetTag": "Enemy", "speedRotation": 100, "invokeHoming": -1)");
    StepFrames(1);
    EXPECT_EQ(bs->target, first);
    EXPECT_EQ(a->target, first);
    EXPECT_NEAR(bs->Tf().Up().x, 1, 1e-4);
    world->Destroy(first);
    // The half turn takes AccelerateBullet two frames at about 1.67 rad each, 3.33 in all against
    // the 3.14 needed. It must therefore find the new target in the first frame after the loss.
    StepFrames(2);
    EXPECT_EQ(bs->target, second);
    EXPECT_EQ(a->target, second);
    EXPECT_NEAR(bs->Tf().Up().x, -1, 1e-4);
    EXPECT_NEAR(a->Tf().Up().x, -1, 1e-4);
}

TEST_F(MoversTest, WithoutATargetHomingFliesStraight) {
    AccelerateBullet* a =
        Accel(R"("startSpeed": 2, "homing": true, "targetTag": "Enemy", "speedRotation": 100,
                                   "invokeHoming": -1)",
              {}, 30);
    StepFrames(30);
    EXPECT_EQ(a->target, nullptr);
    EXPECT_NEAR(a->Tf().Rotation(), 30, 1e-4);
}

TEST_F(MoversTest, LifetimeEndsTheProjectileUnlessImmortal) {
    // The references turn null when their object is destroyed, which is how the checks below see
    // the end of a projectile.
    hd::Ref<bulletScript> bs = SpawnJson(R"({"components": [{"class": "bulletScript", "lifetime": 0.5}]})")
                                   ->GetComponent<bulletScript>();
    hd::Ref<AccelerateBullet> mortal = Accel(R"("lifetime": 0.5)");
    hd::Ref<AccelerateBullet> immortal = Accel(R"("lifetime": 0.5, "immortality": true)");
    // About 0.417 s, under the lifetime of 0.5 s. Ten more frames make about 0.583 s, past it.
    StepFrames(25);
    EXPECT_NE(bs, nullptr);
    EXPECT_NE(mortal, nullptr);
    StepFrames(10);
    EXPECT_EQ(bs, nullptr);
    EXPECT_EQ(mortal, nullptr);
    EXPECT_NE(immortal, nullptr);
}

// --- bursts --------------------------------------------------------------------------------

TEST_F(MoversTest, FanBurstStepsFromTheStartAngle) {
    Run();
    // The fan is relative to the projectile's heading: shot k flies at heading + startAngle + k *
    // angleStep. A heading of 90 gives 50, 70, 90, 110 and 130.
    for (float heading : {0.0f, 90.0f}) {
        BurstProbe::spawned.clear();
        AccelerateBullet* a =
            Accel(R"("typeOfExplosive": 2, "countShots": 5, "startAngle": -40, "angleStep": 20)", {1, 2, 0},
                  heading);
        StepFrames(1);
        // Destruction itself sets off the burst, so no hit is needed here.
        world->Destroy(&a->Owner());
        StepFrames(1);
        std::vector<float> got = BurstHeadings();
        ASSERT_EQ(got.size(), 5u);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(got[static_cast<size_t>(k)], heading - 40 + 20.0f * static_cast<float>(k), 1e-3);
        for (auto& s : BurstProbe::spawned) EXPECT_EQ(s->transform.Position(), (hd::Vec3{1, 2, 0}));
    }
}

TEST_F(MoversTest, SprayBurstDrawsHeadingsAroundItsOwn) {
    Run();
    AccelerateBullet* a = Accel(R"("typeOfExplosive": 3, "countShots": 6, "angleStep": 15)", {}, 30);
    StepFrames(1);
    // Copied after the projectile's first frame and just before it is destroyed, so the draws that
    // follow are those of the burst.
    hd::Random expect = world->Rng();
    world->Destroy(&a->Owner());
    StepFrames(1);
    std::vector<float> got = BurstHeadings();
    ASSERT_EQ(got.size(), 6u);
    // One draw per shot, in spawn order, within angleStep to either side of the heading: 30 - 15
    // to 30 + 15.
    for (float h : got) EXPECT_NEAR(h, expect.RandomFloat(15, 45), 1e-4);
}

TEST_F(MoversTest, BurstKinds) {
    struct Case {
        int kind;
        int count;
        size_t spawns;
    };
    // Kind 0 spawns nothing, and kind 1 spawns a single object whatever countShots says. The fan
    // and the spray accept a count of zero or less and spawn nothing, and so does the unlisted
    // kind 4.
    for (const Case& c : {Case{0, 3, 0}, Case{1, 3, 1}, Case{2, 0, 0}, Case{3, -2, 0}, Case{4, 3, 0}}) {
        MakeWorld("");
        Prepare();
        Run();
        AccelerateBullet* a = Accel(
            "\"typeOfExplosive\": " + std::to_string(c.kind) + ", \"countShots\": " + std::to_string(c.count),
            {3, 0, 0}, 50);
        StepFrames(1);
        world->Destroy(&a->Owner());
        StepFrames(1);
        ASSERT_EQ(BurstProbe::spawned.size(), c.spawns) << c.kind;
        if (c.spawns == 1) {
            EXPECT_EQ(BurstProbe::spawned[0]->transform.Rotation(), 0) << "one object, unrotated";
            EXPECT_EQ(BurstProbe::spawned[0]->transform.Position(), (hd::Vec3{3, 0, 0}));
        }
    }
}

TEST_F(MoversTest, SafeHitEndsWithoutABurstUnlessSafetyIsOff) {
    // With safety on, a hit ends the projectile without a burst; with it off, the same hit bursts.
    for (bool safety : {true, false}) {
        MakeWorld("");
        Prepare();
        Run();
        SpawnJson(R"({"name": "Foe", "tag": "Enemy", "collider": {"circle": 0.5}})", {0, 1, 0});
        SpawnJson(std::string(R"({"name": "Shot", "collider": {"circle": 0.1}, "components": [
            {"class": "BulletInfo", "isPlayer": true, "safety": )") +
                  (safety ? "true" : "false") + R"(},
            {"class": "AccelerateBullet", "lifetime": 100, "startSpeed": 6, "explosionOrBullets": "@test/Spark"}]})");
        // At 6 units/s the shot moves 0.1 per frame, and the circles touch when it has come to y =
        // 0.4. Twenty frames are well beyond that, while the lifetime is far too long to explain
        // its end.
        StepFrames(20);
        EXPECT_EQ(world->Find("Shot(Clone)"), nullptr) << "the hit destroyed it";
        EXPECT_EQ(BurstProbe::spawned.size(), safety ? 0u : 1u) << safety;
    }
}

// Removes one condition at a time: first the run state, then its permission, then the damage
// record. In each part the projectile is destroyed in the same way as in the tests where a burst
// appears.
TEST_F(MoversTest, NoBurstWithoutARunStateThatAllowsIt) {
    // no run state at all
    AccelerateBullet* a = Accel("");
    StepFrames(1);
    world->Destroy(&a->Owner());
    StepFrames(1);
    EXPECT_TRUE(BurstProbe::spawned.empty());
    // a scene being left
    game::GameProcesses* gp = Run();
    gp->canInstantiate = false;
    a = Accel("");
    StepFrames(1);
    world->Destroy(&a->Owner());
    StepFrames(1);
    EXPECT_TRUE(BurstProbe::spawned.empty());
    // no damage record
    gp->canInstantiate = true;
    hd::GameObject* bare = SpawnJson(
        R"({"components": [{"class": "AccelerateBullet", "lifetime": 100, "explosionOrBullets": "@test/Spark"}]})");
    StepFrames(1);
    world->Destroy(bare);
    StepFrames(1);
    EXPECT_TRUE(BurstProbe::spawned.empty());
}

TEST_F(MoversTest, LeavingTheSceneSpawnsNoBursts) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time from using one
    // another's file.
    fs::path scene = fs::temp_directory_path() / ("hd-movers-" + std::to_string(::getpid()) + ".json");
    std::ofstream(scene) << R"({"objects": []})";
    world->MutableProject().scenes = {scene.string()};
    // With a run state and a BulletInfo present, these projectiles would burst on an ordinary
    // destruction, so an empty list must come from leaving the scene.
    Run();
    for (int i = 0; i < 4; ++i) Accel("");
    StepFrames(1);
    world->LoadSceneNow(0);
    EXPECT_TRUE(BurstProbe::spawned.empty());
    EXPECT_EQ(world->Find("Accel(Clone)"), nullptr);
    // Reached even when a check above fails, since EXPECT does not leave the test.
    fs::remove(scene);
}

// --- BubbleBullet --------------------------------------------------------------------------

TEST_F(MoversTest, BubbleDriftsToAStopThenLocksOnceAndFlies) {
    hd::GameObject* foe = SpawnJson(R"({"name": "Foe", "tag": "Enemy"})", {5, 0.25f, 0});
    auto* b =
        SpawnJson(R"({"components": [{"class": "BubbleBullet", "speed": 4, "lifetime": 100, "pingTime": 1,
                             "startSpeed": 1, "slowingStep": 4, "targetTag": "Enemy"}]})")
            ->GetComponent<game::BubbleBullet>();
    // The drift loses 4 units/s every second, so a speed of 1 is gone after 0.25 s, or 15 frames.
    // The way covered is about 1 / (2 * 4) = 0.125 units, which the bounds below enclose.
    StepFrames(16);  // a little past 0.25 s: the drift has stopped
    EXPECT_FLOAT_EQ(b->startSpeed, 0);
    float stopped = b->Position().y;
    EXPECT_GT(stopped, 0.1f);
    EXPECT_LT(stopped, 0.15f);
    // 59 frames in all, about 0.983 s, still short of the pingTime of 1 s. The two frames after
    // these carry it past.
    StepFrames(43);
    EXPECT_EQ(b->Position().y, stopped) << "still pinging";
    // A zero direction means that no target has been locked yet.
    EXPECT_EQ(b->direction, (hd::Vec3{}));
    StepFrames(2);  // the lock
    hd::Vec3 d = b->direction.Normalized();
    EXPECT_NEAR(d.x, (foe->transform.Position() - hd::Vec3{0, stopped, 0}).Normalized().x, 1e-4);
    EXPECT_NEAR(b->Tf().Up().x, d.x, 1e-4);
    hd::Vec3 locked = b->direction;
    // Moved to the other side after the lock. A bubble that kept homing would turn round, while
    // this one must go on along the stored direction.
    foe->transform.SetPosition({-5, 0, 0});
    hd::Vec3 before = b->Position();
    StepFrames(30);
    EXPECT_EQ(b->direction, locked) << "locked once";
    // Half a second at the flying speed of 4.
    EXPECT_NEAR((b->Position() - before).Length(), 2, 1e-3);
}

TEST_F(MoversTest, BubbleWithoutATargetKeepsItsHeadingAndLooksAgain) {
    auto* b =
        SpawnJson(R"({"components": [{"class": "BubbleBullet", "speed": 2, "lifetime": 100, "pingTime": 0.1,
                             "targetTag": "Enemy"}]})",
                  {}, 180)
            ->GetComponent<game::BubbleBullet>();
    StepFrames(60);
    // Upside down, its up axis is -y. It flies for the second less the ping of 0.1 s, so about 1.8
    // units down at speed 2. The tolerance covers a frame or so of difference at the start of the
    // flight.
    EXPECT_NEAR(b->Position().y, -2 * (1 - 0.1), 0.05);
    EXPECT_EQ(b->direction, (hd::Vec3{}));
    // The direction is still zero, so the search goes on and a target that appears late is locked
    // on. It is placed level with the bubble to make the expected heading exactly +x.
    SpawnJson(R"({"name": "Foe", "tag": "Enemy"})", {10, b->Position().y, 0});
    StepFrames(1);
    EXPECT_NEAR(b->Tf().Up().x, 1, 1e-4);
}

// --- explosive, TrailControl, SnapParent ---------------------------------------------------

TEST_F(MoversTest, ExplosionGrowsFadesAndGoesAfterItsLifetime) {
    hd::GameObject* go = SpawnJson(R"({"sprite": {"shape": "fx/boom", "color": [1, 0.5, 0, 1]},
        "scale": [3, 3, 1], "components": [{"class": "explosive", "stepIncreasing": 2, "lifeTime": 0.5}]})");
    hd::Ref<hd::GameObject> ref = go;
    auto* sprite = go->GetComponent<hd::SpriteRenderer>();
    StepFrames(15);
    // Growth starts from 0.01 and ignores the scale of 3 in the template: 0.01 + 2 * 0.25 s =
    // 0.51. Only x and y grow.
    EXPECT_NEAR(go->transform.LocalScale().x, 0.01f + 2 * 0.25f, 1e-4);
    EXPECT_NEAR(go->transform.LocalScale().y, 0.01f + 2 * 0.25f, 1e-4);
    EXPECT_EQ(go->transform.LocalScale().z, 1);
    // The alpha falls in a straight line over the lifetime, so half of 0.5 s leaves half of it.
    // The other colour parts keep their values.
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4);
    EXPECT_EQ(sprite->color.g, 0.5f);
    float lastAlpha = sprite->color.a;
    int frames = 15;
    // The limit of 100 frames ends the loop if the object does not go away.
    while (ref && frames < 100) {
        // Read before the step, since the sprite may be gone after it. When the loop ends this is
        // the alpha after 29 of 30 frames, 1 - 29/30.
        lastAlpha = sprite->color.a;
        StepFrames(1);
        ++frames;
    }
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(frames, 30) << "gone half a second after the spawn";
    EXPECT_NEAR(lastAlpha, 1.0f / 30, 1e-4);  // and the last frame shown takes it to 0
}

TEST_F(MoversTest, TrailDetachesFollowsItsProjectileAndLingers) {
    hd::GameObject* shot = SpawnJson(R"({"name": "Shot", "children": [{"name": "Trail",
        "components": [{"class": "TrailControl", "timeDestroy": 0.5, "offset": [0, -1, 0]}]}]})",
                                     {2, 0, 0}, 90);
    hd::GameObject* trail = shot->FindChild("Trail");
    hd::Ref<hd::GameObject> ref = trail;
    // The first frame takes the trail off its parent without changing its world rotation. From
    // then on parentThis is its link to the projectile.
    StepFrames(1);
    EXPECT_EQ(trail->transform.Parent(), nullptr);
    EXPECT_NEAR(trail->transform.Rotation(), 90, 1e-4);
    EXPECT_EQ(trail->GetComponent<game::TrailControl>()->parentThis, shot);
    shot->transform.SetPosition({4, 4, 0});
    // Turned back to 0 so that the offset (0, -1, 0) points straight down: from (4, 4) it leads to
    // (4, 3).
    shot->transform.SetLocalRotation(0);
    StepFrames(1);
    EXPECT_NEAR(trail->transform.Position().x, 4, 1e-4);  // offset in the projectile's own space
    EXPECT_NEAR(trail->transform.Position().y, 3, 1e-4);
    EXPECT_NEAR(trail->transform.Rotation(), 90, 1e-4) << "its rotation is not followed";

    world->Destroy(shot);
    StepFrames(1);
    EXPECT_NE(ref, nullptr) << "outlives its projectile";
    // The 0.5 s run from the loss of the projectile. These are 29 frames since then, about 0.483
    // s, though the trail itself is already older than half a second. Three more frames take it
    // past the limit.
    StepFrames(28);
    EXPECT_NE(ref, nullptr);
    StepFrames(3);
    EXPECT_EQ(ref, nullptr);
}

TEST_F(MoversTest, SnapParentShortensItsTrail) {
    hd::GameObject* go =
        SpawnJson(R"({"trail": {"time": 1}, "components": [{"class": "SnapParent", "speedSnap": 0.8}]})");
    StepFrames(30);
    // The trail time falls by speedSnap per second: 1 - 0.8 * 0.5 = 0.6. After 1.5 s it is 1 - 1.2
    // = -0.2, as there is no lower bound at 0.
    EXPECT_NEAR(go->GetComponent<hd::TrailRenderer>()->time, 0.6f, 1e-4);
    StepFrames(60);
    EXPECT_NEAR(go->GetComponent<hd::TrailRenderer>()->time, -0.2f, 1e-4) << "keeps going past 0";
}

}  // namespace
