/*
 * Drives AIMoveStepsDown through its typeMove values 0 to 7 and checks where it picks its next
 * point, how it eases there and when it renews the point. Mover spawns the component from JSON,
 * and the tests step the world and read its public fields. StepPhysics(1) runs the start step
 * alone, so the first point can be seen before a frame changes it. Where points are random, a copy
 * of the world's generator taken before the spawn repeats the same draws in the same order. The
 * later tests cover slow motion and the slowing done by Cryonize.
 */
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Orientation.h"
#include "core/Random.h"
#include "enemies/AIMoveStepsDown.h"
#include "engine/render/ParticleEmitter.h"

using game::AIMoveStepsDown;
using hd::GameObject;
using hd::Vec3;

namespace {

// The length of a default frame, used to work out expected positions; with speed 1 it is also the
// share of the remaining way covered in one frame.
constexpr float kDt = 1.0f / 60.0f;

// Unsigned angle in radians. The clamp matters because rounding can push the dot product of two
// unit vectors just past 1, where acos returns NaN.
float AngleBetween(Vec3 a, Vec3 b) {
    return std::acos(hd::Clamp(hd::Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f));
}

class AIMoveStepsDownTest : public TestWorld {
protected:
    // A mover with its slowing emitter child; `fields` are extra JSON members of the component.
    AIMoveStepsDown* Mover(const std::string& fields, Vec3 pos = {}) {
        // The extra fields get their leading comma only when there are some, or the JSON would be
        // malformed. The emitter starts with lifetime and size 0, so the slowing tests can see it
        // being switched on and off again.
        std::string json = R"({"name": "Drone", "tag": "Enemy",
            "components": [{"class": "AIMoveStepsDown", "slowingPS": "#SlowPS")" +
                           (fields.empty() ? "" : ", " + fields) + R"(}],
            "children": [{"name": "SlowPS", "particles": {"startLifetime": 0, "startSize": 0}}]})";
        GameObject* go = SpawnJson(json, pos);
        return go->GetComponent<AIMoveStepsDown>();
    }
    GameObject* Ship(Vec3 pos) {
        GameObject* go = SpawnJson(R"({"name": "Ship", "tag": "Player"})", pos);
        // Set again after the spawn, so the object carries exactly this name whatever the spawn
        // made of it.
        go->SetName("Ship");
        return go;
    }
    GameObject* PanelController() {
        GameObject* go = SpawnJson(R"({"name": "PanelController"})");
        go->SetName("PanelController");
        return go;
    }
    static hd::ParticleEmitter* Emitter(AIMoveStepsDown* m) {
        return m->Owner().FindChild("SlowPS")->GetComponent<hd::ParticleEmitter>();
    }
    // Runs frames and returns every destination the mover switched to, with the game time.
    struct Renewal {
        double time;
        Vec3 point;
    };
    // Compares the point after each frame with the one before. The point already set when watching
    // begins is not reported, so tests that need it must read it first.
    std::vector<Renewal> WatchDestinations(AIMoveStepsDown* m, int frames) {
        std::vector<Renewal> out;
        Vec3 last = m->movePoint;
        for (int i = 0; i < frames; ++i) {
            StepFrames(1);
            if (!(m->movePoint == last)) out.push_back({world->Time().time, m->movePoint});
            last = m->movePoint;
        }
        return out;
    }
};

TEST_F(AIMoveStepsDownTest, TypeZeroTurnsTowardThePlayerPerSecondButStaysPut) {
    Ship({5, 0});
    AIMoveStepsDown* m = Mover(R"("typeMove": 0, "speed": 4, "rotateToPlayer": true, "rotationSpeed": 1)");
    // The ship lies a quarter turn from the nose, about 1.571 radians. After 30 frames 0.5 of it
    // is done; the next two seconds are more than enough for the rest, and the turn has to stop
    // there.
    StepFrames(30);  // half a second at one radian per second
    EXPECT_EQ(m->Position(), (Vec3{0, 0}));
    EXPECT_NEAR(AngleBetween(m->Tf().Down(), {0, -1}), 0.5f, 1e-3f);
    StepFrames(120);
    EXPECT_NEAR(m->Tf().Down().x, 1.0f, 1e-4f);
    EXPECT_EQ(m->Position(), (Vec3{0, 0}));
}

