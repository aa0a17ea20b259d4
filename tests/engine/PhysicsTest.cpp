/*
 * Builds small scenes of colliders, steps the physics by hand and compares the trigger and tap
 * events with exact expected sequences. A probe component on the spawned objects appends each
 * callback to one static log, so the order between objects is checked as well as the content. The
 * fixture resets that log and installs a four-layer collision table; a case that makes a new world
 * has to install the table again. The usual path is spawn, step, drain the log, change something,
 * step, compare. Other cases ask for pair counts, rays and points directly, or compare the stepped
 * pairs with a brute-force check of random scenes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Random.h"
#include "engine/data/DataError.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

using namespace hd;

namespace {

// Writes every trigger and tap it receives to one shared log: "enter self<other".
class PhysicsProbe : public Component {
public:
    // Static, so the lines of different objects interleave in the order of dispatch. It also
    // outlives a test, which is why SetUp clears it.
    static inline std::vector<std::string> log;
    // The object of this name destroys itself on its first enter and spawns `spawn` there.
    static inline std::string dieOnEnter;
    // A template to copy, or null when the dying object should leave nothing behind.
    static inline GameObject* spawn = nullptr;

    // The line is written before the object destroys itself, so the fatal enter still shows in the
    // log. Spawning here happens while the step is still sending events, which is the situation
    // the dispatch has to survive.
    void OnTriggerEnter(Collider& o) override {
        Write("enter", o);
        if (Owner().Name() != dieOnEnter) return;
        Destroy(&Owner());
        if (spawn) GetWorld().Spawn(spawn, Position());
    }
    void OnTriggerStay(Collider& o) override { Write("stay", o); }
    void OnTriggerExit(Collider& o) override { Write("exit", o); }
    void OnTap() override { log.push_back("tap " + Owner().Name()); }
    static void Describe(ClassBuilder<PhysicsProbe>&) {}

private:
    // The receiver comes first and the object it met second: "enter a<b" is what a hears about b.
    // One pair therefore gives two different lines for each kind of event when both sides carry a
    // probe.
    void Write(const char* what, Collider& o) {
        log.push_back(std::string(what) + " " + Owner().Name() + "<" + o.Owner().Name());
    }
};

class Physics : public TestWorld {
protected:
    // The probe is registered by name because the JSON below refers to it as a class string. The
    // statics are reset since values left by an earlier test would change this one's events.
    void SetUp() override {
        TestWorld::SetUp();
        ClassRegistry::Get().Add<PhysicsProbe>("PhysicsProbe");
        PhysicsProbe::log.clear();
        PhysicsProbe::dieOnEnter.clear();
        PhysicsProbe::spawn = nullptr;
        SetLayers();
    }
    // A and B collide; C collides with nothing, not even with itself.
    void SetLayers() {
        // The table is part of the world's project, so it has to be set again after each
        // MakeWorld. Layer numbers are positions in this list: A is 1, B is 2, C is 3.
        Project& p = world->MutableProject();
        p.layers = {"Default", "A", "B", "C"};
        p.collides.assign(4, std::vector<bool>(4, false));
        // The table is kept symmetric by setting both entries; two layers must agree on whether
        // they meet, whichever is looked up first.
        p.collides[1][2] = p.collides[2][1] = true;
    }
    // The collider argument is pasted in as raw JSON, while name and layer are put in quotes.
    // Nothing is escaped, so names must not contain quotes or backslashes.
    static std::string Json(const std::string& name, const std::string& layer, const std::string& collider) {
        return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "collider": )" + collider +
               R"(, "components": [{"class": "PhysicsProbe"}]})";
    }
    // A spawned object is given a name with "(Clone)" at its end, as the spark further down shows.
    // Setting the name again makes the log lines and Find use the plain one.
    GameObject* Make(const std::string& name, const std::string& layer, const std::string& collider, Vec3 pos,
                     float rot = 0, GameObject* parent = nullptr) {
        GameObject* go = SpawnJson(Json(name, layer, collider), pos, rot, parent);
        go->SetName(name);
        return go;
    }
    static size_t Count(const std::string& line) {
        return static_cast<size_t>(std::count(PhysicsProbe::log.begin(), PhysicsProbe::log.end(), line));
    }
    // Swapping with an empty vector hands over the lines and clears the log in one go, so each
    // comparison covers just the events since the last call. Calling it without using the result
    // simply discards them.
    static std::vector<std::string> TakeLog() {
        std::vector<std::string> l;
        l.swap(PhysicsProbe::log);
        return l;
    }
};

using Log = std::vector<std::string>;

// Four pairs form: a with b, a with d, b with a2, and a2 with d. The closest call is a2 with d:
// the circle reaches left to -0.3 and the box reaches right to -0.2. Each pair gives two enters
// and two stays, hence 16 lines. Since b was created before a2, their lines start with b.
TEST_F(Physics, EnterStayExitOnBothObjectsOnlyForCollidingLayers) {
    GameObject* a = Make("a", "A", R"({"circle": 0.5})", {0, 0});
    GameObject* b = Make("b", "B", R"({"circle": 0.5})", {0.8f, 0});
    Make("a2", "A", R"({"circle": 0.5})", {0.2f, 0});  // same layer as a: no pair with it
    Make("c", "C", R"({"circle": 0.5})", {0.4f, 0});   // overlaps all, collides with none
    GameObject* d = Make("d", "B", R"({"box": [1, 1]})", {-0.7f, 0});

    StepPhysics(1);
    // Pairs in creation order of the lower object, then the other; the lower object first. Stay
    // follows enter on the first step of an overlap too.
    EXPECT_EQ(TakeLog(), (Log{"enter a<b", "enter b<a", "stay a<b", "stay b<a", "enter a<d", "enter d<a",
                              "stay a<d", "stay d<a", "enter b<a2", "enter a2<b", "stay b<a2", "stay a2<b",
                              "enter a2<d", "enter d<a2", "stay a2<d", "stay d<a2"}));
    // The log was drained above, so two more steps give exactly two stays for each side and no
    // second enter.
    StepPhysics(2);
    EXPECT_EQ(Count("stay a<b"), 2u);
    EXPECT_EQ(Count("stay b<a"), 2u);
    EXPECT_EQ(Count("stay d<a"), 2u);
    TakeLog();

    // Both moves end all four pairs in one step. The step that finds a pair gone sends exits
    // without a last stay.
    b->transform.SetLocalPosition({3, 0, 0});
    d->transform.SetLocalPosition({-3, 0, 0});
    StepPhysics(1);
    EXPECT_EQ(TakeLog(), (Log{"exit a<b", "exit b<a", "exit a<d", "exit d<a", "exit b<a2", "exit a2<b",
                              "exit a2<d", "exit d<a2"}));
    // An exit is sent once. Later steps must stay silent and keep no record of the ended pairs.
    StepPhysics(2);
    EXPECT_TRUE(PhysicsProbe::log.empty());
    EXPECT_EQ(world->Physics().PairCount(), 0u);

    // Meeting again after an exit counts as a new overlap and brings a fresh enter.
    b->transform.SetLocalPosition({0.9f, 0, 0});
    StepPhysics(1);
    EXPECT_EQ(Count("enter a<b"), 1u);
    EXPECT_EQ(a->GetComponent<Collider>()->Circle(), 0.5f);
}

// A circle whose centre or box is not finite takes no part in a step (a huge shape far out
// overflows only its box) and pairs again once it is back.
TEST_F(Physics, ACircleThatIsNotFiniteMakesNoPairsUntilItIsBack) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Bad {
        Vec3 pos, scale;
    };
    // The third case has a finite centre: a radius of 0.5 scaled by 1e38 is 5e37, and 3e38 plus
    // 5e37 passes the largest float, about 3.4e38, so only the bounds become infinite. The last
    // case has a good centre but an infinite radius.
    const Bad cases[] = {{{nan, 0, 0}, {1, 1, 1}},
                         {{0, inf, 0}, {1, 1, 1}},
                         {{3e38f, 0, 0}, {1e38f, 1e38f, 1}},
                         {{0, 0, 0}, {inf, 1, 1}}};
    // The box is wide enough to hold both circles at their normal places. Its pair with c must go
    // on undisturbed while b is unusable.
    GameObject* wide = Make("wide", "A", R"({"box": [1e30, 1e30]})", {0, 0});
    GameObject* b = Make("b", "B", R"({"circle": 0.5})", {0, 0});
    Make("c", "B", R"({"circle": 0.5})", {0.2f, 0});
    for (const Bad& bad : cases) {
        // Settles the scene with b in its normal place and drops those events, so that the pair of
        // wide and b exists before it is broken.
        StepPhysics(1);
        TakeLog();
        b->transform.SetLocalPosition(bad.pos);
        b->transform.SetLocalScale(bad.scale);
        StepPhysics(1);
        EXPECT_EQ(TakeLog(), (Log{"exit wide<b", "exit b<wide", "stay wide<c", "stay c<wide"}))
            << bad.pos.x << " " << bad.pos.y << " scale " << bad.scale.x;
        b->transform.SetLocalPosition({0, 0, 0});
        b->transform.SetLocalScale({1, 1, 1});
        StepPhysics(1);
        // Enter shows that the pair had really ended and was made anew, not merely paused.
        EXPECT_EQ(Count("enter b<wide"), 1u);
    }
    EXPECT_EQ(wide->GetComponent<Collider>()->Box().x, 1e30f);
}

// Freed slots sit among live ones once objects die; a step passes over them (no transform to look
// ahead at) and keeps the pairs of the rest.
TEST_F(Physics, AStepPassesOverFreedSlotsAmongLiveOnes) {
    // Even numbers are on A and odd ones on B, 0.1 apart. Objects 9 and 10 go before the first
    // step, leaving a gap with o11 still alive behind it.
    std::vector<GameObject*> objs;
    for (int i = 0; i < 12; ++i)
        objs.push_back(Make("o" + std::to_string(i), i % 2 ? "B" : "A", R"({"circle": 0.5})", {0.1f * i, 0}));
    world->Destroy(objs[9], 0);
    world->Destroy(objs[10], 0);
    StepPhysics(3);
    // Circles of 0.5 overlap within 10 places of each other; A pairs with B only.
    size_t pairs = 0;
    // Objects ten places apart would touch exactly, where rounding could decide, but they share a
    // layer and so are no candidates. The odd gaps up to 9 give 11 + 9 + 7 + 5 + 3 = 35 pairs; 11
    // of them involve object 9 or 10, which leaves 24.
    for (int i = 0; i < 12; ++i)
        for (int j = i + 1; j < 12; ++j)
            if (i != 9 && i != 10 && j != 9 && j != 10 && (i + j) % 2 && j - i < 10) ++pairs;
    EXPECT_EQ(world->Physics().PairCount(), pairs);
    TakeLog();
    StepPhysics(1);
    // o11 lies behind the gap, so its pair shows that the step did not stop there. o0 and o9 would
    // overlap at 0.9 if o9 were alive.
    EXPECT_EQ(Count("stay o11<o8"), 1u);
    EXPECT_EQ(Count("stay o0<o1"), 1u);
    EXPECT_EQ(Count("stay o0<o9"), 0u);
}

TEST_F(Physics, DisablingOrDeactivatingSendsExitToTheOtherSide) {
    GameObject* a = Make("a", "A", R"({"circle": 0.5})", {0, 0});
    GameObject* b = Make("b", "B", R"({"circle": 0.5})", {0.5f, 0});
    StepPhysics(1);
    TakeLog();

    b->GetComponent<Collider>()->SetEnabled(false);
    StepPhysics(1);
    // b itself is active, so its behaviours hear of the pair's end too.
    EXPECT_EQ(TakeLog(), (Log{"exit a<b", "exit b<a"}));
    b->GetComponent<Collider>()->SetEnabled(true);
    StepPhysics(1);
    EXPECT_EQ(TakeLog(), (Log{"enter a<b", "enter b<a", "stay a<b", "stay b<a"}));

    // Unlike a disabled collider, an inactive object's own components hear nothing, so b alone
    // gets the exit. Two steps are run to show that it comes once.
    a->SetActive(false);
    StepPhysics(2);
    EXPECT_EQ(TakeLog(), (Log{"exit b<a"}));
    // Off and on again between two steps: the pair simply goes on.
    a->SetActive(true);
    StepPhysics(1);
    TakeLog();
    a->SetActive(false);
    a->SetActive(true);
    StepPhysics(1);
    EXPECT_EQ(TakeLog(), (Log{"stay a<b", "stay b<a"}));
}

// Pairs of objects where nobody hears triggers are passed over unseen; a hearer added to one
// between steps hears its pair from the next step, to its end.
TEST_F(Physics, AHearerAddedBetweenStepsToAQuietObjectHearsItsPairs) {
    // Spawned without Make, because Make would attach a probe and the pair would then have a
    // hearer from the start.
    GameObject* x = SpawnJson(R"({"name": "x", "layer": "A", "collider": {"circle": 0.5}})", {0, 0});
    GameObject* q = SpawnJson(R"({"name": "q", "layer": "B", "collider": {"circle": 0.5}})", {0.5f, 0});
    x->SetName("x");
    q->SetName("q");
    StepPhysics(2);
    EXPECT_EQ(TakeLog(), Log{});
    x->AddComponent<PhysicsProbe>();
    StepPhysics(1);
    // The pair began two steps earlier, so the newcomer gets a stay and no late enter.
    EXPECT_EQ(TakeLog(), Log{"stay x<q"});
    q->transform.SetLocalPosition({3, 0, 0});
    StepPhysics(1);
    EXPECT_EQ(TakeLog(), Log{"exit x<q"});
}

// Far more pairs than the room a scene's limit made: none is lost as their number grows, falls
// and grows again.
TEST_F(Physics, PairsPastTheRoomMadeAtLoadAreAllKept) {
    // Reserves far less than the 400 pairs to come, so the storage has to grow during a step.
    world->Physics().Reserve(4);
    std::vector<GameObject*> bs;
    // The two rows lie along the axes, and the farthest a and b are about 0.27 apart, well under
    // the 1.0 at which they touch. Every a therefore meets every b: 20 * 20 = 400 pairs, and 800
    // enters with a probe on each side.
    for (int i = 0; i < 20; ++i) {
        Make("a" + std::to_string(i), "A", R"({"circle": 0.5})", {0.01f * i, 0});
        bs.push_back(Make("b" + std::to_string(i), "B", R"({"circle": 0.5})", {0, 0.01f * i}));
    }
    auto lines = [](const char* kind) {
        return std::count_if(PhysicsProbe::log.begin(), PhysicsProbe::log.end(),
                             [&](const std::string& l) { return l.starts_with(kind); });
    };
    StepPhysics(1);
    EXPECT_EQ(world->Physics().PairCount(), 400u);
    EXPECT_EQ(lines("enter"), 800);
    TakeLog();
    // Ten of the b objects leave, each ending 20 pairs: 200 pairs, 400 exits. The other 200 pairs
    // send 400 stays.
    for (int i = 0; i < 10; ++i) bs[static_cast<size_t>(i)]->transform.SetLocalPosition({9, 0, 0});
    StepPhysics(1);
    EXPECT_EQ(world->Physics().PairCount(), 200u);
    EXPECT_EQ(lines("exit"), 400);
    EXPECT_EQ(lines("stay"), 400);
    TakeLog();
    // The 200 returning pairs send enter and stay, the 200 old ones just stay: 400 enters and 800
    // stays. A pair lost while the storage shrank or grew would show up as a wrong count or a
    // repeated enter.
    for (int i = 0; i < 10; ++i) bs[static_cast<size_t>(i)]->transform.SetLocalPosition({0, 0, 0});
    StepPhysics(1);
    EXPECT_EQ(world->Physics().PairCount(), 400u);
    EXPECT_EQ(lines("enter"), 400);
    EXPECT_EQ(lines("stay"), 800);
    EXPECT_EQ(lines("exit"), 0);
}

TEST_F(Physics, DestroyingOneSideSendsNoExitToEither) {
    GameObject* a = Make("a", "A", R"({"circle": 0.5})", {0, 0});
    GameObject* b = Make("b", "B", R"({"circle": 0.5})", {0.5f, 0});
    GameObject* c = Make("c", "B", R"({"circle": 0.5})", {-0.5f, 0});
    StepPhysics(1);
    TakeLog();

    world->Destroy(b);
    // Disabling alone would send an exit at the next step; destroying the object before that step
    // cancels it. The survivor a hears nothing either, and the count of 1 below is its collider.
    c->GetComponent<Collider>()->SetEnabled(false);  // disabled, then destroyed before the next step
    world->Destroy(c);
    StepPhysics(3);
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_EQ(world->Physics().PairCount(), 0u);
    EXPECT_EQ(world->Physics().ColliderCount(), 1u);
    EXPECT_TRUE(a->GetComponent<Collider>() != nullptr);
}

// The shot overlaps both enemies, so its pair with e2 is already due when it dies in its pair with
// e1. e1 was created first and hears its enter before the shot's handler runs; the stays of that
// pair are then dropped.
TEST_F(Physics, HandlersMayDestroyAndSpawnDuringDispatch) {
    Make("e1", "B", R"({"circle": 0.5})", {0, 0});
    Make("e2", "B", R"({"circle": 0.5})", {0.2f, 0});
    Make("shot", "A", R"({"circle": 0.1})", {0.1f, 0});
    PhysicsProbe::dieOnEnter = "shot";
    // The spark also carries a probe, but its name differs from dieOnEnter, so it lives on and
    // spawns nothing further.
    PhysicsProbe::spawn = AddTemplate("inline/spark", Json("spark", "A", R"({"circle": 0.2})"));
    StepPhysics(1);
    // The shot dies on its first hit: the second enemy never hears of it.
    EXPECT_EQ(TakeLog(), (Log{"enter e1<shot", "enter shot<e1"}));
    EXPECT_EQ(world->Find("shot"), nullptr);
    StepPhysics(2);
    // Nobody hears an exit from the shot; the spark spawned during dispatch joins at the next step.
    EXPECT_EQ(TakeLog(), (Log{"enter e1<spark(Clone)", "enter spark(Clone)<e1", "stay e1<spark(Clone)",
                              "stay spark(Clone)<e1", "enter e2<spark(Clone)", "enter spark(Clone)<e2",
                              "stay e2<spark(Clone)", "stay spark(Clone)<e2", "stay e1<spark(Clone)",
                              "stay spark(Clone)<e1", "stay e2<spark(Clone)", "stay spark(Clone)<e2"}));
}

// A shape, an offset or a layer changed between steps counts from the next step, both ways.
TEST_F(Physics, ShapeAndLayerSettersTakeEffectAtTheNextStep) {
    // The changes are plain function pointers, which works because the lambdas capture nothing;
    // each gets b as its argument. Every case starts from circles 0.8 apart whose radii add up to
    // 1.0, and its change must open a gap. Shrinking to 0.05, for example, leaves a reach of 0.55.
    struct Case {
        const char* what;
        void (*change)(GameObject& b);
        void (*undo)(GameObject& b);
    };
    const Case cases[] = {
        {"shrunk", [](GameObject& b) { b.GetComponent<Collider>()->SetCircle(0.05f); },
         [](GameObject& b) { b.GetComponent<Collider>()->SetCircle(0.5f); }},
        {"made a small box",
         [](GameObject& b) {
             // The circle is set to zero before the box is given, zero meaning no circle. The undo
             // sets just the circle, and the expected new enter shows that a positive radius takes
             // over from the box. With half its width 0.05, the box starts at 0.75, beyond a's
             // edge at 0.5.
             b.GetComponent<Collider>()->SetCircle(0);
             b.GetComponent<Collider>()->SetBox({0.1f, 0.1f});
         },
         [](GameObject& b) { b.GetComponent<Collider>()->SetCircle(0.5f); }},
        {"offset away",
         [](GameObject& b) {
             b.GetComponent<Collider>()->SetOffset({5, 0});
         },
         [](GameObject& b) {
             b.GetComponent<Collider>()->SetOffset({0, 0});
         }},
        {"to a layer that meets nothing", [](GameObject& b) { b.SetLayer(3); },
         [](GameObject& b) { b.SetLayer(2); }},
        {"to the other's layer", [](GameObject& b) { b.SetLayer(1); }, [](GameObject& b) { b.SetLayer(2); }},
    };
    for (const Case& k : cases) {
        // A new world for each case keeps a failed undo from spoiling the next one.
        MakeWorld("");
        SetLayers();
        Make("a", "A", R"({"circle": 0.5})", {0, 0});
        GameObject* b = Make("b", "B", R"({"circle": 0.5})", {0.8f, 0});
        StepPhysics(1);
        TakeLog();
        k.change(*b);
        StepPhysics(1);
        EXPECT_EQ(TakeLog(), (Log{"exit a<b", "exit b<a"})) << k.what;
        k.undo(*b);
        StepPhysics(1);
        EXPECT_EQ(TakeLog(), (Log{"enter a<b", "enter b<a", "stay a<b", "stay b<a"})) << k.what;
    }
}

// Gives the other side of its first enter a PhysicsProbe, in the middle of a dispatch.
class Recruiter : public Component {
public:
    // It writes no line of its own, so events heard by the recruiter are missing from the expected
    // logs. The check for an existing probe prevents a second one, which would double every later
    // line.
    void OnTriggerEnter(Collider& o) override {
        if (!o.Owner().GetComponent<PhysicsProbe>()) o.Owner().AddComponent<PhysicsProbe>();
    }
    static void Describe(ClassBuilder<Recruiter>&) {}
};

// An object none of whose components hears triggers (and whose physics knows that from the
// step before) gets one that does from a handler: it hears the rest of the step's events, its
// own side of the event at hand included when its turn comes after the handler's.
TEST_F(Physics, AComponentAddedDuringDispatchHearsTheRestOfTheStep) {
    ClassRegistry::Get().Add<Recruiter>("Recruiter");
    auto quiet = [&](const char* name, const char* layer, Vec3 at) {
        const std::string json = std::string(R"({"name": ")") + name + R"(", "layer": ")" + layer +
                                 R"(", "collider": {"circle": 0.5}})";
        SpawnJson(json, at)->SetName(name);
    };
    // Runs both creation orders, because that order decides which side of a pair is told first and
    // where the pair comes in the step.
    for (bool recruiterFirst : {false, true}) {
        MakeWorld("");
        SetLayers();
        // r and e wait out of reach during the first step. Only x and q overlap then, and neither
        // has a handler, so the step's log must be empty.
        const Vec3 away{20, 0, 0};
        auto recruiter = [&] {
            SpawnJson(R"({"name": "r", "layer": "B", "collider": {"circle": 0.5},
                          "components": [{"class": "Recruiter"}]})",
                      away)
                ->SetName("r");
        };
        if (recruiterFirst) recruiter();
        quiet("x", "A", {0, 0});
        quiet("q", "B", {0.5f, 0});
        if (!recruiterFirst) recruiter();
        GameObject* e = Make("e", "B", R"({"circle": 0.5})", away);
        StepPhysics(1);
        EXPECT_EQ(TakeLog(), Log{});
        world->Find("r")->transform.SetLocalPosition({0, 0.5f, 0});
        e->transform.SetLocalPosition({-0.5f, 0, 0});
        StepPhysics(1);
        // With r created first, its pair with x leads and r hears enter before x: the new probe on
        // x catches its own enter, then the stay with q. With r created after q, the stay of x
        // with q has passed unheard and x's turn for the enter is over too, so its first line is
        // "stay x<r".
        const Log want = recruiterFirst ? Log{"enter x<r", "stay x<r", "stay x<q", "enter x<e",
                                              "enter e<x", "stay x<e", "stay e<x"}
                                        : Log{"stay x<r", "enter x<e", "enter e<x", "stay x<e", "stay e<x"};
        EXPECT_EQ(TakeLog(), want) << recruiterFirst;
    }
}

// Checked at compile time: overriding trigger handlers makes a component a hearer, while a plain
// collider is none. The cases with quiet objects depend on this difference.
static_assert(HandlesTriggers<PhysicsProbe>() && !HandlesTriggers<Collider>());

// Every step the pairs must be exactly those a check of every pair finds. Unrotated shapes keep
// that check simple.
TEST_F(Physics, GridFindsExactlyThePairsOfACheckOfEveryPair) {
    // The brute-force check works from these copies. Radius and box are read back from the
    // collider, since writing them as decimal text for the JSON rounds them.
    struct Body {
        GameObject* go;
        std::string name;
        int layer;
        float r;  // 0: a box
        Vec2 size;
    };
    // Touching counts as overlapping, so the comparisons include equality; a strict one would
    // disagree with the physics on shapes that just touch.
    auto overlap = [](const Body& a, Vec2 pa, const Body& b, Vec2 pb) {
        float dx = std::fabs(pa.x - pb.x), dy = std::fabs(pa.y - pb.y);
        if (a.r > 0 && b.r > 0) return dx * dx + dy * dy <= (a.r + b.r) * (a.r + b.r);
        if (a.r == 0 && b.r == 0) return dx <= (a.size.x + b.size.x) / 2 && dy <= (a.size.y + b.size.y) / 2;
        const Body& box = a.r == 0 ? a : b;
        float r = a.r == 0 ? b.r : a.r;
        // How far the circle's centre lies outside the box on each axis, zero when within its
        // extent. For a 6 by 3 box and a radius of 1.5 at dx 4, dy 1: ex is 1, ey is 0, and 1 <=
        // 2.25, so they overlap.
        float ex = std::max(dx - box.size.x / 2, 0.0f), ey = std::max(dy - box.size.y / 2, 0.0f);
        return ex * ex + ey * ey <= r * r;
    };
    // Giants: shapes that skip the grid or ask it cell by cell; Small: askers of much the same
    // size, which look into one cell only; Few: layers of a few shapes, long boxes and circles,
    // asked by one layer together. Later rounds add far outliers that spread the grids thin.
    enum Mode { Giants, Small, Few };
    auto scene = [&](Mode mode, float half, uint64_t seed) {
        const bool giants = mode == Giants;
        MakeWorld("");
        PhysicsProbe::log.clear();
        Project& p = world->MutableProject();
        p.layers = {"Default", "A", "B", "C", "D"};
        p.collides.assign(5, std::vector<bool>(5, false));
        // Layer D collides with itself, which the fixture's table has no case of, so pairs within
        // a single layer are covered too.
        p.collides[1][2] = p.collides[2][1] = p.collides[4][4] = true;
        if (mode == Few) p.collides[1][3] = p.collides[3][1] = p.collides[2][3] = p.collides[3][2] = true;
        std::vector<Body> bodies;
        Random rng(seed);
        auto add = [&](int layer, float r, Vec2 size) {
            // The layer's letter and a running number, such as "d37". Names must be unique because
            // pairs are compared by name.
            std::string name = std::string(1, "xabcd"[layer]) + std::to_string(bodies.size());
            std::string collider =
                r > 0 ? R"({"circle": )" + std::to_string(r) + "}"
                      : R"({"box": [)" + std::to_string(size.x) + ", " + std::to_string(size.y) + "]}";
            GameObject* go = Make(name, p.layers[static_cast<size_t>(layer)], collider, {});
            Collider* c = go->GetComponent<Collider>();
            bodies.push_back(Body{go, name, layer, c->Circle(), c->Box()});
        };
        auto some = [&](int layer, int n, float minSize, float maxSize) {
            for (int i = 0; i < n; ++i) {
                // Makes a share of the shapes boxes. The sizes are doubled because the range is
                // meant as a radius, while a box is given by its full width and height.
                if (rng.RandomInt(0, 100) < 15)
                    add(layer, 0,
                        {rng.RandomFloat(minSize, maxSize) * 2, rng.RandomFloat(minSize, maxSize) * 2});
                else
                    add(layer, rng.RandomFloat(minSize, maxSize), {});
            }
        };
        if (giants) {
            some(1, 160, 0.05f, 0.6f);
            add(1, 0, {25, 0.4f});
            add(1, 0, {60, 16});
            some(2, 120, 0.05f, 0.6f);
            add(2, 20, {});
            some(4, 80, 0.05f, 0.5f);
            add(4, 0, {40, 10});
        } else if (mode == Few) {
            some(1, 400, 0.05f, 0.6f);
            for (Vec2 size : {Vec2{40, 2}, Vec2{2, 40}, Vec2{2, 40}, Vec2{6, 3}}) add(2, 0, size);
            add(2, 1.5f, {});
            for (float r : {2.2f, 0.3f, 1.0f}) add(3, r, {});
            some(4, 80, 0.05f, 0.5f);
        } else {
            some(1, 400, 0.12f, 0.15f);
            some(2, 100, 0.2f, 0.6f);
            some(4, 150, 0.14f, 0.15f);
        }
        // Kept over all rounds and changed only by enter and exit lines. A missed or repeated
        // event therefore leaves it wrong in later rounds as well.
        std::set<std::pair<std::string, std::string>> found;
        for (int round = 0; round < 6; ++round) {
            std::vector<Vec2> pos;
            for (Body& b : bodies) {
                Vec2 v{rng.RandomFloat(-half, half), rng.RandomFloat(-half, half)};
                // From the fourth round on, a few bodies land far out. Floats near 1e5 are 1/128
                // apart, but v is rounded before it goes to both the transform and the check, so
                // the two work from the same position.
                if (round >= 3 && rng.RandomInt(0, 40) == 0) v.x += 1e5f;
                b.go->transform.SetLocalPosition({v.x, v.y, 0});
                pos.push_back(v);
            }
            std::set<std::pair<std::string, std::string>> expected;
            // The names are sorted within each pair, so the key does not depend on creation order
            // or on which side reported it.
            for (size_t i = 0; i < bodies.size(); ++i)
                for (size_t j = i + 1; j < bodies.size(); ++j)
                    if (p.LayersCollide(bodies[i].layer, bodies[j].layer) &&
                        overlap(bodies[i], pos[i], bodies[j], pos[j]))
                        expected.insert(std::minmax(bodies[i].name, bodies[j].name));
            StepPhysics(1);
            for (const std::string& line : TakeLog()) {
                // For "enter a0<b3" the space is at 5 and the bracket at 8, giving "a0" and "b3".
                // Both sides report a pair, but they yield the same key, so the second insert or
                // erase changes nothing. Stay lines are ignored.
                size_t sp = line.find(' '), lt = line.find('<');
                std::string self = line.substr(sp + 1, lt - sp - 1), other = line.substr(lt + 1);
                std::pair<std::string, std::string> pair = std::minmax(self, other);
                if (line.starts_with("enter"))
                    found.insert(pair);
                else if (line.starts_with("exit"))
                    found.erase(pair);
            }
            EXPECT_EQ(found, expected) << "mode " << mode << ", round " << round;
            // Checks the stored pairs apart from the events, so a pair kept without being
            // announced is noticed too.
            EXPECT_EQ(world->Physics().PairCount(), expected.size())
                << "mode " << mode << ", round " << round;
            // Guards the scene itself: if the random placement gave hardly any overlaps, equal
            // sets would prove little.
            EXPECT_GT(expected.size(), 100u);
        }
    };
    // The seeds are fixed so that a failing scene can be repeated. The second number is half the
    // side of the square the bodies are scattered in; the smaller it is, the more they crowd.
    scene(Giants, 15, 77);
    scene(Small, 8, 78);
    scene(Few, 12, 79);
}

// Rotations are in degrees, and overlap is the expected answer after one step.
struct ShapeCase {
    const char* what;
    const char* a;
    Vec3 posA;
    float rotA;
    const char* b;
    Vec3 posB;
    float rotB;
    bool overlap;
};

TEST_F(Physics, ShapeTests) {
    // The tip is at y = 1, so a unit box centred at 1.4 starts at 0.9 and is hit, while one at 1.6
    // starts at 1.1 and is missed. The box at (1.2, 0.5) has its nearest corner at (0.7, 0),
    // inside the triangle's bounds but outside its slanted side, which is at x = 0.5 there. Turned
    // by 30 degrees, that side passes about 0.07 above the corner, which is then inside.
    const char* tri = R"({"polygon": [[0, 1], [-1, -1], [1, -1]]})";
    // Most cases sit close to the boundary. The long box at 1.4 begins at 0.4 lying flat but at
    // 1.3 upright, against a radius of 0.5. A unit box turned by 45 degrees reaches 0.707 towards
    // the circle: from 1.15 its corner is at 0.443 and hits, from 1.25 it is at 0.543 and misses.
    // An offset turns with its object, so [0, 2] at 90 degrees lands on (-2, 0).
    const ShapeCase cases[] = {
        {"circles apart", R"({"circle": 0.5})", {0, 0}, 0, R"({"circle": 0.5})", {1.01f, 0}, 0, false},
        {"circles overlapping", R"({"circle": 0.5})", {0, 0}, 0, R"({"circle": 0.5})", {0.9f, 0.3f}, 0, true},
        {"circles touching", R"({"circle": 0.5})", {0, 0}, 0, R"({"circle": 0.5})", {1, 0}, 0, true},
        {"circle, long box", R"({"circle": 0.5})", {0, 0}, 0, R"({"box": [2, 0.2]})", {1.4f, 0}, 0, true},
        {"circle, long box upright",
         R"({"circle": 0.5})",
         {0, 0},
         0,
         R"({"box": [2, 0.2]})",
         {1.4f, 0},
         90,
         false},
        {"circle, upright box near",
         R"({"circle": 0.5})",
         {0, 0},
         0,
         R"({"box": [2, 0.2]})",
         {0.55f, 0},
         90,
         true},
        {"circle, box corner in",
         R"({"circle": 0.5})",
         {0, 0},
         0,
         R"({"box": [1, 1]})",
         {1.15f, 0},
         45,
         true},
        {"circle, box corner out",
         R"({"circle": 0.5})",
         {0, 0},
         0,
         R"({"box": [1, 1]})",
         {1.25f, 0},
         45,
         false},
        {"circle by its offset",
         R"({"circle": 0.5, "offset": [0, 2]})",
         {0, 0},
         90,
         R"({"circle": 0.5})",
         {-2, 0},
         0,
         true},
        {"triangle tip, box", tri, {0, 0}, 0, R"({"box": [1, 1]})", {0, 1.4f}, 0, true},
        {"triangle tip, box above", tri, {0, 0}, 0, R"({"box": [1, 1]})", {0, 1.6f}, 0, false},
        {"triangle side, box in its bounds", tri, {0, 0}, 0, R"({"box": [1, 1]})", {1.2f, 0.5f}, 0, false},
        {"turned triangle, same box", tri, {0, 0}, 30, R"({"box": [1, 1]})", {1.2f, 0.5f}, 0, true},
        {"box offset, box",
         R"({"box": [1, 1], "offset": [3, 0]})",
         {0, 0},
         0,
         R"({"box": [1, 1]})",
         {3.9f, 0},
         0,
         true},
    };
    for (const ShapeCase& c : cases) {
        MakeWorld("");
        SetLayers();
        PhysicsProbe::log.clear();
        Make("a", "A", c.a, c.posA, c.rotA);
        Make("b", "B", c.b, c.posB, c.rotB);
        StepPhysics(1);
        EXPECT_EQ(world->Physics().PairCount(), c.overlap ? 1u : 0u) << c.what;
        EXPECT_EQ(Count("enter a<b"), c.overlap ? 1u : 0u) << c.what;
    }
}

// The scale changes on the parent alone, so a step has to notice that the child's shape changed
// although its own transform was not touched. The box's near edge is at 1.45.
TEST_F(Physics, ParentScaleGrowsTheShape) {
    GameObject* parent = world->CreateObject("parent");
    Make("child", "A", R"({"circle": 0.5})", {0, 0}, 0, parent);
    Make("b", "B", R"({"box": [0.2, 0.2]})", {1.55f, 0});
    StepPhysics(1);
    EXPECT_EQ(world->Physics().PairCount(), 0u);
    parent->transform.SetLocalScale({3, 3, 1});  // radius 1.5 reaches the box at 1.45
    StepPhysics(1);
    EXPECT_EQ(Count("enter child<b"), 1u);
    // Using the smaller axis would give a radius of 0.25 and end the pair. The larger keeps it at
    // 1.5, so the pair goes on.
    parent->transform.SetLocalScale({3, 0.5f, 1});  // lossy scale: the larger axis sets the radius
    StepPhysics(1);
    EXPECT_EQ(Count("stay child<b"), 2u);  // the enter step's and this one's
    parent->transform.SetLocalScale({1, 1, 1});
    StepPhysics(1);
    EXPECT_EQ(Count("exit child<b"), 1u);
}

TEST_F(Physics, RayStopsAtTheNearestColliderOfItsLayers) {
    PhysicsWorld& ph = world->Physics();
    GameObject* box = Make("box", "A", R"({"box": [2, 1]})", {0, 5});
    Make("far", "A", R"({"circle": 0.5})", {0, 8});
    GameObject* other = Make("other", "B", R"({"circle": 0.5})", {0, 3});
    Make("inert", "C", R"({"circle": 0.5})", {0, 2});
    // A layer's mask is one bit at its index, so masks can be joined with |. An unknown name gives
    // an empty mask, which matches no layer.
    const uint32_t a = ph.LayerMask("A"), b = ph.LayerMask("B");
    EXPECT_EQ(a, 1u << 1);
    EXPECT_EQ(ph.LayerMask("Nope"), 0u);

    // No step yet: queries see the objects where they are now.
    RaycastHit hit;
    // The direction has length 2, yet the distance is 4.5, the gap to the box's lower edge:
    // distances are in world units, not multiples of the direction. The normal points back towards
    // the ray's start.
    ASSERT_TRUE(ph.Raycast({0, 0}, {0, 2}, 20, a, &hit));
    EXPECT_EQ(hit.collider, box->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0, 1e-4f);
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, -1, 1e-4f);

    // With both layers asked, the nearer circle wins at 3 - 0.5 = 2.5. The one at y = 2 is nearer
    // still, but its layer is not in the mask.
    ASSERT_TRUE(ph.Raycast({0, 0}, {0, 1}, 20, a | b, &hit));
    EXPECT_EQ(hit.collider, other->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    EXPECT_FALSE(ph.Raycast({0, 0}, {0, 1}, 4, a, &hit));     // too short
    EXPECT_FALSE(ph.Raycast({0, 0}, {1, 0}, 20, ~0u, &hit));  // beside everything
    EXPECT_FALSE(ph.Raycast({0, 0}, {0, 1}, 20, 0, &hit));
    // A direction of zero length counts as a miss.
    EXPECT_FALSE(ph.Raycast({0, 0}, {0, 0}, 20, ~0u, &hit));

    box->transform.SetLocalPosition({0, 9});  // moved since: the ray finds it there... behind "far"
    ASSERT_TRUE(ph.Raycast({0, 0}, {0, 1}, 20, a, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "far");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
}

// At (2.6, 2.1) both shapes lie under the point and the later one takes the tap alone. (1.5, 1.5)
// is outside the circle and reaches the box; at (4, 4) there is nothing, and the result is false.
TEST_F(Physics, TapReachesTheColliderUnderThePointCreatedLast) {
    Make("low", "A", R"({"box": [2, 2]})", {2, 2});
    Make("top", "C", R"({"circle": 0.5})", {2.5f, 2});  // no collisions, still tappable
    EXPECT_TRUE(world->Physics().TapAt({2.6f, 2.1f}));
    EXPECT_TRUE(world->Physics().TapAt({1.5f, 1.5f}));
    EXPECT_FALSE(world->Physics().TapAt({4, 4}));
    EXPECT_EQ(TakeLog(), (Log{"tap top", "tap low"}));
    // The box lies under this point, but it is on A, so a mask for C must filter it out.
    EXPECT_EQ(world->Physics().OverlapPoint({1.5f, 1.5f}, world->Physics().LayerMask("C")), nullptr);
}

// Each text is looked for within the error message, including the path to the faulty field. The
// five-pointed star turns the same way at every corner but goes round twice, so comparing the
// directions of the turns is not enough to reject it. The three points on one line turn nowhere
// and have their own message.
TEST_F(Physics, ColliderDataNeedsExactlyOneUsableShape) {
    struct Bad {
        const char* collider;
        const char* says;
    } cases[] = {
        {R"({})", "/collider: a collider needs a shape"},
        {R"({"offset": [0, 1]})", "/collider: a collider needs a shape"},
        {R"({"circle": 0.5, "box": [1, 1]})",
         "/collider: a collider has exactly one shape, got circle and box"},
        {R"({"circle": -1})", "/collider/circle: the radius must be a positive number"},
        {R"({"box": [1, 0]})", "/collider/box: width and height must be positive"},
        {R"({"polygon": [[0, 0], [1, 0]]})", "/collider/polygon: a polygon needs at least 3 points"},
        {R"({"polygon": [[0, 0], [2, 0], [2, 2], [1, 0.5], [0, 2]]})",
         "/collider/polygon: a polygon must be convex"},
        {R"({"polygon": [[0, 0], [1, 1], [2, 2]]})", "/collider/polygon: a polygon must enclose an area"},
        {R"({"polygon": [[0, 1], [0.6, -0.8], [-0.95, 0.3], [0.95, 0.3], [-0.6, -0.8]]})",
         "/collider/polygon: a polygon must be convex"},  // a five-pointed star
    };
    int i = 0;
    for (const Bad& c : cases) {
        try {
            AddTemplate("inline/bad" + std::to_string(i++),
                        R"({"collider": )" + std::string(c.collider) + "}");
            // Reached only if the bad data was accepted. It records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << c.collider << " loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // Switching an inherited shape: zero means "not this shape".
    AddTemplate("inline/round", R"({"collider": {"circle": 0.5}})");
    // The zero is needed because the circle would otherwise be inherited next to the new box, and
    // two shapes are refused.
    GameObject* boxy = SpawnJson(R"({"extends": "inline/round", "collider": {"circle": 0, "box": [1, 2]}})");
    ASSERT_NE(boxy, nullptr);
    EXPECT_EQ(boxy->GetComponent<Collider>()->ShapeKind(), Collider::Kind::Box);
}

}  // namespace
