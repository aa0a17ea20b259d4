/*
 * Feeds scripted touches to the level's control rig and checks where the target and the ship end
 * up, how fast time runs and whether the trail shows. The controller turns finger movement into
 * target movement and holds it inside the borders, and the ship then copies the target's position.
 * Build must run before a test uses target, controller or player, and again after Fresh, which
 * replaces the world they belong to. Settings that are read at start are stored before Build. The
 * last test covers a simpler controller that puts its object straight under a single touch.
 */
#include <string>

#include "TestWorld.h"
#include "engine/render/ParticleEmitter.h"
#include "presentation/AudioManager.h"
#include "ship/Player.h"
#include "ship/PlayerController.h"
#include "ship/TargetController.h"
#include "state/GameProcesses.h"

using game::GameProcesses;
using game::Player;
using game::TargetController;

// The level's control rig: the full-screen "Panel" with its controller, the "target" point at the
// origin and the ship with its cryo emitter, hyper-oxide object and slow-motion trail.
class DragControlTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Settings();
    }
    // A fresh world and store with the first-start settings.
    void Fresh() {
        MakeWorld("");
        Settings();
    }
    void Settings() {
        store->SetFloat("Sensivity", 1);
        store->SetInt("SoundSlowing", 1);
    }
    // The borders text is pasted into the TargetController's JSON after a comma, so it must not be
    // empty. It can carry other members too, such as typeControlCommon.
    void Build(const std::string& borders = R"("BorderUp": 8, "BorderDown": -8, "BorderLeft": -5,
                                                "BorderRight": 5)") {
        target = world->CreateObject("target");
        hd::GameObject* canvas = SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [
            {"name": "Panel", "rect": {"size": [1080, 1920]},
             "components": [{"class": "TargetController", )" +
                                           borders + "}]}]}");
        canvas->SetName("Canvas");
        controller = canvas->FindChild("Panel")->GetComponent<TargetController>();
        // The # references name the ship's own children. Both emitters start with a lifetime of 0
        // and the hyper-oxide object starts inactive, so a test can tell when an effect is
        // switched on.
        hd::GameObject* ship =
            SpawnJson(R"({"name": "Ship", "tag": "Player", "components": [{"class": "Player",
            "slowingPS": "#Slow", "hyperOxidePS": "#Hyper", "timeTrail": "#Trail"}],
            "children": [{"name": "Slow", "particles": {"startLifetime": 0}},
                         {"name": "Hyper", "active": false},
                         {"name": "Trail", "particles": {"startLifetime": 0}}]})");
        player = ship->GetComponent<Player>();
        StepFrames(1);  // start steps and the first sensitivity update
    }
    // Sets the instance by hand on an inactive object. It is called after Build, so a controller
    // that is already running has to take notice of it.
    GameProcesses* RunState() {
        hd::GameObject* go = world->CreateObject("RunState");
        go->SetActive(false);
        GameProcesses* gp = go->AddComponent<GameProcesses>();
        GameProcesses::instance = gp;
        return gp;
    }
    // Presses mid-screen, moves by `step` window pixels in each of `frames` frames, lifts.
    void Drag(hd::Vec2 step, int frames = 10) {
        input.Drag({270, 480}, step, frames);
        // One frame for the press, one for each step and one for the lift.
        StepFrames(frames + 2);
    }
    // Presses and starts dragging without lifting the finger.
    void Touch() {
        input.Press({270, 480});
        input.Hold({270, 470}, 1);
        StepFrames(2);
    }
    hd::Vec3 TargetPos() const { return target->transform.Position(); }
    float TrailLifetime() const { return player->timeTrail->startLifetime; }

    hd::GameObject* target = nullptr;
    TargetController* controller = nullptr;
    Player* player = nullptr;
};

TEST_F(DragControlTest, DragMovesTheTargetBySensitivityWithScreenYFlipped) {
    struct Case {
        float sensivity;
        hd::Vec2 step;  // window pixels per frame, ten frames
        hd::Vec3 moved;
    };
    // moving works as pixels per world unit: at sensitivity 1 it is 50 / 1.5 = 33.3, so 100 pixels
    // make 3 units; at 2 it is 50 / 2.5 = 20, so they make 5.
    const Case cases[] = {{1, {10, 0}, {3, 0}},
                          {2, {10, 0}, {5, 0}},
                          {1, {0, -10}, {0, 3}},  // finger up the screen: target up
                          {1, {-6, 4}, {-1.8f, -1.2f}}};
    for (const Case& c : cases) {
        Fresh();
        store->SetFloat("Sensivity", c.sensivity);
        Build();
        EXPECT_FLOAT_EQ(controller->moving, 50 / (c.sensivity + 0.5f));
        Drag(c.step);
        EXPECT_NEAR(TargetPos().x, c.moved.x, 1e-4) << "sensitivity " << c.sensivity;
        EXPECT_NEAR(TargetPos().y, c.moved.y, 1e-4) << "sensitivity " << c.sensivity;
        EXPECT_EQ(player->Owner().transform.Position(), TargetPos());  // the ship sits on it
    }
}

