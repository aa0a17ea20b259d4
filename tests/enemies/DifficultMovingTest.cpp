/*
 * Checks how DifficultMoving approaches, orbits and follows a ship or picks random points. The
 * component takes its speed from an AIMoveStepsDown on the same object, so Mover builds both
 * together. That neighbour has typeMove 0 and does not move the object, which leaves the motion
 * seen here to DifficultMoving. Long timeRotate values keep its timer out of the tests that are
 * not about it.
 */
#include <cmath>
#include <string>

#include "TestWorld.h"
#include "core/Random.h"
#include "enemies/AIMoveStepsDown.h"
#include "enemies/DifficultMoving.h"

using game::AIMoveStepsDown;
using game::DifficultMoving;
using hd::GameObject;
using hd::Vec3;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class DifficultMovingTest : public TestWorld {
protected:
    // A type-0 AIMoveStepsDown supplies the speed; `fields` are the DifficultMoving's.
    DifficultMoving* Mover(const std::string& fields, float speed, Vec3 pos) {
        GameObject* go = SpawnJson(R"({"name": "Hunter", "components": [
            {"class": "AIMoveStepsDown", "typeMove": 0, "slowingPS": "#SlowPS", "speed": )" +
                                       std::to_string(speed) + R"(},
            {"class": "DifficultMoving", )" +
                                       fields + R"(}],
            "children": [{"name": "SlowPS", "particles": {"startLifetime": 0, "startSize": 0}}]})",
                                   pos);
        return go->GetComponent<DifficultMoving>();
    }
    GameObject* Ship(Vec3 pos) { return SpawnJson(R"({"name": "Ship", "tag": "Player"})", pos); }
    // Degrees counterclockwise from the x axis, between -180 and 180. Differences are only
    // meaningful while the angle does not pass the half turn.
    static float Bearing(Vec3 from, Vec3 to) {
        return std::atan2(to.y - from.y, to.x - from.x) * hd::kRad2Deg;
    }
};

TEST_F(DifficultMovingTest, OrbitsTheShipOnceCloseAndApproachesAgainWhenItLeaves) {
    GameObject* ship = Ship({0, 0});
    DifficultMoving* m = Mover(
        R"("typeMove": 3, "offsetDistance": 2, "setSpeedRotation": 15, "timeRotate": 1000, "move": true)", 2,
        {0, 10});
    StepFrames(60);
    EXPECT_NEAR(m->Position().y, 8, 1e-3f);  // straight at the mover's speed
    EXPECT_EQ(m->Position().x, 0);
    EXPECT_TRUE(m->move);

    // The way from 10 to 2 takes 4 s at speed 2, and about 5.2 s have now passed, so the orbit has
    // been running for roughly a second.
    StepFrames(4 * 60 + 10);
    float d = hd::Distance(m->Position(), {0, 0});
    EXPECT_LE(d, 2);
    // The switch comes on the first frame at or inside 2 units, so the overshoot is at most one
    // frame's travel, 2/60 or about 0.033.
    EXPECT_GT(d, 2 - 2 * kDt - 1e-4f);
    EXPECT_TRUE(m->rotate);
    EXPECT_FALSE(m->move);
    EXPECT_EQ(m->speedRotation, 30);

    float bearing = Bearing({0, 0}, m->Position());
    float spin = m->Tf().LocalRotation();
    StepFrames(60);
    // The orbit began at 90 degrees and has reached about 125. Another 30 stays below 180, so the
    // bearings can be subtracted directly.
    EXPECT_NEAR(Bearing({0, 0}, m->Position()) - bearing, 30, 1e-2f);  // 15 x speed 2 degrees per second
    EXPECT_NEAR(m->Tf().LocalRotation() - spin, 30, 1e-2f);
    EXPECT_NEAR(hd::Distance(m->Position(), {0, 0}), d, 1e-4f);

    ship->transform.SetPosition({0, -10});
    StepFrames(2);
    EXPECT_TRUE(m->move);
    EXPECT_FALSE(m->rotate);
    d = hd::Distance(m->Position(), {0, -10});
    StepFrames(30);
    // Thirty frames at 2 units a second close the distance by 1.
    EXPECT_NEAR(hd::Distance(m->Position(), {0, -10}), d - 1, 1e-3f);
}

