/*
 * Spawns a turret with TowerFire in a fresh world, steps time in fixed frames and compares its
 * shots with times, positions and angles worked out by hand or from random draws. Projectiles
 * carry a probe that records each spawn in one static list, which Fresh() empties as it builds a
 * new world. Tests of random shots copy the world's generator after spawning and before the first
 * frame, then repeat the draws in the turret's own order, so an added or reordered draw breaks
 * them. The laser and cryo fixtures build their turret in SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Random.h"
#include "enemies/TowerFire.h"
#include "enemies/TowerLaser.h"
#include "engine/reflect/Reflect.h"

using game::TowerFire;
using game::TowerLaser;

namespace {

// Frames of 1/64 s are exact in float, so a countdown does not slip a frame further with every shot.
constexpr double kDt = 1.0 / 64.0;
// Tolerance for event times, a frame and a half (about 0.023 s): a countdown is noticed at a
// frame's end, so a shot due at 0.2 s shows up at 13/64 = 0.203 s.
constexpr double kFrame = 1.5 / 64.0;

// Stands on every spawned projectile: when it was spawned, and the projectile itself.
class TurretShotProbe : public hd::Component {
public:
    struct Shot {
        double time;
        hd::Ref<hd::GameObject> obj;
    };
    // Static because each projectile has its own probe while the tests need one list, in spawn
    // order. It outlives a world, so it has to be cleared between runs.
    static inline std::vector<Shot> shots;
    void OnCreate() override { shots.push_back({GetWorld().Time().time, &Owner()}); }
    static void Describe(hd::ClassBuilder<TurretShotProbe>&) {}
};

class TowerFireTest : public TestWorld {
protected:
    void SetUp() override {
        // The class must be registered under this name before a template that mentions it is
        // spawned.
        hd::ClassRegistry::Get().Add<TurretShotProbe>("TurretShotProbe");
        Fresh();
    }
    // Also called inside loops, to give each case an empty world and list. The fixed seed makes
    // the random draws repeatable.
    void Fresh(uint64_t seed = 1234) {
        MakeWorld("", seed);
        TurretShotProbe::shots.clear();
        AddTemplate("test/Shot", R"({"name": "Shot", "components": [{"class": "TurretShotProbe"}]})");
    }

    void Frames(int n) { StepFrames(n, kDt); }
    // Truncates to whole frames: 2.1 s is 134.4 frames, so 134 are run, ending at 2.094 s.
    void Seconds(double s) { Frames(static_cast<int>(s * 64)); }

    // A turret at 'pos' with two barrels: B0 below it pointing down, B1 to its right pointing right.
    TowerFire* Turret(const std::string& fields, hd::Vec3 pos = {}, float rot = 0,
                      const std::string& barrels = R"(["#B0", "#B1"])") {
        // 'fields' is spliced in after a comma and closes the component, so it must hold at least
        // one field and no trailing comma. It comes after the barrels and can set anything else
        // TowerFire reads.
        hd::GameObject* go = SpawnJson(R"({"name": "Turret", "tag": "EnemyTower", "components": [
            {"class": "TowerFire", "targetTag": "Player", "bullet": "@test/Shot", "barrels": )" +
                                           barrels + ", " + fields + R"(}],
            "children": [{"name": "B0", "position": [0, -1], "rotation": 180},
                         {"name": "B1", "position": [1, 0], "rotation": -90}]})",
                                       pos, rot);
        return go->GetComponent<TowerFire>();
    }
    // The tag matches the turret's targetTag, which is all that makes this object a target.
    hd::GameObject* Ship(hd::Vec3 pos = {0, -6, 0}) {
        return SpawnJson(R"({"name": "Ship", "tag": "Player"})", pos);
    }

    std::vector<double> ShotTimes() const {
        std::vector<double> t;
        for (auto& s : TurretShotProbe::shots) t.push_back(s.time);
        return t;
    }
    // Sorted, so a fan can be compared without depending on the order its shots were spawned in.
    // Reads the projectiles themselves, so they must still be alive.
    std::vector<float> ShotRotations() const {
        std::vector<float> r;
        for (auto& s : TurretShotProbe::shots) r.push_back(s.obj->transform.Rotation());
        std::sort(r.begin(), r.end());
        return r;
    }
    static void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
        // Guards the indexing below. A failed ASSERT leaves just this helper; the calling test
        // goes on.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], kFrame) << "shot " << i;
    }
};

// The pause comes before the first burst as well: 2.0, then 0.2 apart up to 2.4. The next pause
// runs from the last shot, so 2.4 + 2 = 4.4. A third burst would begin at 6.8, after the run ends.
TEST_F(TowerFireTest, BurstsOfThreeWithPausesBetween) {
    Ship();
    Turret(R"("type": 2, "firerate": 0.2, "series": 3, "timeBetweenSeries": 2)");
    Seconds(5.5);
    ExpectTimes(ShotTimes(), {2.0, 2.2, 2.4, 4.4, 4.6, 4.8});
}

// A series of 0 means no bursts: shots come each firerate seconds from the start, and a pause of
// 100 s would otherwise have kept the turret silent.
TEST_F(TowerFireTest, ContinuousFireIgnoresThePauseBetweenBursts) {
    Ship();
    Turret(R"("type": 2, "firerate": 0.5, "series": 0, "timeBetweenSeries": 100)");
    Seconds(2.1);
    ExpectTimes(ShotTimes(), {0.5, 1.0, 1.5, 2.0});
}

TEST_F(TowerFireTest, NegativeSeriesNeverFires) {
    Ship();
    Turret(R"("type": 2, "firerate": 0.1, "series": -1)");
    Seconds(2);
    EXPECT_TRUE(TurretShotProbe::shots.empty());
}

// The unseen burst uses up 2.0, 2.2 and 2.4, so the pause ends at 4.4. If shots without a target
// were not counted, the ship arriving at 3 s would be fired at right away.
TEST_F(TowerFireTest, ShotsWithoutATargetStillCountInTheBurst) {
    Turret(R"("type": 2, "firerate": 0.2, "series": 3, "timeBetweenSeries": 2)");
    Seconds(3);  // the first burst runs out with nobody to shoot at
    EXPECT_TRUE(TurretShotProbe::shots.empty());
    Ship();
    Seconds(2.5);
    ExpectTimes(ShotTimes(), {4.4, 4.6, 4.8});
}

TEST_F(TowerFireTest, RandomizedFirstPauseThenFullPauses) {
    for (uint64_t seed : {7u, 99u, 2024u}) {
        Fresh(seed);
        Ship();
        TowerFire* tf = Turret(R"("type": 2, "firerate": 0.2, "series": 3, "timeBetweenSeries": 2,
                                  "randomizeFirerate": true)");
        // A copy, so drawing from it leaves the world's generator where it was and the turret gets
        // the same number at its start.
        hd::Random expect = world->Rng();
        float first = expect.RandomFloat(0, 2);
        StepPhysics(1);  // the start step
        // Has to be read before any frame runs, since the countdown then begins to shrink.
        EXPECT_FLOAT_EQ(tf->reloadingBetweenSeries, first) << seed;
        Seconds(6);
        std::vector<double> t = ShotTimes();
        // Even the longest first pause leaves room for four shots in 6 s: 2.0, 2.2, 2.4 and 4.4.
        ASSERT_GE(t.size(), 4u) << seed;
        double start = std::max(static_cast<double>(first), 0.2);  // both countdowns must run out
        EXPECT_NEAR(t[0], start, kFrame) << seed;
        EXPECT_NEAR(t[2] - t[0], 0.4, kFrame) << seed;
        EXPECT_NEAR(t[3] - t[2], 2.0, kFrame) << seed;
    }
}

// Neighbouring shots are angleStep apart and the fan is centred on the turret: shot i of n flies
// at 30 + (i - (n - 1) / 2) * 10. With n = 4 the factors are -1.5, -0.5, 0.5 and 1.5, giving 15,
// 25, 35 and 45. An odd count has a shot straight down the middle, and 'halfed' is set for it.
TEST_F(TowerFireTest, ConeIsAFanAroundTheTurretRotation) {
    struct Case {
        int count;
        std::vector<float> angles;  // sorted, turret at 30 degrees, angleStep 10
    };
    const Case cases[] = {
        {1, {30}},
        {2, {25, 35}},
        {4, {15, 25, 35, 45}},
        {5, {10, 20, 30, 40, 50}},
    };
    for (const Case& c : cases) {
        Fresh();
        Ship();
        TowerFire* tf = Turret(
            R"("type": 3, "firerate": 0.04, "angleStep": 10, "countShots": )" + std::to_string(c.count),
            {2, 3, 0}, 30);
        // 4 frames are 0.0625 s, past one countdown of 0.04 s but short of the 0.08 s that two
        // take.
        Frames(4);  // one volley
        EXPECT_EQ(tf->halfed, c.count % 2 == 1) << c.count;
        std::vector<float> got = ShotRotations();
        ASSERT_EQ(got.size(), c.angles.size()) << c.count;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.angles[i], 1e-3) << c.count;
        // The whole fan leaves from the first barrel; the second is not used. The turret stands
        // off the origin and turned, so a muzzle taken in local space would not match.
        hd::Vec3 muzzle = tf->barrels[0]->transform.Position();
        for (auto& s : TurretShotProbe::shots) EXPECT_EQ(s.obj->transform.Position(), muzzle);
    }
}

// Type 1 fires one shot per barrel, in barrel order, each with its own draw. The spread is added
// to world x before normalizing: a draw of 0.5 bends the downward barrel from (0, -1) to about
// (0.45, -0.89), while the barrel pointing right keeps its direction.
TEST_F(TowerFireTest, OrdinaryShotsAddTheSpreadToTheBarrelUpAxis) {
    Ship();
    TowerFire* tf = Turret(R"("type": 1, "firerate": 0.04, "spread": 0.5)");
    hd::Random expect = world->Rng();
    Frames(4);
    ASSERT_EQ(TurretShotProbe::shots.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        hd::Transform& barrel = tf->barrels[i]->transform;
        hd::Vec3 dir = (barrel.Up() + hd::Vec3{expect.RandomFloat(-0.5f, 0.5f), 0, 0}).Normalized();
        hd::Transform& shot = TurretShotProbe::shots[i].obj->transform;
        EXPECT_EQ(shot.Position(), barrel.Position());
        EXPECT_NEAR(shot.Up().x, dir.x, 1e-5) << i;
        EXPECT_NEAR(shot.Up().y, dir.y, 1e-5) << i;
        // Without clampBullet a shot has no parent, so it does not follow the turret.
        EXPECT_EQ(shot.Parent(), nullptr);
    }
}

TEST_F(TowerFireTest, RandomBarrelDrawsTheBarrelThenTheSpread) {
    Ship();
    TowerFire* tf = Turret(R"("type": 2, "firerate": 0.04, "spread": 0.3)");
    hd::Random expect = world->Rng();
    Frames(10);  // three volleys
    ASSERT_EQ(TurretShotProbe::shots.size(), 3u);
    for (auto& s : TurretShotProbe::shots) {
        // The upper bound of RandomInt is exclusive: 0 or 1 for two barrels. This draw has to come
        // before the spread's, or both values would differ from the turret's.
        hd::Transform& barrel = tf->barrels[static_cast<size_t>(expect.RandomInt(0, 2))]->transform;
        hd::Vec3 dir = (barrel.Up() + hd::Vec3{expect.RandomFloat(-0.3f, 0.3f), 0, 0}).Normalized();
        EXPECT_EQ(s.obj->transform.Position(), barrel.Position());
        EXPECT_NEAR(s.obj->transform.Up().x, dir.x, 1e-5);
        EXPECT_NEAR(s.obj->transform.Up().y, dir.y, 1e-5);
    }
}

// With clampBullet the shot becomes a child of the turret, whichever of these three types fired
// it.
TEST_F(TowerFireTest, ClampedShotsMoveWithTheTurret) {
    Ship();
    for (const char* type : {"1", "2", "3"}) {
        TurretShotProbe::shots.clear();
        TowerFire* tf =
            Turret(std::string(R"("firerate": 0.04, "countShots": 2, "clampBullet": true, "type": )") + type);
        Frames(4);
        ASSERT_FALSE(TurretShotProbe::shots.empty()) << type;
        hd::GameObject* shot = TurretShotProbe::shots[0].obj.Get();
        EXPECT_EQ(shot->transform.Parent(), &tf->Owner()) << type;
        hd::Vec3 before = shot->transform.Position();
        tf->Tf().Translate({3, 0, 0});
        EXPECT_NEAR(shot->transform.Position().x, before.x + 3, 1e-5) << type;
        // The world is kept for the next type, so the old turret must go, or its shots would land
        // in the list too. The frame after it lets the removal take effect.
        world->Destroy(&tf->Owner());
        Frames(1);
    }
}

// Type 4 places the shot at the target plus spread plus offset. Draws of 0.3 and -0.4 would give
// (4.3, -3.4). The turret's 45 degrees turn neither the offset nor the shot.
TEST_F(TowerFireTest, SpawnOnTheTargetWithSpreadAndOffset) {
    Ship({4, -5, 0});
    Turret(R"("type": 4, "firerate": 0.04, "spread": 1, "offset": [0, 2, 0])", {0, 3, 0}, 45);
    hd::Random expect = world->Rng();
    Frames(4);
    ASSERT_EQ(TurretShotProbe::shots.size(), 1u);
    // Two statements fix the order, x before y; as arguments of one call the draws could be
    // evaluated in either order.
    float x = expect.RandomFloat(-1, 1);
    float y = expect.RandomFloat(-1, 1);
    hd::Transform& shot = TurretShotProbe::shots[0].obj->transform;
    EXPECT_NEAR(shot.Position().x, 4 + x, 1e-5);
    EXPECT_NEAR(shot.Position().y, -5 + y + 2, 1e-5);
    EXPECT_FLOAT_EQ(shot.Rotation(), 0);
}

TEST_F(TowerFireTest, ScatterFiresCountShotsFromEveryBarrel) {
    Ship();
    TowerFire* tf = Turret(R"("type": 6, "firerate": 0.04, "countShots": 4, "angleStep": 15)", {}, 20);
    hd::Random expect = world->Rng();
    Frames(4);
    ASSERT_EQ(TurretShotProbe::shots.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        hd::Transform& shot = TurretShotProbe::shots[i].obj->transform;
        // Barrels fire one after the other: shots 0 to 3 leave the first, 4 to 7 the second.
        // Angles spread around the turret's 20 degrees, not around the barrel's direction.
        EXPECT_EQ(shot.Position(), tf->barrels[i / 4]->transform.Position()) << i;
        EXPECT_NEAR(shot.Rotation(), 20 + expect.RandomFloat(-15, 15), 1e-4) << i;
    }
}

TEST_F(TowerFireTest, UnknownTypeLogsAtEveryShot) {
    for (int type : {0, 7}) {
        Fresh();
        Ship();
        Turret(R"("firerate": 0.25, "type": )" + std::to_string(type));
        // A shot falls due each 16 frames, so 70 frames hold four (16, 32, 48, 64) and end before
        // the fifth at 80.
        Frames(70);
        EXPECT_TRUE(TurretShotProbe::shots.empty()) << type;
        EXPECT_EQ(world->Log().Count("Error Enemy fire"), 4) << type;
    }
}

// With isRotate the speed is in radians per second, here a quarter turn. The ship on the right is
// at heading -90, reached after one second. The series of -1 keeps the turret from firing.
TEST_F(TowerFireTest, TurnsTowardTheTargetAtItsRate) {
    Ship({5, 0, 0});
    TowerFire* tf = Turret(R"("type": 1, "series": -1, "isRotate": true, "rotationSpeed": 1.5707964)");
    Frames(32);  // half a second at a quarter turn per second
    EXPECT_NEAR(tf->Tf().Rotation(), -45, 0.5);
    Frames(64);
    EXPECT_NEAR(tf->Tf().Up().x, 1, 1e-5);  // lands on the target and stays
    EXPECT_NEAR(tf->Tf().Up().y, 0, 1e-5);
}

// With endlessRotate the same field is in degrees per second, and no target is needed.
TEST_F(TowerFireTest, EndlessRotationInDegreesPerSecond) {
    TowerFire* tf = Turret(R"("type": 1, "series": -1, "endlessRotate": true, "rotationSpeed": 90)");
    Frames(64);
    EXPECT_NEAR(tf->Tf().Rotation(), 90, 0.01);
}

class TowerFireLaserTest : public TowerFireTest {
protected:
    void SetUp() override {
        TowerFireTest::SetUp();
        // The warm-up piece carries the probe and the beam pieces do not, so ShotTimes() lists one
        // entry per warm-up.
        AddTemplate("test/Pre", R"({"name": "Pre", "components": [{"class": "TurretShotProbe"}]})");
        AddTemplate("test/Piece", R"({"name": "Piece"})");
        tf = SpawnJson(R"({"name": "LaserTurret", "tag": "EnemyTower", "components": [
            {"class": "TowerFire", "type": 5, "targetTag": "Player", "firerate": 3, "timeBetweenSeries": 5,
             "series": 2, "distanceDetection": 10, "_laserScript": "#"},
            {"class": "TowerLaser", "preLaser": "@test/Pre", "startLaser": "@test/Piece",
             "laseObj": "@test/Piece", "endLaser": "@test/Piece", "timeInvokeLaser": 1, "barrelPoint": "#Muzzle"}],
            "children": [{"name": "Muzzle", "rotation": 180}]})")
                 ->GetComponent<TowerFire>();
    }
    // Frame by frame: when attacks began and ended (game time).
    void Run(int frames) {
        // Compares isAttack before and after each frame, so a change is dated to the end of its
        // frame. The lists keep growing over several calls.
        for (int i = 0; i < frames; ++i) {
            bool was = tf->isAttack;
            Frames(1);
            if (tf->isAttack != was) (was ? ends : starts).push_back(world->Time().time);
        }
    }
    TowerFire* tf = nullptr;
    std::vector<double> starts, ends;
};

// For type 5 firerate is the length of an attack and timeBetweenSeries the time from one start to
// the next: 5 to 8, 10 to 13, 15 to 18.
TEST_F(TowerFireLaserTest, InRangeAttacksForItsFirerateEveryTimeBetweenSeries) {
    Ship({0, -6, 0});
    Run(64 * 19);
    ExpectTimes(starts, {5, 10, 15});
    ExpectTimes(ends, {8, 13, 18});
    ExpectTimes(ShotTimes(), {5, 10, 15});  // one warm-up piece per attack
    // Each attack built its beam after the warm-up and took it down at its end.
    TowerLaser* laser = tf->Owner().GetComponent<TowerLaser>();
    EXPECT_EQ(laser->laser, nullptr);
    // The fourth attack starts at 20 s, its beam follows the 1 s warm-up at 21, and it would end
    // at 23.
    Run(64 * 2 + 32);  // t = 21.5: the fourth attack's beam is up
    EXPECT_NE(laser->laser, nullptr);
}

// The wait of 5 s runs out while the ship is 20 units away, beyond the detection distance of 10.
// Coming within 9 units starts the attack on the next frame, with no new wait.
TEST_F(TowerFireLaserTest, OutOfRangeWaitsThenAttacksAtOnce) {
    hd::GameObject* ship = Ship({0, -20, 0});
    Run(64 * 12);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(TurretShotProbe::shots.empty());
    ship->transform.SetPosition({0, -9, 0});
    Run(1);
    ExpectTimes(starts, {12});
}

class TowerFireCryoTest : public TowerFireTest {
protected:
    void SetUp() override {
        TowerFireTest::SetUp();
        Ship();
        tf = Turret(R"("type": 2, "firerate": 1, "series": 0)", {}, 0, R"(["#B0"])");
        // Lets the turret start, so its first countdown is already running when a test slows it.
        Frames(1);
    }
    TowerFire* tf = nullptr;
};

// A fraction of 0.5 doubles firerate for 2 s. The undo comes just after 2 s, but the countdown
// loaded at 1 s was already 2 long, so the next shot still waits until 3.
TEST_F(TowerFireCryoTest, StretchesFromTheNextShotUntilTheDelayedCallUndoesIt) {
    tf->Cryonize(2, 0.5f);
    EXPECT_FLOAT_EQ(tf->firerate, 2);
    Frames(64 * 6);
    EXPECT_FLOAT_EQ(tf->firerate, 1);
    // The countdown already running was left alone: shots at 1, then 2 apart, then 1 apart again.
    ExpectTimes(ShotTimes(), {1, 3, 4, 5, 6});
}

TEST_F(TowerFireCryoTest, SlowingsStackAndEachDelayedCallUndoesOne) {
    tf->Cryonize(2, 0.5f);
    Frames(32);
    tf->Cryonize(2, 0.5f);
    EXPECT_FLOAT_EQ(tf->firerate, 4);
    // Now at 133/64 = 2.08 s. An undo that put back a remembered firerate would give 1 here; it
    // takes off one doubling instead, from 4 to 2.
    Frames(100);  // the first delayed call came at 2 s
    EXPECT_FLOAT_EQ(tf->firerate, 2);
    Frames(32);  // the second at 2.5 s
    EXPECT_FLOAT_EQ(tf->firerate, 1);
}

TEST_F(TowerFireCryoTest, FractionsOutsideTheUnitRangeAreIgnored) {
    // NaN compares false with everything, so it is turned away just by a check that asks for a
    // value inside the range.
    for (float slowing : {1.0f, 3.0f, -0.5f, std::nanf("")}) {
        tf->Cryonize(2, slowing);
        EXPECT_FLOAT_EQ(tf->firerate, 1) << slowing;
        // 150 frames are 2.3 s, past the 2 s delay, so an undo without a matching slowing would
        // show.
        Frames(150);
        EXPECT_FLOAT_EQ(tf->firerate, 1) << slowing;
    }
}

}  // namespace