TEST_F(DragControlTest, TargetStaysInsideTheBorders) {
    Build(R"("BorderUp": 4, "BorderDown": -1, "BorderLeft": -2, "BorderRight": 2)");
    Drag({10, -10});
    EXPECT_NEAR(TargetPos().x, 2, 1e-5);  // held at the right border
    EXPECT_NEAR(TargetPos().y, 3, 1e-5);  // while y still follows the finger

    // Even when it is not a drag that puts the target outside, it is back within a frame. Each
    // axis is clamped by itself and z is set to 0, so {-9, -20, 4} becomes {-2, -1, 0}.
    const hd::Vec3 outside[] = {{-9, -20, 4}, {9, 20, -1}, {0, 9, 0}};
    const hd::Vec3 held[] = {{-2, -1, 0}, {2, 4, 0}, {0, 4, 0}};
    for (int i = 0; i < 3; ++i) {
        target->transform.SetPosition(outside[i]);
        StepFrames(1);
        EXPECT_EQ(TargetPos(), held[i]);
    }
}

TEST_F(DragControlTest, LiftingSlowsTimeAndShowsTheTrailTouchingRestoresIt) {
    Build();
    Drag({10, 0});
    EXPECT_FLOAT_EQ(world->Time().scale, 0.1f);
    EXPECT_FLOAT_EQ(TrailLifetime(), 0.3f);
    StepFrames(30);  // a while in slow motion

    Touch();
    EXPECT_EQ(world->Time().scale, 1);
    EXPECT_FLOAT_EQ(TrailLifetime(), 0.3f);  // still visible right after the touch
    StepFrames(12);                          // 0.2 s
    EXPECT_FLOAT_EQ(TrailLifetime(), 0.3f);
    // With the 2 frames in Touch, 14 have passed, or 0.23 s, still short of 0.3; 12 more make 0.43
    // s.
    StepFrames(12);
    EXPECT_EQ(TrailLifetime(), 0);  // faded 0.3 s after the touch
}

TEST_F(DragControlTest, PausedDeadOrLockedControlLeaveTimeAlone) {
    struct Case {
        const char* name;
        float scale;
        bool alive, canControl;
        bool moves;
        float scaleAfter;
    };
    // A pause or a death stops the target. A locked control still lets it move, but lifting the
    // finger then neither slows time nor shows the trail.
    const Case cases[] = {{"paused", 0, true, true, false, 0},
                          {"dead", 1, false, true, false, 1},
                          {"locked", 1, true, false, true, 1}};
    for (const Case& c : cases) {
        Fresh();
        Build();
        GameProcesses* gp = RunState();
        gp->alive = c.alive;
        gp->canControl = c.canControl;
        world->Time().scale = c.scale;
        Drag({10, 0});
        EXPECT_EQ(TargetPos().x != 0, c.moves) << c.name;
        EXPECT_EQ(world->Time().scale, c.scaleAfter) << c.name;
        EXPECT_EQ(TrailLifetime(), 0) << c.name;
    }
}

TEST_F(DragControlTest, SoundSlowingSettingIsReadAtStart) {
    for (int setting : {0, 1}) {
        Fresh();
        // The controller copies this when it starts, so it has to be stored before Build.
        store->SetInt("SoundSlowing", setting);
        hd::GameObject* mixer = world->CreateObject("Audio");
        mixer->SetActive(false);
        game::AudioManager::instance = mixer->AddComponent<game::AudioManager>();
        Build();
        EXPECT_EQ(controller->soundSlowing, setting != 0);
        Drag({10, 0});  // both snapshot switches run against a present manager
        EXPECT_FLOAT_EQ(world->Time().scale, 0.1f);
    }
}