// The angle is the same 0.1 radians for a frame of 1/60 s and one of 1/20 s. A quarter turn takes
// 16 frames, so the 21 run here complete it at either length.
TEST_F(AIMoveStepsDownTest, RotateDirectionTurnsByItsRatePerFrameWhateverTheDelta) {
    for (double dt : {1.0 / 60.0, 1.0 / 20.0}) {
        SCOPED_TRACE(dt);
        AIMoveStepsDown* m = Mover(R"("typeMove": 0, "rotateDirection": true, "rotationSpeed": 0.1)", {0, 3});
        m->movePoint = {-4, 3};  // a quarter turn from the nose (0, -1)
        StepFrames(1, dt);
        EXPECT_NEAR(AngleBetween(m->Tf().Down(), {0, -1}), 0.1f, 1e-4f);
        EXPECT_NEAR(m->Tf().Down().Length(), 1.0f, 1e-5f);
        StepFrames(20, dt);
        EXPECT_NEAR(m->Tf().Down().x, -1.0f, 1e-4f);
        world->Destroy(&m->Owner());
    }
}

// The target is looked up again while the mover lives: a ship that appears later replaces the
// panel, and its loss brings the panel back. trueTarget tells which of the two is held.
TEST_F(AIMoveStepsDownTest, FallsBackToThePanelControllerAndReturnsToTheShip) {
    GameObject* panel = PanelController();
    AIMoveStepsDown* m = Mover(R"("typeMove": 0)");
    StepFrames(1);
    EXPECT_EQ(m->player, panel);
    EXPECT_FALSE(m->trueTarget);

    GameObject* ship = Ship({1, 1});
    StepFrames(1);
    EXPECT_EQ(m->player, ship);
    EXPECT_TRUE(m->trueTarget);

    world->Destroy(ship);
    StepFrames(2);
    EXPECT_EQ(m->player, panel);
    EXPECT_FALSE(m->trueTarget);
}

TEST_F(AIMoveStepsDownTest, VerticalMoverStepsDownEveryPauseDuration) {
    AIMoveStepsDown* m = Mover(R"("typeMove": 2, "speed": 1, "pauseDuration": 2, "stepPosY": 1)", {0, 5});
    StepPhysics(1);  // start step only
    EXPECT_EQ(m->movePoint, (Vec3{0, 4}));

    std::vector<Renewal> r;
    // Seven seconds hold renewals at about 0, 2, 4 and 6 s, and end well before the next one at 8.
    for (int i = 0; i < 7 * 60; ++i) {
        Vec3 before = m->Position();
        Vec3 last = m->movePoint;
        StepFrames(1);
        if (!(m->movePoint == last)) {
            r.push_back({world->Time().time, m->movePoint});
            // One step below where the mover stood when the point was renewed (before its drift).
            float eased = before.y + (last.y - before.y) * kDt;
            // For the first renewal the mover stands at 5 with its point at 4. It eases to about
            // 4.983, so the new point is about 3.983.
            EXPECT_NEAR(m->movePoint.y, eased - 1, 1e-4f);
            EXPECT_EQ(m->movePoint.x, 0);
        }
    }
    // The countdown starts at 0: the first renewal comes after one frame, then every 2 s.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(r[0].time, kDt, 1e-6);
    for (size_t i = 1; i < r.size(); ++i) {
        // The countdown can run out only on a frame, so a gap may be up to one frame longer than
        // the pause but not shorter.
        EXPECT_GE(r[i].time - r[i - 1].time, 2.0 - 1e-4);
        EXPECT_LE(r[i].time - r[i - 1].time, 2.0 + kDt + 1e-4);
    }
}

TEST_F(AIMoveStepsDownTest, DownwardDriftIsAFifthOfTheSpeedPerSecond) {
    for (float speed : {1.0f, 2.5f}) {
        SCOPED_TRACE(speed);
        // With no step the point is where the mover stands, so the first frame is drift alone.
        AIMoveStepsDown* m = Mover(
            R"("typeMove": 2, "pauseDuration": 2, "stepPosY": 0, "speed": )" + std::to_string(speed), {0, 5});
        StepFrames(1);
        // At speed 1 the drift is 0.2 / 60, about 0.0033 units in this frame; at 2.5 it is about
        // 0.0083.
        EXPECT_NEAR(m->Position().y, 5 - 0.2f * speed * kDt, 1e-6f);
        world->Destroy(&m->Owner());
    }
}