struct OffsetCase {
    bool noLerp;
    float yAfterOneSecond;
};

class FollowAtOffset : public DifficultMovingTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(FollowAtOffset, FollowsTheShipAndStopsWhenItIsGone) {
    const OffsetCase& c = GetParam();
    GameObject* ship = Ship({1, -3});
    DifficultMoving* m =
        Mover(std::string(R"("typeMove": 1, "offset": [0, 2], "timeRotate": 1000, "noLerp": )") +
                  (c.noLerp ? "true" : "false"),
              1, {1, 5});
    // The goal is {1, -1}, 6 units below the start. At constant speed one second leads from 5 to
    // 4; with easing about 36 percent of the 6 units remains, near 1.19.
    StepFrames(60);
    EXPECT_NEAR(m->Position().y, c.yAfterOneSecond, 1e-3f);
    EXPECT_NEAR(m->Position().x, 1, 1e-5f);
    EXPECT_FALSE(m->move);  // type 1 keeps its editor flags
    EXPECT_FALSE(m->rotate);

    StepFrames(20 * 60);
    EXPECT_NEAR(m->Position().y, -1, 1e-3f);

    world->Destroy(ship);
    // One frame for the follower to notice the loss; from then on its position must not change at
    // all.
    StepFrames(1);
    Vec3 p = m->Position();
    StepFrames(60);
    EXPECT_EQ(m->Position(), p);
}

INSTANTIATE_TEST_SUITE_P(DifficultMoving, FollowAtOffset,
                         ::testing::Values(OffsetCase{true, 4.0f},  // one unit per second
                                           OffsetCase{false, -1 + 6 * std::pow(1 - kDt, 60.0f)}));

TEST_F(DifficultMovingTest, RandomPointIsRedrawnEveryTimeRotate) {
    hd::Random rng = world->Rng();
    DifficultMoving* m =
        Mover(R"("typeMove": 4, "offsetDistance": 1, "timeRotate": 1.5, "move": true)", 1, {0, 0});
    StepPhysics(1);
    float x = rng.RandomFloat(-8, 8);
    float y = rng.RandomFloat(-1, 4);
    EXPECT_EQ(m->movePoint, (Vec3{x, y}));
    EXPECT_EQ(m->timerRotation, 1.5f);
    // 80 frames are about 1.33 s, short of the 1.5 s interval. The next 20 pass it once and stay
    // far from a second redraw at 3 s.
    StepFrames(80);
    EXPECT_EQ(m->movePoint, (Vec3{x, y}));
    StepFrames(20);
    x = rng.RandomFloat(-8, 8);
    y = rng.RandomFloat(-1, 4);
    EXPECT_EQ(m->movePoint, (Vec3{x, y}));
}

TEST_F(DifficultMovingTest, CryoSlowingOfItsStepsMoverReachesIt) {
    Ship({0, -20});
    DifficultMoving* m =
        Mover(R"("typeMove": 3, "offsetDistance": 1, "timeRotate": 1000, "move": true)", 10, {0, 0});
    StepFrames(1);
    EXPECT_EQ(m->speed, 10);
    m->Owner().GetComponent<AIMoveStepsDown>()->Cryonize(2, 0.7f);
    float y = m->Position().y;
    StepFrames(1);
    // The speed is taken over again after the start: 10 x (1 - 0.7) = 3 arrives by the next frame,
    // which then moves 3/60 = 0.05 units. The ship is far enough off that no orbit begins.
    EXPECT_NEAR(m->speed, 3, 1e-5f);
    EXPECT_NEAR(m->Position().y, y - 3 * kDt, 1e-5f);
}

}  // namespace
