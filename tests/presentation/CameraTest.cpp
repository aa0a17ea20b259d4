/*
 * Checks how the camera follows a ship or target and how background layers follow the camera. Each
 * frame the controller covers a share of the way to a goal two units above what it follows, then
 * clamps the result to its limits. The layers take the camera's movement times their own factor.
 * The two fixtures are separate: the parallax tests use a camera without a controller and move it
 * by hand, so its steps are exact.
 */
#include <string>

#include "TestWorld.h"
#include "presentation/CameraController.h"
#include "presentation/CameraObjects.h"

using game::CameraController;

class CameraTest : public TestWorld {
protected:
    hd::GameObject* Camera(const std::string& fields, hd::Vec3 pos = {}) {
        return SpawnJson(R"({"name": "Main Camera", "tag": "MainCamera", "camera": {},
            "components": [{"class": "CameraController", )" +
                             fields + "}]}",
                         pos);
    }
    hd::GameObject* Ship(hd::Vec3 pos) { return SpawnJson(R"({"name": "Ship", "tag": "Player"})", pos); }
    // Limits far beyond the positions used, so that clamping has no part in the result. It goes
    // last in the field list and therefore has no trailing comma.
    static constexpr const char* kWide =
        R"("leftLimit": -100, "rightLimit": 100, "bottomLimit": -100, "upperLimit": 100)";
};

TEST_F(CameraTest, FullDampingLandsOnTheGoalInOneFrame) {
    // The share covered per frame is the damping times the frame time, at most 1. 60 gives exactly
    // 1 at 1/60 s; 500 would give about 8.3 and overshoot far past the ship if it were not capped.
    for (float dumping : {60.0f, 500.0f}) {
        MakeWorld("");
        Ship({3, -1});
        hd::GameObject* cam = Camera(R"("dumping": )" + std::to_string(dumping) + ", " + kWide, {0, 0, -10});
        StepFrames(1);
        // The ship at (3, -1) puts the goal at (3, 1). Depth is not followed, so the camera keeps
        // its own z of -10.
        EXPECT_EQ(cam->transform.Position(), (hd::Vec3{3, 1, -10})) << "dumping " << dumping;
    }
}

TEST_F(CameraTest, PartialDampingCoversItsShareOfTheDistance) {
    Ship({0, 8});
    hd::GameObject* cam = Camera(R"("dumping": 3, )" + std::string(kWide));
    // One frame of 0.1 s at damping 3 covers 0.3 of the way, and the goal is the ship's 8 plus 2,
    // so y goes from 0 to 3.
    StepFrames(1, 0.1);
    EXPECT_NEAR(cam->transform.Position().y, 3, 1e-5);  // 30 % of the way to 10
}

TEST_F(CameraTest, ZeroDampingNeverMovesButIsClamped) {
    Ship({0, 0});
    // The start at (5, -3) lies outside the limits on both axes, so the clamp alone moves it to
    // (1, 0), the nearest allowed point.
    hd::GameObject* cam = Camera(
        R"("dumping": 0, "leftLimit": -1, "rightLimit": 1, "bottomLimit": 0, "upperLimit": 5)", {5, -3});
    StepFrames(30);
    EXPECT_EQ(cam->transform.Position(), (hd::Vec3{1, 0, 0}));
}

TEST_F(CameraTest, SettlesTwoUnitsAboveTheShipInsideTheLimits) {
    hd::GameObject* ship = Ship({0, 0});
    hd::GameObject* cam =
        Camera(R"("dumping": 5, "leftLimit": -1, "rightLimit": 1, "bottomLimit": 0, "upperLimit": 5)");
    StepFrames(300);
    EXPECT_NEAR(cam->transform.Position().x, 0, 1e-4);
    EXPECT_NEAR(cam->transform.Position().y, 2, 1e-4);

    ship->transform.SetPosition({10, 10, 0});  // beyond the right and upper limits
    StepFrames(300);
    // The goal would be (10, 12). Both axes are clamped, which is why exact equality holds here
    // while the unclamped approach above needs a tolerance.
    EXPECT_EQ(cam->transform.Position(), (hd::Vec3{1, 5, 0}));
}

TEST_F(CameraTest, FollowsTheTargetWithoutAShipAndKeepsItUntilItIsGone) {
    // An object with this name is followed while no ship exists, so it has to be there before the
    // camera starts looking.
    hd::GameObject* target = world->CreateObject("target");
    target->transform.SetPosition({2, 0, 0});
    hd::GameObject* cam = Camera(R"("dumping": 1000, )" + std::string(kWide));
    StepFrames(1);
    EXPECT_EQ(cam->transform.Position(), (hd::Vec3{2, 2, 0}));

    Ship({-4, 0});
    StepFrames(2);
    EXPECT_EQ(cam->transform.Position(), (hd::Vec3{2, 2, 0}));  // still on the target
    world->Destroy(target);
    StepFrames(2);
    EXPECT_EQ(cam->transform.Position(), (hd::Vec3{-4, 2, 0}));
    // After the target has gone, the controller finds the ship by its tag and keeps it in
    // `player`.
    EXPECT_EQ(cam->GetComponent<CameraController>()->player, world->FindWithTag("Player"));
}

class ParallaxTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        cam = SpawnJson(R"({"name": "Main Camera", "tag": "MainCamera", "camera": {}})", {0, 0, -10});
    }
    // `share` is the part of the camera's movement the layer repeats; a negative one moves it
    // against the camera.
    hd::GameObject* Layer(float share, hd::Vec3 pos) {
        return SpawnJson(R"({"name": "Stars", "components": [{"class": "CameraObjects", "paralaxSpeed": )" +
                             std::to_string(share) + "}]}",
                         pos);
    }
    hd::GameObject* cam = nullptr;
};

TEST_F(ParallaxTest, LayerRepeatsItsShareOfTheCameraMovement) {
    hd::GameObject* far = Layer(0.5f, {0, 5});
    hd::GameObject* near = Layer(-0.5f, {0, 5});
    // Lets both layers take the camera's present position as their reference before it moves.
    StepFrames(1);
    cam->transform.SetPosition({1, 0, -10});
    StepFrames(1);
    EXPECT_EQ(far->transform.Position(), (hd::Vec3{0.5f, 5, 0}));
    EXPECT_EQ(near->transform.Position(), (hd::Vec3{-0.5f, 5, 0}));
    // Only y changes now. The x offsets of 0.5 and -0.5 stay as they are, so a movement is applied
    // once and not again on later frames.
    cam->transform.SetPosition({1, 1, -10});
    StepFrames(1);
    EXPECT_EQ(far->transform.Position(), (hd::Vec3{0.5f, 5.5f, 0}));
    EXPECT_EQ(near->transform.Position(), (hd::Vec3{-0.5f, 4.5f, 0}));
}

TEST_F(ParallaxTest, MovementsBeforeTheLayerExistsAreNotRepeated) {
    StepFrames(1);
    cam->transform.SetPosition({3, 4, -10});
    StepFrames(1);
    // The camera already stands at (3, 4). Measured from the origin instead of from there, the
    // layer would jump to (1.5, 2) in its first frames.
    hd::GameObject* layer = Layer(0.5f, {0, 0});
    StepFrames(3);
    EXPECT_EQ(layer->transform.Position(), (hd::Vec3{0, 0, 0}));
    cam->transform.SetPosition({5, 4, -10});
    StepFrames(1);
    // From x = 3 to 5 the camera moves 2, and half of that is 1.
    EXPECT_EQ(layer->transform.Position(), (hd::Vec3{1, 0, 0}));
}
