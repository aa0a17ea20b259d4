/*
 * Tests small scripted components by spawning each from JSON and comparing its position, rotation,
 * parent or spawned object after a known time. Hole pulls its carrier toward a tagged object,
 * AnimationMethods destroys its object or spawns another, and the rest turn, orbit or detach
 * theirs. Frames of 0.1 s are used where round numbers help: ten of them make one second. Spawning
 * on death also depends on the GameProcesses instance, which RunState puts in place.
 */
#include <cmath>
#include <string>

#include "TestWorld.h"
#include "state/GameProcesses.h"

using game::GameProcesses;

class HoleTest : public TestWorld {
protected:
    // A carrier pulled toward the ship at the origin with force 2 within 5 units.
    hd::GameObject* Carrier(hd::Vec3 pos) {
        return SpawnJson(
            R"({"name": "Debris", "components": [{"class": "Hole", "needTag": "Player", "minDistance": 5,
                "force": 2}]})",
            pos);
    }
};

TEST_F(HoleTest, PullIsForceOverDistanceWithinReach) {
    SpawnJson(R"({"name": "Ship", "tag": "Player"})");
    struct Case {
        float distance, speed;
    };
    // The speed is force over distance: 2/1 = 2, 2/4 = 0.5, 2/5 = 0.4. At exactly 5 units the pull
    // still works and at 6 it is gone, so minDistance is the outer limit of the reach.
    for (Case c : {Case{1, 2}, Case{4, 0.5f}, Case{5, 0.4f}, Case{6, 0}}) {
        hd::GameObject* carrier = Carrier({0, c.distance});
        // Without this the first frame would also have to start the component, and the single 0.1
        // s step would not be a clear measure of the speed.
        StepPhysics(1);  // start step, no frame tick yet
        StepFrames(1, 0.1);
        EXPECT_NEAR(c.distance - carrier->transform.Position().y, c.speed * 0.1f, 1e-5)
            << "at " << c.distance;
        EXPECT_EQ(carrier->transform.Position().x, 0);
        world->Destroy(carrier);
    }
}

// Force over distance has no finite value at distance 0. The exact comparison would also fail if a
// NaN got into the position.
TEST_F(HoleTest, CarrierOnItsTargetStaysPut) {
    SpawnJson(R"({"name": "Ship", "tag": "Player"})", {1, 2});
    hd::GameObject* carrier = Carrier({1, 2});
    StepFrames(10);
    EXPECT_EQ(carrier->transform.Position(), (hd::Vec3{1, 2, 0}));
}

class AnimationMethodsTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        AddTemplate("fx/Blast", R"({"name": "Blast"})");
    }
    GameProcesses* RunState() {
        hd::GameObject* go = world->CreateObject("RunState");
        // Switched off before the component is added, so the object serves only to hold the state;
        // instance is set by hand below.
        go->SetActive(false);
        GameProcesses* gp = go->AddComponent<GameProcesses>();
        GameProcesses::instance = gp;
        return gp;
    }
    hd::GameObject* Timed(const std::string& fields, hd::Vec3 pos = {2, 3}, float rot = 0) {
        return SpawnJson(
            R"({"name": "Wreck", "components": [{"class": "AnimationMethods", "instObj": "@fx/Blast", )" +
                fields + "}]}",
            pos, rot);
    }
};

TEST_F(AnimationMethodsTest, TimedDeathSpawnsWhereItStood) {
    RunState();
    // A Ref compares equal to nullptr once its object is destroyed, so it can still be asked after
    // the wreck is gone, unlike a raw pointer.
    hd::Ref<hd::GameObject> wreck = Timed(R"("isDestroy": true, "timeDestroy": 1, "instOnDeath": true)");
    StepFrames(54);  // 0.9 s
    EXPECT_NE(wreck, nullptr);
    EXPECT_EQ(world->Find("Blast(Clone)"), nullptr);
    // 54 + 12 frames are 1.1 s, so the two groups of checks lie on either side of the 1 s limit.
    StepFrames(12);
    EXPECT_EQ(wreck, nullptr);
    hd::GameObject* blast = world->Find("Blast(Clone)");
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->transform.Position(), (hd::Vec3{2, 3, 0}));
}