TEST_F(AIMoveStepsDownTest, SinglePointMoverSettlesAFifthOfAUnitBelowItsPoint) {
    AIMoveStepsDown* m = Mover(R"("typeMove": 1, "speed": 2, "pauseDuration": 1, "stepPosY": 1)", {0, 5});
    StepFrames(20 * 60);
    EXPECT_EQ(m->movePoint, (Vec3{0, 4}));
    // Easing up and drifting down cancel where the gap times the speed equals 0.2 times the speed.
    // The gap is therefore 0.2 at any speed: 4 - 0.2 = 3.8.
    EXPECT_NEAR(m->Position().y, 3.8f, 1e-3f);
    EXPECT_NEAR(m->Position().x, 0, 1e-6f);
}

TEST_F(AIMoveStepsDownTest, HorizontalMoverDrawsItsSidewaysOffsets) {
    // The copy must be taken before the spawn. The mover's first sideways offset is then also the
    // first number this generator gives.
    hd::Random rng = world->Rng();
    AIMoveStepsDown* m =
        Mover(R"("typeMove": 3, "speed": 1, "pauseDuration": 1, "stepPosY": 0.5, "stepCoordX": 2)", {0, 6});
    StepPhysics(1);
    EXPECT_EQ(m->movePoint.x, rng.RandomFloat(-2, 2));
    EXPECT_NEAR(m->movePoint.y, 5.5f, 1e-6f);
    // The extra half second leaves room for renewals that come a frame late, yet stops short of
    // the one due at 4 s.
    std::vector<Renewal> r = WatchDestinations(m, 3 * 60 + 30);
    ASSERT_EQ(r.size(), 4u);  // after one frame, then at 1, 2 and 3 s
    // One draw per renewal, in order. A draw too many or too few in the mover would put the later
    // comparisons out of step as well.
    for (const Renewal& n : r) EXPECT_EQ(n.point.x, rng.RandomFloat(-2, 2));
}

TEST_F(AIMoveStepsDownTest, RandomMoverPicksPointsInItsBand) {
    hd::Random rng = world->Rng();
    AIMoveStepsDown* m = Mover(
        R"("typeMove": 4, "speed": 1, "pauseDuration": 0.5, "stepCoordX": 3, "borderDown": -2, "borderUp": 4)",
        {0, 8});
    StepPhysics(1);
    Renewal first{0, m->movePoint};  // the start step's point
    std::vector<Renewal> r = WatchDestinations(m, 10 * 60);
    // The start point used the first two draws, so it has to go in front before the points are
    // compared with the generator.
    r.insert(r.begin(), first);
    ASSERT_GE(r.size(), 20u);
    for (const Renewal& n : r) {
        float x = rng.RandomFloat(-3, 3);  // x is drawn before y
        float y = rng.RandomFloat(-2, 4);
        EXPECT_EQ(n.point, (Vec3{x, y}));
        EXPECT_LE(std::abs(n.point.x), 3);
        EXPECT_GE(n.point.y, -2);
        EXPECT_LE(n.point.y, 4);
    }
}

struct KeepDistanceCase {
    // Mind the direction of the names: the approach ends at minDistance and the retreat ends at
    // maxDistance. In the first case 3 and 2 leave a band between them where the mover rests.
    float minDistance, maxDistance;
    float approachLow, approachHigh;  // where the approach ends
    float retreatLow, retreatHigh;    // where backing away from a ship 1 unit off ends
};

class KeepDistance : public AIMoveStepsDownTest, public ::testing::WithParamInterface<KeepDistanceCase> {};