TEST_F(DragControlTest, CommonControlTypeIgnoresDrags) {
    Build(
        R"("typeControlCommon": true, "BorderUp": 8, "BorderDown": -8, "BorderLeft": -5, "BorderRight": 5)");
    Drag({10, 0});
    EXPECT_EQ(TargetPos(), (hd::Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(world->Time().scale, 0.1f);  // slow motion still follows the finger
}

TEST_F(DragControlTest, CryoSlowsTheDragUntilItRunsOut) {
    for (int hits : {1, 3}) {
        Fresh();
        Build();
        // A hit takes 0.7 off the drag for 1 s, so 3 units become 3 * 0.3 = 0.9. Three hits give
        // the same 0.9: they do not multiply.
        for (int i = 0; i < hits; ++i) player->Cryonize(1, 0.7f);
        EXPECT_EQ(player->slowingPS->GetComponent<hd::ParticleEmitter>()->startLifetime, 1);
        Drag({10, 0});
        EXPECT_NEAR(TargetPos().x, 0.9f, 1e-4) << hits << " hits";

        // The lift left time at 0.1, where 70 frames are only 0.12 s of game time; at 1 they are
        // 1.17 s, enough to outlast the slowing.
        world->Time().scale = 1;
        StepFrames(70);  // past the slowing
        EXPECT_EQ(player->slowingPS->GetComponent<hd::ParticleEmitter>()->startLifetime, 0);
        Drag({10, 0});
        EXPECT_NEAR(TargetPos().x, 3.9f, 1e-4) << hits << " hits";
        EXPECT_FLOAT_EQ(controller->moveMulti, 1);
    }
}

TEST_F(DragControlTest, HyperOxidePushesTheTargetUpEveryFrameUntilTheBorder) {
    Build(R"("BorderUp": 1, "BorderDown": -8, "BorderLeft": -5, "BorderRight": 5)");
    hd::GameObject* hyper = player->hyperOxidePS.Get();
    // Pushes up by 0.05 a frame for 2 s. After 10 + 60 frames that would be 3.5, so it is the
    // border at 1 that holds the ship. The last 60 bring the total to 130 frames, or 2.17 s.
    player->HyperOxide(2, 0.05f);
    EXPECT_TRUE(hyper->ActiveSelf());
    StepFrames(10);
    EXPECT_NEAR(TargetPos().y, 0.5f, 1e-4);
    EXPECT_NEAR(player->Owner().transform.Position().y, 0.45f, 1e-4);  // the ship follows a frame behind
    StepFrames(60);
    EXPECT_NEAR(player->Owner().transform.Position().y, 1, 1e-5);  // held by the upper border
    StepFrames(60);                                                // past 2 s
    EXPECT_FALSE(hyper->ActiveSelf());
    EXPECT_EQ(player->forcing, 0);
    StepFrames(2);
    EXPECT_NEAR(TargetPos().y, 1, 1e-5);
}

TEST_F(DragControlTest, ShipLooksForItsTargetUntilOneExists) {
    // Build is left out on purpose: the ship starts without a target, has to stay where it is, and
    // must repeat its search in later frames to find one created after it.
    hd::GameObject* ship =
        SpawnJson(R"({"name": "Ship", "tag": "Player", "components": [{"class": "Player"}]})", {4, 4});
    StepFrames(3);
    EXPECT_EQ(ship->transform.Position(), (hd::Vec3{4, 4, 0}));
    world->CreateObject("target")->transform.SetPosition({1, -2, 0});
    StepFrames(2);
    EXPECT_EQ(ship->transform.Position(), (hd::Vec3{1, -2, 0}));
}

class PlayerControllerTest : public TestWorld {};

TEST_F(PlayerControllerTest, FollowsASingleTouch) {
    SpawnJson(R"({"name": "Cam", "tag": "MainCamera", "camera": {"orthographicSize": 10}})", {1, 2});
    hd::GameObject* go = SpawnJson(R"({"components": [{"class": "PlayerController"}]})", {-3, -3});
    // Filled in by hand to report two touches, which must leave the object where it is although
    // the pointer is held.
    hd::InputFrame two;
    two.held = true;
    two.position = {270, 0};
    two.touchCount = 2;
    input.Push(two);
    StepFrames(1);
    EXPECT_EQ(go->transform.Position(), (hd::Vec3{-3, -3, 0}));

    // orthographicSize is half the height of the view, so the top edge lies at 2 + 10 = 12; x 270
    // is mid-screen and lands on the camera's own x, 1.
    input.Hold({270, 0}, 1);  // top edge, centre: 10 units above the camera
    StepFrames(1);
    EXPECT_NEAR(go->transform.Position().x, 1, 1e-4);
    EXPECT_NEAR(go->transform.Position().y, 12, 1e-4);
}
