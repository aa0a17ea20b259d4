/*
 * Predicts the random start of an AIMoveDown and checks the component against it. Replay works on
 * a copy of the world's generator, so predicting uses up none of the world's own draws. It has to
 * be called before Drifter spawns the object, because creation already makes the first draw. The
 * tests then run the start step, compare speed, direction and spin with the prediction, and step
 * on to see the motion follow from them.
 */
#include <string>

#include "TestWorld.h"
#include "core/Random.h"
#include "enemies/AIMoveDown.h"

using game::AIMoveDown;
using hd::Vec3;

namespace {

class AIMoveDownTest : public TestWorld {
protected:
    AIMoveDown* Drifter(const std::string& fields, Vec3 pos = {}) {
        hd::GameObject* go =
            SpawnJson(R"({"name": "Rock", "components": [{"class": "AIMoveDown", )" + fields + "}]}", pos);
        return go->GetComponent<AIMoveDown>();
    }
};

// The draws, in order: start rotation at creation; speed, sideways share, [vertical share], spin at start.
struct Draws {
    int z;
    float speed, rx, ry, spin;
};
Draws Replay(hd::Random rng, bool randomDirection, float minSpeed, float maxSpeed, float spinRange) {
    Draws d{};
    d.z = rng.RandomInt(0, 360);
    d.speed = rng.RandomFloat(minSpeed, maxSpeed);
    d.rx = rng.RandomFloat(-1, 1);
    // Without randomDirection nothing is drawn here, so the spin is the fourth draw instead of the
    // fifth. This share is already multiplied by the speed, while rx is left for the tests to
    // scale.
    d.ry = randomDirection ? rng.RandomFloat(-1, 1) * d.speed : -d.speed;
    d.spin = rng.RandomFloat(-spinRange, spinRange);
    return d;
}

TEST_F(AIMoveDownTest, NonRandomDrifterStillDriftsSideways) {
    Draws d = Replay(world->Rng(), false, 1, 3, 40);
    AIMoveDown* m = Drifter(R"("minSpeed": 1, "maxSpeed": 3, "speedRotate": 40)", {0, 6});
    StepFrames(1);
    EXPECT_EQ(m->speed, d.speed);
    EXPECT_EQ(m->direction, (Vec3{d.rx * d.speed, -d.speed, 0}));
    EXPECT_NE(m->direction.x, 0);
    EXPECT_EQ(m->speedRotate, d.spin);
    EXPECT_EQ(m->Tf().LocalRotation(), 0);  // the creation draw is made but not applied

    Vec3 p = m->Position();
    StepFrames(60);
    // Sixty frames make one second, so the distance covered equals the direction vector itself.
    EXPECT_NEAR(m->Position().x, p.x + m->direction.x, 1e-4f);
    EXPECT_NEAR(m->Position().y, p.y - d.speed, 1e-4f);
    EXPECT_EQ(m->Tf().LocalRotation(), 0);
}

TEST_F(AIMoveDownTest, RandomDirectionDrawsTheVerticalShareAfterTheSidewaysOne) {
    Draws d = Replay(world->Rng(), true, 2, 2, 0);
    AIMoveDown* m = Drifter(R"("minSpeed": 2, "maxSpeed": 2, "randomDirection": true)");
    StepFrames(1);
    // With both limits at 2 the speed is known but still takes its draw. Shares of 0.5 and -0.25
    // would give a direction of {1, -0.5, 0}.
    EXPECT_EQ(m->direction, (Vec3{d.rx * 2, d.ry, 0}));
}

TEST_F(AIMoveDownTest, StartRotationFacingAndSpin) {
    Draws d = Replay(world->Rng(), false, 1, 1, 90);
    AIMoveDown* m = Drifter(R"("minSpeed": 1, "maxSpeed": 1, "speedRotate": 90, "randomStartRotate": true)");
    EXPECT_EQ(m->Tf().LocalRotation(), static_cast<float>(d.z));  // applied in the creation step
    StepFrames(1);
    world->Destroy(&m->Owner());

    // The first drifter has moved the world's generator on, so the prediction is taken afresh
    // before the second is spawned.
    d = Replay(world->Rng(), false, 1, 1, 90);
    m = Drifter(
        R"("minSpeed": 1, "maxSpeed": 1, "speedRotate": 90, "turnToDirection": true, "endlessRotate": true)");
    // The facing has to be read before a frame runs, since endlessRotate would turn the nose away
    // from the direction of travel.
    StepPhysics(1);  // start step only
    Vec3 up = m->Tf().Up();
    Vec3 along = m->direction.Normalized();
    EXPECT_NEAR(up.x, along.x, 1e-5f);
    EXPECT_NEAR(up.y, along.y, 1e-5f);
    float r = m->Tf().LocalRotation();
    StepFrames(60);
    EXPECT_NEAR(m->Tf().LocalRotation() - r, d.spin, 1e-3f);
}

}  // namespace