TEST_P(KeepDistance, ApproachesStopsAndBacksAway) {
    const KeepDistanceCase& c = GetParam();
    GameObject* ship = Ship({0, 0});
    AIMoveStepsDown* m = Mover(R"("typeMove": 5, "speed": 1, "pauseDuration": 1, "minDistanceToPlayer": )" +
                                   std::to_string(c.minDistance) + R"(, "maxDistanceToPlayer": )" +
                                   std::to_string(c.maxDistance),
                               {0, 10});
    float d = 10;
    for (int i = 0; i < 60; ++i) {
        StepFrames(1);
        float now = hd::Distance(m->Position(), ship->transform.Position());
        // During the first second, coming from 10 units, the mover must get strictly closer in
        // every frame; standing still for one frame fails.
        EXPECT_LT(now, d);
        d = now;
    }
    StepFrames(30 * 60);
    d = hd::Distance(m->Position(), ship->transform.Position());
    EXPECT_GE(d, c.approachLow);
    EXPECT_LE(d, c.approachHigh);
    EXPECT_EQ(m->Position().x, 0);  // no drift, no sideways motion

    // One unit away is nearer than either case allows, so the mover has to back off until it
    // reaches the retreat range.
    ship->transform.SetPosition(m->Position() + Vec3{0, -1});
    StepFrames(30 * 60);
    d = hd::Distance(m->Position(), ship->transform.Position());
    EXPECT_GE(d, c.retreatLow);
    EXPECT_LE(d, c.retreatHigh);
}

INSTANTIATE_TEST_SUITE_P(
    AIMoveStepsDown, KeepDistance,
    ::testing::Values(
        // Stops between 2 and 3 units: the approach ends just inside 3, backing away just past 2.
        KeepDistanceCase{3, 2, 2.9f, 3.0f, 2.0f, 2.1f},
        // Both at 3: it hovers at 3 whichever side it comes from.
        KeepDistanceCase{3, 3, 2.85f, 3.15f, 2.85f, 3.15f}));

// Half a minute is watched against a pause of 100 s. Points are drawn along the line y = 3, so
// only x varies between renewals.
TEST_F(AIMoveStepsDownTest, LineMoverKeepsToBorderUpWithoutDrift) {
    AIMoveStepsDown* m =
        Mover(R"("typeMove": 6, "speed": 2, "pauseDuration": 100, "stepCoordX": 2, "borderUp": 3)", {0, 7});
    StepPhysics(1);
    EXPECT_EQ(m->movePoint.y, 3);
    std::vector<Renewal> r = WatchDestinations(m, 30 * 60);
    // Far shorter than the pause: only reaching the point exactly renews it, which needs no drift.
    ASSERT_GE(r.size(), 2u);
    for (const Renewal& n : r) {
        EXPECT_EQ(n.point.y, 3);
        EXPECT_LE(std::abs(n.point.x), 2);
    }
}

TEST_F(AIMoveStepsDownTest, SphericalMoverLeavesPointOneAfterOneFrame) {
    hd::Random rng = world->Rng();
    AIMoveStepsDown* m = Mover(R"("typeMove": 7, "speed": 1, "pauseDuration": 0.5, "pointOne": [4, 4],
                                  "stepCoordX": 2, "borderDown": 0, "borderUp": 5)",
                               {0, 8});
    StepPhysics(1);
    EXPECT_EQ(m->movePoint, (Vec3{4, 4}));
    StepFrames(1);
    // Speed 1 for one frame gives a share of 1/60 of the arc between the two points, not of the
    // straight line.
    Vec3 expected = hd::Slerp({0, 8}, {4, 4}, kDt);
    EXPECT_NEAR(m->Position().x, expected.x, 1e-5f);
    EXPECT_NEAR(m->Position().y, expected.y, 1e-5f);
    // pointOne comes from the JSON and costs no draw, so the generator's first two numbers belong
    // to the point that follows it.
    float x = rng.RandomFloat(-2, 2);
    float y = rng.RandomFloat(0, 5);
    EXPECT_EQ(m->movePoint, (Vec3{x, y}));
    // Its countdown never runs: the point stays until the mover sits on it.
    StepFrames(2 * 60);
    EXPECT_EQ(m->movePoint, (Vec3{x, y}));
}

