/*
 * Plays clips through Animator (states, parameters, transitions) and Animation (named clips), both
 * built from JSON, and checks the values they write to transforms and to a probe component. Steps
 * are mostly 1/16 s, so expected clip times can be counted in frames. Within a frame a transition
 * is taken first and the clip then advances, which is why a state just entered already shows one
 * step of time. The last tests cover bad input: missing targets are logged once, and malformed
 * data throws with its JSON path.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/data/DataError.h"
#include "engine/reflect/Reflect.h"

using namespace hd;

namespace {

// Stands in for the sprite, image and text classes: a colour field and two event targets.
class AnimProbe : public Component {
public:
    Rgba color{1, 1, 1, 1};
    int fired = 0, marked = 0;
    void Fire() { ++fired; }
    void Mark() { ++marked; }
    static void Describe(ClassBuilder<AnimProbe>& b) {
        // These names are what clips go by: the colour and alpha tracks need a component with a
        // "color" field, and events call methods by name.
        b.Field("color", &AnimProbe::color).Method("Fire", &AnimProbe::Fire).Method("Mark", &AnimProbe::Mark);
    }
};

// Steps of 1/16 s add up exactly, so clip times compare without drift.
constexpr double kStep = 1.0 / 16;

// There is no defaultState, so the first state, Idle, is where it starts. Flash can be entered
// from any state by the trigger and leaves by itself once its clip has ended.
constexpr const char* kFlash = R"({
  "name": "DamageTake",
  "components": [{"class": "AnimProbe", "color": [1, 1, 1, 0]}],
  "animator": {
    "parameters": [{"name": "takeDamage", "type": "trigger"}],
    "states": [
      {"name": "Idle", "clip": {"tracks": [{"property": "alpha", "keys": [[0, 0]]}]}},
      {"name": "Flash", "clip": {"length": 0.5, "tracks": [
        {"property": "alpha", "keys": [[0, 0], [0.25, 1], [0.5, 0]]}]}}],
    "transitions": [
      {"from": "any", "to": "Flash", "conditions": [{"trigger": "takeDamage"}]},
      {"from": "Flash", "to": "Idle", "exitTime": true}]
  }})";

class AnimTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ClassRegistry::Get().Add<AnimProbe>("AnimProbe");
    }
    void Frames(int n) { StepFrames(n, kStep); }
};

TEST_F(AnimTest, TriggerRunsFlashOnceAndReturnsToIdle) {
    GameObject* go = SpawnJson(kFlash);
    auto* anim = go->GetComponent<Animator>();
    auto* probe = go->GetComponent<AnimProbe>();
    ASSERT_TRUE(anim && probe);
    Frames(2);
    EXPECT_EQ(anim->CurrentState(), "Idle");

    // The way a button or a behaviour binds it.
    Binding b{go, "Animator.SetTrigger", {}};
    b.arg.kind = ArgValue::Kind::String;
    b.arg.text = "takeDamage";
    ASSERT_TRUE(CallBinding(b));
    // Each row runs some frames, then checks. Alpha rises from 0 to 1 over 0.25 s and falls back:
    // after 2 frames (0.125 s) 0.5, after 4 it is 1, after 7 (0.4375 s) 0.0625 / 0.25 = 0.25. At 8
    // frames the clip is at its end but the state is still Flash; the exit is taken one frame
    // later.
    struct Sample {
        int frames;
        const char* state;
        float alpha;
    } samples[] = {
        {2, "Flash", 0.5f}, {2, "Flash", 1.0f}, {3, "Flash", 0.25f}, {1, "Flash", 0.0f}, {1, "Idle", 0.0f}};
    for (const Sample& s : samples) {
        Frames(s.frames);
        EXPECT_EQ(anim->CurrentState(), s.state) << anim->StateTime();
        EXPECT_NEAR(probe->color.a, s.alpha, 1e-5) << anim->StateTime();
    }
    EXPECT_FALSE(anim->GetBool("takeDamage"));  // consumed by the transition
    EXPECT_EQ(probe->color.r, 1.0f);            // an alpha track leaves the colour alone
    // A trigger left set would start the flash again during these frames.
    Frames(10);
    EXPECT_EQ(anim->CurrentState(), "Idle");

    // A trigger during the flash starts it over.
    anim->SetTrigger("takeDamage");
    Frames(3);
    anim->SetTrigger("takeDamage");
    // The flash had reached 3/16 s; the transition leads from Flash to itself and restarts it, and
    // this frame adds one step of 1/16 s.
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Flash");
    EXPECT_FLOAT_EQ(anim->StateTime(), 0.0625f);
}

TEST_F(AnimTest, BoolParameterSwitchesStates) {
    // "hurry" gives no type and works as a bool; "moving" gives no default and starts out false. A
    // condition without a value asks for true, and both conditions must hold.
    GameObject* go = SpawnJson(R"({
      "name": "Ship",
      "animator": {
        "parameters": [{"name": "moving", "type": "bool"}, {"name": "hurry", "default": true}],
        "states": [{"name": "Still"}, {"name": "Moving", "clip": {"length": 1}}],
        "defaultState": "Still",
        "transitions": [
          {"from": "any", "to": "Moving", "conditions": [{"bool": "moving"}, {"bool": "hurry", "value": true}]},
          {"from": "Moving", "to": "Still", "conditions": [{"bool": "moving", "value": false}]}]}})");
    auto* anim = go->GetComponent<Animator>();
    EXPECT_TRUE(anim->GetBool("hurry"));
    Frames(2);
    EXPECT_EQ(anim->CurrentState(), "Still");
    anim->SetBool("moving", true);
    // The first frame switches the state and already counts, so 4 frames give 4 steps.
    Frames(4);
    EXPECT_EQ(anim->CurrentState(), "Moving");
    // The "any" transition keeps holding but does not restart the state it leads to.
    EXPECT_FLOAT_EQ(anim->StateTime(), 4 * 0.0625f);
    anim->SetBool("moving", false);
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Still");

    anim->SetBool("runing", true);
    // Set twice on purpose: an unknown name is reported the first time and then ignored.
    anim->SetBool("runing", true);
    EXPECT_EQ(world->Log().Count("Animator on Ship(Clone): no parameter named \"runing\""), 1);
}

// Keys may leave out parts: a position of two numbers gets z = 0, a scale z = 1, a colour of three
// numbers alpha 1. The path picks a child; tracks without one act on the object itself.
constexpr const char* kMove = R"({
  "children": [{"name": "Glow", "components": [{"class": "AnimProbe"}]}],
  "animation": {"speed": %SPEED%, "clips": [{"name": "move", "length": 1, "tracks": [
    {"property": "position", "keys": [[0, [0, 0]], [1, [2, 4, 1]]]},
    {"property": "scale", "keys": [[0, [1, 1]], [0.5, [3, 2]]]},
    {"property": "rotation", "keys": [[0.25, 0], [0.75, 90]]},
    {"path": "Glow", "property": "color", "keys": [[0, [1, 0, 0]], [1, [0, 0, 1, 0]]]}]}]}})";

std::string WithSpeed(const char* text, const char* speed) {
    std::string s = text;
    // Replaces the first placeholder, 7 characters long. Text without one makes find() return
    // npos, and replace() then throws std::out_of_range.
    s.replace(s.find("%SPEED%"), 7, speed);
    return s;
}

// Speed 2 needs half the frames for the same clip time: 8/16 * 1 and 4/16 * 2 are both 0.5. One
// set of expected values therefore serves both cases.
TEST_F(AnimTest, TracksInterpolateAndHoldAtTheEnd) {
    struct Case {
        const char* speed;
        int midFrames;
        int endFrames;
    } cases[] = {{"1", 8, 8}, {"2", 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        GameObject* go = SpawnJson(WithSpeed(kMove, c.speed));
        auto* anim = go->GetComponent<Animation>();
        auto* glow = go->FindChild("Glow")->GetComponent<AnimProbe>();
        EXPECT_TRUE(anim->IsPlaying());  // played automatically
        EXPECT_EQ(anim->CurrentClip(), "move");
        Frames(c.midFrames);  // half the clip
        EXPECT_EQ(go->transform.LocalPosition(), (Vec3{1, 2, 0.5f}));
        EXPECT_EQ(go->transform.LocalScale(), (Vec3{3, 2, 1}));  // last key held
        // The keys run from 0.25 to 0.75, so clip time 0.5 is halfway between 0 and 90.
        EXPECT_FLOAT_EQ(go->transform.LocalRotation(), 45);
        EXPECT_EQ(glow->color, (Rgba{0.5f, 0, 0.5f, 0.5f}));
        Frames(c.endFrames + 5);  // past the end
        EXPECT_FALSE(anim->IsPlaying());
        // Clip time stops at the length although 5 more frames were run, and the end values stay
        // applied.
        EXPECT_FLOAT_EQ(anim->ClipTime(), 1);
        EXPECT_EQ(go->transform.LocalPosition(), (Vec3{2, 4, 1}));
        EXPECT_FLOAT_EQ(go->transform.LocalRotation(), 90);
        EXPECT_EQ(glow->color, (Rgba{0, 0, 1, 0}));
    }
}

TEST_F(AnimTest, StateSpeedTwoHalvesTheTime) {
    GameObject* go = SpawnJson(R"({"animator": {"states": [{"name": "Spin", "speed": 2, "clip": {
      "length": 1, "tracks": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}]}}]}})");
    // 4 frames are 0.25 s, doubled to clip time 0.5, hence half of 90 degrees.
    Frames(4);
    EXPECT_FLOAT_EQ(go->transform.LocalRotation(), 45);
    Frames(4);
    EXPECT_FLOAT_EQ(go->transform.LocalRotation(), 90);
}

// The events are listed with the later one first; each still fires at its own time.
TEST_F(AnimTest, LoopingClipWrapsAndFiresEachEventOncePerPass) {
    GameObject* go = SpawnJson(R"({
      "components": [{"class": "AnimProbe"}],
      "animation": {"clips": [{"name": "pulse", "loop": true, "length": 1,
        "tracks": [{"property": "scale", "keys": [[0, [1, 1]], [0.5, [2, 2]], [1, [1, 1]]]}],
        "events": [{"time": 0.5, "method": "Mark"}, {"time": 0, "method": "Fire"}]}]}})");
    auto* probe = go->GetComponent<AnimProbe>();
    auto* anim = go->GetComponent<Animation>();
    Frames(1);
    EXPECT_EQ(probe->fired, 1);  // the event at the start of the first pass
    EXPECT_EQ(probe->marked, 0);
    Frames(35);  // 2.25 s: passes at 0, 1 and 2 have begun, the middles of two have passed
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->ClipTime(), 0.25f);
    EXPECT_FLOAT_EQ(go->transform.LocalScale().x, 1.5f);
    // Fire at 0, 1 and 2 s makes three; Mark at 0.5 and 1.5 s makes two, as its next would be at
    // 2.5.
    EXPECT_EQ(probe->fired, 3);
    EXPECT_EQ(probe->marked, 2);
}

TEST_F(AnimTest, ShortLoopWrapsSeveralTimesInOneFrameAndEndEventFiresOnce) {
    GameObject* go = SpawnJson(R"({
      "components": [{"class": "AnimProbe"}],
      "animation": {"playAutomatically": false, "clips": [
        {"name": "buzz", "loop": true, "length": 0.04, "events": [{"time": 0.01, "method": "Fire"}]},
        {"name": "once", "events": [{"time": 0.5, "method": "Mark"}]}]}})");
    auto* probe = go->GetComponent<AnimProbe>();
    auto* anim = go->GetComponent<Animation>();
    anim->Play("buzz");
    // One step of 0.1 s covers two and a half passes of 0.04 s, with the event due at 0.01, 0.05
    // and 0.09. Checking just the final clip time would miss the earlier ones.
    StepFrames(1, 0.1);
    EXPECT_EQ(probe->fired, 3);
    anim->Play("once");  // its length is its last event
    // Without a given length the clip ends at 0.5, right on its event. The event must fire even
    // so, and not again during the 20 frames (1.25 s).
    Frames(20);
    EXPECT_EQ(probe->marked, 1);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimTest, TimeScaleZeroFreezesUnlessUnscaled) {
    // The placeholder is used for a boolean here, not for a speed.
    const char* tpl = R"({"animation": {"unscaledTime": %SPEED%, "clips": [{"name": "m", "length": 1,
      "tracks": [{"property": "position", "keys": [[0, [0, 0]], [1, [1, 0]]]}]}]}})";
    GameObject* scaled = SpawnJson(WithSpeed(tpl, "false"));
    GameObject* unscaled = SpawnJson(WithSpeed(tpl, "true"));
    world->Time().scale = 0;
    Frames(8);
    EXPECT_EQ(scaled->GetComponent<Animation>()->ClipTime(), 0);
    EXPECT_EQ(scaled->transform.LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(unscaled->transform.LocalPosition().x, 0.5f);
    world->Time().scale = 1;
    Frames(4);
    // 4 frames at normal scale give 0.25: the clip goes on from 0 and does not catch up on the
    // frozen time.
    EXPECT_FLOAT_EQ(scaled->transform.LocalPosition().x, 0.25f);
}

TEST_F(AnimTest, MissingTargetsAreLoggedOnceAndTheRestPlays) {
    GameObject* go =
        SpawnJson(R"({"name": "Pickup", "animation": {"clips": [{"name": "a", "loop": true, "length": 0.25,
      "tracks": [{"path": "Nope", "property": "scale", "keys": [[0, [2, 2]]]},
                 {"property": "alpha", "keys": [[0, 0.5]]},
                 {"property": "rotation", "keys": [[0, 30]]}],
      "events": [{"time": 0.1, "method": "Vanish"}]}]}})");
    // 12 frames are 0.75 s, three passes of the loop, so a message written per pass or per frame
    // would be counted more than once.
    Frames(12);
    EXPECT_FLOAT_EQ(go->transform.LocalRotation(), 30);
    const std::string who = "Animation on Pickup(Clone): ";
    EXPECT_EQ(world->Log().Count(who + "clip \"a\": no object at \"Nope\""), 1);
    EXPECT_EQ(world->Log().Count(who + "clip \"a\": Pickup(Clone) has no component with a colour"), 1);
    EXPECT_EQ(world->Log().Count(who + "event \"Vanish\": no component of Pickup(Clone) has that method"), 1);
}

// The path has to lead to the offending value itself, down to the time inside a key. Covered are
// an unknown property, keys out of order, a number where a vector belongs, an event past the
// clip's length, a negative speed and the reserved state name "any".
TEST_F(AnimTest, BadDataNamesTheJsonPath) {
    struct Case {
        const char* state;
        const char* path;
    } cases[] = {
        {R"({"name": "S", "clip": {"tracks": [{"property": "colour", "keys": [[0, 1]]}]}})",
         "/animator/states/0/clip/tracks/0/property"},
        {R"({"name": "S", "clip": {"tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]}})",
         "/animator/states/0/clip/tracks/0/keys/1/0"},
        {R"({"name": "S", "clip": {"tracks": [{"property": "position", "keys": [[0, 1]]}]}})",
         "/animator/states/0/clip/tracks/0/keys/0/1"},
        {R"({"name": "S", "clip": {"length": 1, "events": [{"time": 2, "method": "Fire"}]}})",
         "/animator/states/0/clip/events/0/time"},
        {R"({"name": "S", "speed": -1})", "/animator/states/0/speed"},
        {R"({"name": "any"})", "/animator/states/0/name"},
    };
    for (const Case& c : cases) {
        std::string json = std::string(R"({"animator": {"states": [)") + c.state + "]}}";
        try {
            SpawnJson(json);
            // Reached just when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "loaded: " << c.state;
        } catch (const DataError& e) {
            EXPECT_EQ(e.JsonPath(), c.path) << e.what();
        }
    }
    try {
        // A trigger condition takes no value. There is no state "S" either, yet the condition is
        // what gets reported.
        SpawnJson(R"({"animator": {"transitions": [{"from": "any", "to": "S",
                     "conditions": [{"trigger": "t", "value": true}]}]}})");
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_EQ(e.JsonPath(), "/animator/transitions/0/conditions/0/value") << e.what();
    }
}

}  // namespace