TEST_F(AnimationMethodsTest, NothingSpawnsDuringASceneChangeOrOutsideALevel) {
    for (bool withRunState : {true, false}) {
        // A new world for each pass, so nothing is left of the previous one. The template from
        // SetUp went with the old world and must be added again.
        MakeWorld("");
        AddTemplate("fx/Blast", R"({"name": "Blast"})");
        if (withRunState) RunState()->canInstantiate = false;
        hd::Ref<hd::GameObject> wreck = Timed(R"("instOnDeath": true)");
        // Lets the component start before its object is destroyed, so the missing blast is due to
        // the run state and not to a wreck that never ran.
        StepFrames(1);
        world->Destroy(wreck.Get());
        StepFrames(1);
        EXPECT_EQ(wreck, nullptr);
        EXPECT_EQ(world->Find("Blast(Clone)"), nullptr) << (withRunState ? "scene change" : "no run state");
    }
}

TEST_F(AnimationMethodsTest, TimedSpawnIsUnrotatedAndFrozenWhilePaused) {
    Timed(R"("idsInstObj": true, "invoking": 0.5)", {-1, 1}, 45);
    StepFrames(1);
    world->Time().scale = 0;
    StepFrames(60);
    EXPECT_EQ(world->Find("Blast(Clone)"), nullptr);
    world->Time().scale = 1;
    // Only unpaused frames count: 1 + 31 make about 0.53 s, just past the delay of 0.5. The 60
    // paused frames in between add nothing.
    StepFrames(31);
    hd::GameObject* blast = world->Find("Blast(Clone)");
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->transform.Position(), (hd::Vec3{-1, 1, 0}));
    // The carrier is turned by 45 degrees, so a blast that took over its rotation would show it
    // here.
    EXPECT_EQ(blast->transform.Rotation(), 0);
    EXPECT_EQ(world->FindAllWithTag("Untagged").size(), 2u);  // spawned once, the carrier stays
}

class SpinTest : public TestWorld {};

TEST_F(SpinTest, RotationTurnsAtItsSpeedEitherWay) {
    hd::GameObject* cw = SpawnJson(R"({"components": [{"class": "Rotation", "speedRotation": 90}]})");
    hd::GameObject* ccw = SpawnJson(R"({"components": [{"class": "Rotation", "speedRotation": -90}]})");
    StepFrames(10, 0.1);
    EXPECT_NEAR(cw->transform.LocalRotation(), 90, 1e-3);
    EXPECT_NEAR(ccw->transform.LocalRotation(), -90, 1e-3);
}

TEST_F(SpinTest, AroundRotationOrbitsTheParentAndTurnsWithIt) {
    hd::GameObject* hub = SpawnJson(R"({"name": "Hub", "children": [{"name": "Pod", "position": [2, 0],
        "components": [{"class": "AroundRotation", "speedROtation": 90}]}]})",
                                    {1, 1});
    hd::GameObject* pod = hub->FindChild("Pod");
    StepFrames(10, 0.1);
    // The pod starts at {3, 1}, two units right of the hub. A quarter turn about {1, 1} brings it
    // to {1, 3}, and its own rotation grows by the same 90 degrees.
    EXPECT_NEAR(pod->transform.Position().x, 1, 1e-4);
    EXPECT_NEAR(pod->transform.Position().y, 3, 1e-4);
    EXPECT_NEAR(pod->transform.Rotation(), 90, 1e-3);
}

TEST_F(SpinTest, NoParentDetachesOnceItsTimeIsUp) {
    hd::GameObject* carrier = SpawnJson(R"({"name": "Carrier", "children": [
        {"name": "Now", "position": [1, 0], "components": [{"class": "NoParent", "time": 0}]},
        {"name": "Later", "position": [-1, 0], "components": [{"class": "NoParent", "time": 1}]}]})",
                                        {0, 5});
    // Both are looked up while they are still children; after detaching, the carrier would no
    // longer lead to them.
    hd::GameObject* now = carrier->FindChild("Now");
    hd::GameObject* later = carrier->FindChild("Later");
    StepFrames(1);
    EXPECT_EQ(now->transform.Parent(), nullptr);
    EXPECT_EQ(now->transform.Position(), (hd::Vec3{1, 5, 0}));  // keeps its place
    EXPECT_EQ(later->transform.Parent(), carrier);
    StepFrames(70);
    EXPECT_EQ(later->transform.Parent(), nullptr);
    // Moving the old carrier proves the link is cut: a child still attached would now be at {-1,
    // 0}.
    carrier->transform.SetPosition({0, 0, 0});
    EXPECT_EQ(later->transform.Position(), (hd::Vec3{-1, 5, 0}));
}