TEST_F(AIMoveStepsDownTest, ImmuneToTimeStopEasesAtFullSpeedInSlowMotionAndNotAtAll) {
    // stepCoordX 0 keeps the line's point at the origin.
    const std::string fields =
        R"("typeMove": 6, "speed": 1, "pauseDuration": 100, "stepCoordX": 0, "borderUp": 0)";
    AIMoveStepsDown* immune = Mover(fields + R"(, "immuneTimeStop": true)", {0, 5});
    AIMoveStepsDown* plain = Mover(fields, {0, 5});
    StepFrames(1);
    // Taken after one normal frame, once both movers have started, so the stopped and slowed
    // phases are measured from settled positions.
    Vec3 i0 = immune->Position(), p0 = plain->Position();

    world->Time().scale = 0;
    StepFrames(60);
    EXPECT_EQ(immune->Position(), i0);
    EXPECT_EQ(plain->Position(), p0);

    world->Time().scale = 0.1f;
    StepFrames(60);
    // Each frame leaves 1 - 1/60 of the way for the immune mover and 1 - 1/600 for the plain one.
    // After 60 frames about 36 percent of the distance remains for the first and 90 percent for
    // the second.
    EXPECT_NEAR(immune->Position().y, i0.y * std::pow(1 - kDt, 60.0f), 1e-3f);
    EXPECT_NEAR(plain->Position().y, p0.y * std::pow(1 - kDt * 0.1f, 60.0f), 1e-3f);
}

struct CryoCase {
    const char* name;
    bool secondCall;  // Cryonize(1, 0.7) one second into the first
};

class Cryo : public AIMoveStepsDownTest, public ::testing::WithParamInterface<CryoCase> {};

TEST_P(Cryo, SlowsForTheLongestDurationThenRestores) {
    AIMoveStepsDown* m = Mover(R"("typeMove": 0, "speed": 10, "rotationSpeed": 2)");
    StepFrames(1);
    m->Cryonize(3, 0.7f);
    // The amount is the share taken away: 10 x (1 - 0.7) = 3, and the rotation speed goes from 2
    // to 0.6 in the same way.
    EXPECT_NEAR(m->speed, 3, 1e-5f);
    EXPECT_NEAR(m->rotationSpeed, 0.6f, 1e-6f);
    EXPECT_EQ(Emitter(m)->startLifetime, 1);
    EXPECT_EQ(Emitter(m)->startSize, 0.35f);

    StepFrames(60);
    // The second call alone would end 2 s in, a second before the first one does. The checks at
    // 2.9 s and 3.1 s therefore show that the longer slowing decides, in both cases.
    if (GetParam().secondCall) {
        m->Cryonize(1, 0.7f);
        EXPECT_NEAR(m->speed, 3, 1e-5f);  // no further slowing while one is active
    }
    StepFrames(114);  // 2.9 s in
    EXPECT_NEAR(m->speed, 3, 1e-5f);
    EXPECT_GT(m->slowing, 0);

    StepFrames(12);  // 3.1 s in
    // The original value has to come back, not the slowed one scaled up by some other factor, or
    // repeated slowings would shift the speed.
    EXPECT_NEAR(m->speed, 10, 1e-5f);
    EXPECT_NEAR(m->rotationSpeed, 2, 1e-6f);
    EXPECT_EQ(m->slowing, 0);
    EXPECT_EQ(Emitter(m)->startLifetime, 0);
    EXPECT_EQ(Emitter(m)->startSize, 0);

    m->Cryonize(1, 0.7f);  // a later slowing starts a new cycle
    EXPECT_NEAR(m->speed, 3, 1e-5f);
}

// The last argument supplies the suffix of each test's name. GoogleTest accepts only letters,
// digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(AIMoveStepsDown, Cryo,
                         ::testing::Values(CryoCase{"single", false}, CryoCase{"twice", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The call has to leave no trace at all: speed, slowing and both emitter values stay as they were,
// so no effect is shown for a slowing that did not happen.
TEST_F(AIMoveStepsDownTest, ImmuneToSlowingKeepsItsSpeedAndShowsNothing) {
    AIMoveStepsDown* m = Mover(R"("typeMove": 0, "speed": 10, "immuniteSlowing": true)");
    StepFrames(1);
    m->Cryonize(3, 0.7f);
    EXPECT_EQ(m->speed, 10);
    EXPECT_EQ(m->slowing, 0);
    EXPECT_EQ(Emitter(m)->startLifetime, 0);
    EXPECT_EQ(Emitter(m)->startSize, 0);
}

}  // namespace
