/*
 * Builds small worlds from JSON text, steps them frame by frame and checks what the engine did,
 * from lifecycle order to spawning, lookups, references, data errors and scene loading. Much of
 * the evidence comes through a journal: each test component appends its hooks to a vector owned by
 * the running test, so order can be compared as a list of strings. Work such as start hooks,
 * physics ticks, due calls and the removal of destroyed objects happens while frames are stepped,
 * so a test acts, steps, then asserts. Tests often clear the journal between phases, so that one
 * comparison covers one phase. Some replace the world midway, after which raw pointers into the
 * old one must not be used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/data/DataError.h"
#include "engine/reflect/Reflect.h"

using namespace hd;

namespace {

// Writes every hook it receives into a shared journal as "<tag>:<hook>".
class Recorder : public Component {
public:
    // Shared by all recorders, since the engine creates them and a test has no chance to hand each
    // one a target. While it is null, hooks run but leave no trace.
    static inline std::vector<std::string>* journal = nullptr;
    std::string tag = "r";
    int value = 0;
    float speed = 0;
    Vec3 where{};
    Ref<GameObject> other;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> list;
    // Counts pings on the component itself, so a test can check one object without the journal. It
    // is not registered in Describe, unlike the fields above it.
    int calls = 0;

    void Note(const char* hook) {
        if (journal) journal->push_back(tag + ":" + hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnStart() override { Note("start"); }
    void OnPhysics() override { Note("physics"); }
    void OnFrame() override { Note("frame"); }
    void OnDestroy() override { Note("destroy"); }
    // Registered by name in Describe, which is how Invoke("Ping", delay) and a binding to
    // "Recorder.Ping" reach it.
    void Ping() {
        ++calls;
        Note("ping");
    }

    // The strings here are the keys that the JSON in these tests uses, and the member types decide
    // what is accepted: value is an int, so 2.5 is an error, while speed takes fractions but must
    // fit a float.
    static void Describe(ClassBuilder<Recorder>& b) {
        b.Field("tag", &Recorder::tag)
            .Field("value", &Recorder::value)
            .Field("speed", &Recorder::speed)
            .Field("where", &Recorder::where)
            .Field("other", &Recorder::other)
            .Field("peer", &Recorder::peer)
            .Field("list", &Recorder::list)
            .Method("Ping", &Recorder::Ping);
    }
};

class EngineTest : public TestWorld {
protected:
    // The class is registered before any JSON can name it. The journal is attached last, so
    // nothing that the base set-up does is recorded.
    void SetUp() override {
        ClassRegistry::Get().Add<Recorder>("Recorder");
        TestWorld::SetUp();
        Recorder::journal = &journal;
    }
    // The world goes first, while the journal still points at a live vector, because destroy hooks
    // may write to it during teardown. Clearing the pointer afterwards keeps later hooks from
    // writing into a vector that dies with this test.
    void TearDown() override {
        TestWorld::TearDown();
        Recorder::journal = nullptr;
    }
    // Keeps the entries that end in the given hook, in journal order: from "a:ping" and "a:frame",
    // Only("ping") returns "a:ping". The colon is not compared, so this relies on no hook name
    // being the ending of another.
    std::vector<std::string> Only(const std::string& hook) const {
        std::vector<std::string> out;
        for (auto& j : journal)
            if (j.size() > hook.size() && j.compare(j.size() - hook.size(), hook.size(), hook) == 0)
                out.push_back(j);
        return out;
    }
    std::vector<std::string> journal;
};

using V = std::vector<std::string>;

// Spawns its template from its destroy step and remembers what came back.
struct Spawner : Component {
    // Both results are static because the component is being destroyed when it writes them. The
    // flag tells a spawn that returned null from a hook that never ran.
    static inline bool called = false;
    static inline GameObject* result = nullptr;
    Ref<GameObject> what;
    void OnDestroy() override {
        called = true;
        result = GetWorld().Spawn(what.Get(), {});
    }
    static void Describe(ClassBuilder<Spawner>& b) { b.Field("what", &Spawner::what); }
};

// Create and enable run inside the spawn, object by object, so the parent is complete before its
// child begins. Start waits for the next step and runs for both objects before either gets a
// physics tick.
TEST_F(EngineTest, LifecycleOrderParentFirstAndStartBeforeFirstTick) {
    SpawnJson(R"({"name": "P", "components": [{"class": "Recorder", "tag": "p"}],
                  "children": [{"name": "C", "components": [{"class": "Recorder", "tag": "c"}]}]})");
    EXPECT_EQ(journal, (V{"p:create", "p:enable", "c:create", "c:enable"}));
    journal.clear();
    StepFrames(1);
    EXPECT_EQ(journal, (V{"p:start", "c:start", "p:physics", "c:physics", "p:frame", "c:frame"}));
}

TEST_F(EngineTest, InactiveObjectIsCreatedOnFirstActivation) {
    GameObject* go = SpawnJson(R"({"active": false, "components": [{"class": "Recorder"}]})");
    StepFrames(2);
    EXPECT_TRUE(journal.empty());
    // Activation runs the postponed create and enable inside the call, before any frame. Start
    // still waits for the next step, which is why it is the third entry, at index 2.
    go->SetActive(true);
    EXPECT_EQ(journal, (V{"r:create", "r:enable"}));
    StepFrames(1);
    EXPECT_EQ(journal[2], "r:start");
    journal.clear();
    // Disable is also recorded at once. The step after it must add nothing, which shows that an
    // inactive object gets neither physics nor frame hooks.
    go->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(journal, (V{"r:disable"}));
}

TEST_F(EngineTest, DestroyKeepsRefsUntilTheFlushThenNullsThem) {
    GameObject* go = SpawnJson(R"({"components": [{"class": "Recorder", "tag": "p"}],
                                   "children": [{"name": "kid", "components": [{"class": "Recorder", "tag": "c"}]}]})");
    // One Ref each to the object, a component and a child, all taken before the destroy, so the
    // test shows that destroying the root also clears references into its tree.
    Ref<GameObject> ref = go;
    Ref<Recorder> rec = go->GetComponent<Recorder>();
    Ref<GameObject> kid = go->FindChild("kid");
    StepFrames(1);
    journal.clear();
    world->Destroy(go);
    EXPECT_TRUE(ref);  // marked, not yet flushed
    EXPECT_TRUE(go->IsMarked());
    EXPECT_EQ(world->Find("kid"), nullptr);  // lookups skip marked objects
    // The step flushes the marked tree. Each object finishes both disable and destroy before the
    // next one starts, so the order is not all disables followed by all destroys.
    StepFrames(1);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(kid, nullptr);
    // No ticks once marked; destroy steps parent first.
    EXPECT_EQ(journal, (V{"p:disable", "p:destroy", "c:disable", "c:destroy"}));
}

TEST_F(EngineTest, DelayedDestroyAndDelayedCallsRunOnGameTime) {
    GameObject* go = SpawnJson(R"({"components": [{"class": "Recorder"}]})");
    auto* rec = go->GetComponent<Recorder>();
    rec->Invoke("Ping", 0.5f);
    world->Destroy(go, 1.0f);
    // At 60 frames a second the call is due around frame 30. The checks stand at 29 frames (0.483
    // s) and 31 frames (0.517 s), so rounding in the summed time cannot decide the result.
    StepFrames(29);
    EXPECT_EQ(rec->calls, 0);
    StepFrames(2);
    EXPECT_EQ(rec->calls, 1);
    // The Ref is needed because go itself dangles once the object is freed; only the Ref can be
    // asked safely whether it is gone.
    Ref<GameObject> ref = go;
    StepFrames(27);  // 58 frames: 0.967 s
    EXPECT_TRUE(ref);
    // Now 61 frames, or 1.017 s, have passed, just beyond the one second delay of the destroy.
    StepFrames(3);
    EXPECT_EQ(ref, nullptr);
}

TEST_F(EngineTest, DelayedCallsFreezeAtScaleZeroAndDropWithTheirObject) {
    GameObject* a = SpawnJson(R"({"components": [{"class": "Recorder", "tag": "a"}]})");
    GameObject* b = SpawnJson(R"({"components": [{"class": "Recorder", "tag": "b"}]})");
    a->GetComponent<Recorder>()->Invoke("Ping", 0.1f);
    b->GetComponent<Recorder>()->Invoke("Ping", 0.1f);
    world->Time().scale = 0;
    // Two seconds of frames, twenty times the delay of 0.1 s, yet no game time passes at scale
    // zero, so neither call comes due.
    StepFrames(120);
    EXPECT_TRUE(Only("ping").empty());
    // Object b goes while its call is still pending and time is still frozen. When time runs
    // again, ten frames give 0.167 s, enough for both calls, so the missing "b:ping" shows that
    // the call was dropped with its object.
    world->Destroy(b);
    world->Time().scale = 1;
    StepFrames(10);
    EXPECT_EQ(Only("ping"), (V{"a:ping"}));
}

// Physics runs in fixed steps of 1/60 s of game time, while frame hooks run once per frame at any
// scale. At scale 0.1, 60 frames add up to 0.1 s of game time, which gives 6 ticks but still 60
// frame hooks.
TEST_F(EngineTest, PhysicsTicksFollowTheTimeScaleAndFrameDeltaIsScaled) {
    struct Case {
        float scale;
        int frames;
        int ticks;
    } cases[] = {{1, 60, 60}, {0.1f, 60, 6}, {0, 60, 0}};
    for (auto c : cases) {
        // A new world for each case starts the clock at zero, which the check of total time needs.
        // The journal is cleared after this call, not before, because tearing down the previous
        // world can add destroy entries.
        MakeWorld("");
        Recorder::journal = &journal;
        journal.clear();
        SpawnJson(R"({"components": [{"class": "Recorder"}]})");
        world->Time().scale = c.scale;
        StepFrames(c.frames);
        EXPECT_EQ(static_cast<int>(Only("physics").size()), c.ticks) << c.scale;
        EXPECT_EQ(static_cast<int>(Only("frame").size()), c.frames) << c.scale;
        EXPECT_NEAR(world->Time().delta, c.scale / 60.0f, 1e-6) << c.scale;
        EXPECT_NEAR(world->Time().time, c.scale * c.frames / 60.0, 1e-6) << c.scale;
    }
    // A long frame gives at most 5 ticks; a frame as long as the step gives exactly one.
    MakeWorld("");
    journal.clear();
    Recorder::journal = &journal;
    SpawnJson(R"({"components": [{"class": "Recorder"}]})");
    // A frame of 0.1 s holds six steps of 1/60 s, one more than the limit, so a count of five
    // shows the cap at work and not plain division.
    StepFrames(1, 0.1);
    EXPECT_EQ(Only("physics").size(), 5u);
}

TEST_F(EngineTest, SpawnCopiesDescribedFieldsAndRemapsInsideReferences) {
    // Added before the ship, whose list names it with "@"; a reference to a template that does not
    // exist is a data error.
    AddTemplate("fx/Spark", R"({"name": "Spark"})");
    // A "#" reference is a path from the template's own root, and a bare "#" is the root itself.
    // For a field that refers to a component, as peer does, "#Gun" gives the Recorder on that
    // object and not the object.
    GameObject* tpl = AddTemplate("t/Ship", R"({
        "name": "Ship", "tag": "Player",
        "components": [{"class": "Recorder", "value": 7, "other": "#Gun/Muzzle", "peer": "#Gun",
                        "list": ["#Gun", "@fx/Spark", "#"]}],
        "children": [{"name": "Gun", "components": [{"class": "Recorder", "tag": "gun"}],
                      "children": [{"name": "Muzzle", "position": [0, 1]}]}]})");
    GameObject* copy = world->Spawn(tpl, {2, 3, 0}, 90);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Ship(Clone)");
    EXPECT_EQ(copy->Tag(), "Player");
    auto* rec = copy->GetComponent<Recorder>();
    EXPECT_EQ(rec->value, 7);
    EXPECT_EQ(rec->other.Get(), copy->FindChild("Gun/Muzzle"));
    EXPECT_EQ(rec->peer.Get(), copy->FindChild("Gun")->GetComponent<Recorder>());
    EXPECT_EQ(rec->list[0].Get(), copy->FindChild("Gun"));
    EXPECT_EQ(rec->list[1].Get(), world->Templates().Get("fx/Spark"));  // outside refs kept
    EXPECT_EQ(rec->list[2].Get(), copy);
    // The gun adds no offset, so the muzzle's local (0, 1) turns by 90 degrees into (-1, 0), and
    // adding the spawn position (2, 3) gives (1, 3).
    Vec3 muzzle = copy->FindChild("Gun/Muzzle")->transform.Position();
    EXPECT_NEAR(muzzle.x, 1.0f, 1e-5);  // rotated 90 degrees: local +y points to -x... of the ship at x=2
    EXPECT_NEAR(muzzle.y, 3.0f, 1e-5);
    // A copy of a live object copies its current field values, and its children's references stay inside.
    rec->value = 42;
    // The source here is itself a copy, so the suffix is added a second time. Its other field must
    // point into the new tree and not back at the muzzle of the first copy.
    GameObject* again = world->Spawn(copy, {0, 0, 0});
    EXPECT_EQ(again->Name(), "Ship(Clone)(Clone)");
    EXPECT_EQ(again->GetComponent<Recorder>()->value, 42);
    EXPECT_EQ(again->GetComponent<Recorder>()->other.Get(), again->FindChild("Gun/Muzzle"));
}

TEST_F(EngineTest, SpawnUnderAParentKeepsWorldPositionAndSurvivesWithIt) {
    GameObject* parent = SpawnJson(R"({"position": [5, 0], "scale": [2, 2, 1]})");
    // The position passed in is a world position even with a parent. Read as local under this
    // parent, (6, 1) would land at (5 + 2 * 6, 2 * 1) = (17, 2) instead of staying at (6, 1).
    GameObject* child = SpawnJson(R"({"name": "c"})", {6, 1, 0}, 0, parent);
    EXPECT_EQ(child->transform.Parent(), parent);
    EXPECT_NEAR(child->transform.Position().x, 6, 1e-5);
    EXPECT_NEAR(child->transform.Position().y, 1, 1e-5);
    Ref<GameObject> c = child;
    world->Destroy(parent);
    StepFrames(1);
    EXPECT_EQ(c, nullptr);
}

TEST_F(EngineTest, LookupsSeeActiveObjectsOnlyFirstInCreationOrder) {
    GameObject* a = world->CreateObject("X");
    GameObject* b = world->CreateObject("X");
    a->SetTag("Enemy");
    b->SetTag("Enemy");
    GameObject* canvas = world->CreateObject("Canvas");
    // The inner call runs first, because its result is the parent argument of the outer one. This
    // builds Canvas, Panel and HPLabel as a chain.
    world->CreateObject("HPLabel", world->CreateObject("Panel", canvas));
    EXPECT_EQ(world->Find("X"), a);
    EXPECT_EQ(world->FindWithTag("Enemy"), a);
    a->SetActive(false);
    EXPECT_EQ(world->Find("X"), b);
    EXPECT_EQ(world->FindWithTag("Enemy"), b);
    EXPECT_EQ(world->FindAllWithTag("Enemy").size(), 1u);
    EXPECT_EQ(world->FindPath("Canvas/Panel/HPLabel"), canvas->FindChild("Panel/HPLabel"));
    // Only the panel is switched off, yet the label below it disappears from both kinds of lookup:
    // an object counts as active only if its parents are too.
    canvas->FindChild("Panel")->SetActive(false);
    EXPECT_EQ(world->FindPath("Canvas/Panel/HPLabel"), nullptr);
    EXPECT_EQ(world->Find("HPLabel"), nullptr);
    // Renaming must move the object from one name to the other. "X" then finds nothing, since the
    // other object of that name is still inactive.
    b->SetName("Y");
    EXPECT_EQ(world->Find("X"), nullptr);
    EXPECT_EQ(world->Find("Y"), b);
    b->SetTag("Meteore");
    EXPECT_EQ(world->FindWithTag("Enemy"), nullptr);
}

// Many alike (a volley of shots): a list that is full closes the holes of the destroyed instead
// of growing; lookups still see the live ones, first in creation order, and none of the gone.
TEST_F(EngineTest, ListsOfManyAlikeKeepCreationOrderThroughTheirHoles) {
    // The expected answer, kept in creation order beside the world's own lists. Every create and
    // destroy below is mirrored here, so whole vectors can be compared.
    std::vector<GameObject*> live;
    auto make = [&](int n) {
        for (int i = 0; i < n; ++i) {
            live.push_back(world->CreateObject("Shot"));
            live.back()->SetTag("Enemy");
        }
    };
    make(40);
    // The indices go from high to low, so erasing one does not shift those still to come.
    for (int i : {29, 17, 3}) {
        world->Destroy(live[static_cast<size_t>(i)]);
        live.erase(live.begin() + i);
    }
    StepFrames(1);
    make(40);  // past the room the first ones left: the three holes are closed on the way
    EXPECT_EQ(world->FindAllWithTag("Enemy"), live);
    // Taken away from the front, the back and the middle in turn.
    while (!live.empty()) {
        // The remainder picks the place. With 77 left it takes the middle, index 38; with 76 the
        // last, index 75; with 75 the first. Since the size falls by one each round, the three
        // places keep taking turns.
        const size_t at = live.size() % 3 == 0 ? 0 : live.size() % 3 == 1 ? live.size() - 1 : live.size() / 2;
        world->Destroy(live[at]);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        StepFrames(1);
        // An assertion that stops the test is used here because one wrong removal would make the
        // following rounds fail as well.
        ASSERT_EQ(world->Find("Shot"), live.empty() ? nullptr : live.front());
        ASSERT_EQ(world->FindAllWithTag("Enemy"), live);
    }
}

TEST_F(EngineTest, RefsAreNullAcrossWorlds) {
    GameObject* go = SpawnJson(R"({"components": [{"class": "Recorder"}]})");
    Ref<Recorder> rec = go->GetComponent<Recorder>();
    Ref<GameObject> obj = go;
    EXPECT_TRUE(rec);
    MakeWorld("");
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(obj, nullptr);
    // A fresh object in the new world that happens to reuse the slot is not reached either.
    world->CreateObject("fresh");
    EXPECT_EQ(obj, nullptr);
}

TEST_F(EngineTest, DataErrorsNameTheFileAndTheJsonPath) {
    // The path points at the offending key or array element, and words is a fragment of the
    // message. The path is empty for 1e400, since the text fails to parse and there is no element
    // to name. By contrast 1e39 parses as a double but exceeds the float maximum of about 3.4e38,
    // so it is reported with a path.
    struct Case {
        const char* json;
        const char* path;
        const char* words;
    } cases[] = {
        {R"({"components": [{"class": "Recorder", "valu": 1}]})", "/components/0/valu", "unknown field"},
        {R"({"components": [{"class": "Nope"}]})", "/components/0/class", "unknown class"},
        {R"({"components": [{"class": "Recorder", "value": "x"}]})", "/components/0/value",
         "expected an integer"},
        {R"({"children": [{"components": [{"class": "Recorder", "other": "#Missing"}]}]})",
         "/children/0/components/0/other", "no object"},
        {R"({"components": [{"class": "Recorder", "other": "@nowhere/Thing"}]})", "/components/0/other",
         "no template"},
        {R"({"tag": "Enemyy"})", "/tag", "unknown tag"},
        {R"({"flavour": 1})", "/flavour", "unknown key"},
        {R"({"components": [{"class": "Recorder", "list": ["#", 3]}]})", "/components/0/list/1",
         "expected a reference"},
        {R"({"position": [1e400, 0]})", "", "number overflow"},  // past double range
        {R"({"components": [{"class": "Recorder", "value": 4e117}]})", "/components/0/value",
         "expected an integer"},
        {R"({"components": [{"class": "Recorder", "value": 2.5}]})", "/components/0/value",
         "expected an integer"},
        {R"({"components": [{"class": "Recorder", "speed": 1e39}]})", "/components/0/speed", "out of range"},
        {R"({"position": [1e39, 0]})", "/position", "float range"},
        {R"({"components": [{"class": "Recorder", "where": [0, -1e39]}]})", "/components/0/where/1",
         "out of range"},
    };
    for (auto& c : cases) {
        try {
            AddTemplate("bad/Thing", c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "templates/bad/Thing.json");
            EXPECT_EQ(e.JsonPath(), c.path) << c.json;
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
}

TEST_F(EngineTest, ExtendsMergesChildrenByNameAndComponentsByClass) {
    AddTemplate("base/Enemy", R"({"name": "Base", "tag": "Enemy",
        "components": [{"class": "Recorder", "value": 1, "tag": "base"}],
        "children": [{"name": "FirePS", "position": [0, 1]}, {"name": "Keep"}]})");
    // Here "tag" on the object and "tag" in the Recorder are separate things, and both are
    // inherited. The component merge replaces only the fields that are written, so value becomes 5
    // while the Recorder's tag stays "base".
    GameObject* t = AddTemplate("base/Scout", R"({"extends": "base/Enemy", "name": "Scout",
        "components": [{"class": "Recorder", "value": 5}],
        "children": [{"name": "FirePS", "position": [0, 2]}, {"name": "Extra"}]})");
    EXPECT_EQ(t->Name(), "Scout");
    EXPECT_EQ(t->Tag(), "Enemy");
    ASSERT_EQ(t->Components().size(), 1u);
    EXPECT_EQ(t->GetComponent<Recorder>()->value, 5);
    EXPECT_EQ(t->GetComponent<Recorder>()->tag, "base");
    // FirePS is merged into the inherited child of that name, Keep comes from the base and Extra
    // is new: three children, not four.
    ASSERT_EQ(t->transform.ChildCount(), 3);
    EXPECT_EQ(t->FindChild("FirePS")->transform.LocalPosition().y, 2.0f);
    EXPECT_NE(t->FindChild("Keep"), nullptr);
    EXPECT_NE(t->FindChild("Extra"), nullptr);
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndRunsCreationStepsInFileOrder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time from sharing a folder.
    fs::path dir = fs::temp_directory_path() / ("hd-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before the world reads it.
    std::ofstream(dir / "project.json") << R"({"scenes": ["scenes/a.json", "scenes/b.json"],
        "layers": ["Default"], "tags": ["Enemy"]})";
    std::ofstream(dir / "scenes/a.json") << R"({"objects": [
        {"name": "A1", "components": [{"class": "Recorder", "tag": "a1", "other": "#A2/Kid"}]},
        {"name": "A2", "components": [{"class": "Recorder", "tag": "a2"}], "children": [{"name": "Kid"}]}]})";
    std::ofstream(dir / "scenes/b.json") << R"({"objects": [
        {"name": "B1", "components": [{"class": "Recorder", "tag": "b1"}]}]})";
    MakeWorld(dir.string());
    Recorder::journal = &journal;
    // A1 refers to A2/Kid, which stands later in the file, so the reference cannot be settled
    // while A1 is being read. In a scene the path after "#" begins with the name of a top-level
    // object.
    world->LoadSceneNow(0);
    EXPECT_EQ(journal, (V{"a1:create", "a1:enable", "a2:create", "a2:enable"}));
    GameObject* a1 = world->Find("A1");
    EXPECT_EQ(a1->GetComponent<Recorder>()->other.Get(), world->FindPath("A2/Kid"));
    world->DontDestroyOnLoad(a1);
    StepFrames(1);
    journal.clear();
    // Unlike LoadSceneNow, this only records the request. The step below carries it out, after
    // which A1 must be the same object as before and not a rebuilt one.
    world->LoadScene(1);
    EXPECT_EQ(world->Find("B1"), nullptr);  // carried out after the frame
    StepFrames(1);
    EXPECT_EQ(world->ActiveSceneIndex(), 1);
    EXPECT_EQ(world->Find("A1"), a1);
    EXPECT_EQ(world->Find("A2"), nullptr);
    EXPECT_NE(world->Find("B1"), nullptr);
    EXPECT_EQ(Only("destroy"), (V{"a2:destroy"}));
    fs::remove_all(dir);
}

TEST_F(EngineTest, ASceneFileWithANumberPastDoubleRangeIsADataError) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("hd-overflow-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"objects": [{"name": "Far", "position": [1e400, 0]}]})";
    try {
        world->LoadSceneFile(file.string());
        ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), file.string());
        EXPECT_NE(std::string(e.what()).find("number overflow"), std::string::npos) << e.what();
    }
    // The failed load must leave no object behind.
    EXPECT_EQ(world->Find("Far"), nullptr);
    fs::remove(file);
}

// A scene's child {"include": file} is that file's list of objects, built where it stands: its
// references are the scene's, and a changed list is built again at the next load.
TEST_F(EngineTest, AnIncludedListIsBuiltInPlaceWithTheScenesReferences) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hd-include-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes/gen");
    std::ofstream(dir / "project.json")
        << R"({"scenes": ["scenes/a.json"], "layers": ["Default"], "tags": []})";
    std::ofstream(dir / "scenes/a.json") << R"({"objects": [
        {"name": "Holder", "children": [{"name": "First"}, {"include": "scenes/gen/list.json"}, {"name": "Last"}]},
        {"name": "Other"}]})";
    // The paths start at the scene's top level, not at the list. X refers to Last, which is built
    // after the included list, so this also covers a reference to something later.
    std::ofstream(dir / "scenes/gen/list.json") << R"([
        {"name": "X", "components": [{"class": "Recorder", "other": "#Holder/Last"}]},
        {"name": "Y", "components": [{"class": "Recorder", "other": "#Other"}]}])";
    MakeWorld(dir.string());
    // Looks up Holder at every call, because each load replaces it with a new object.
    auto names = [&] {
        V out;
        for (const GameObject* c : world->Find("Holder")->transform.Children()) out.push_back(c->Name());
        return out;
    };
    for (int load = 0; load < 2; ++load) {  // the first load builds, the second copies what was built
        world->LoadSceneNow(0);
        EXPECT_EQ(names(), (V{"First", "X", "Y", "Last"}));
        EXPECT_EQ(world->FindPath("Holder/X")->GetComponent<Recorder>()->other.Get(),
                  world->FindPath("Holder/Last"));
        EXPECT_EQ(world->FindPath("Holder/Y")->GetComponent<Recorder>()->other.Get(), world->Find("Other"));
    }
    // The path stays the same while the content changes, and the world is not replaced. The load
    // below must therefore notice the change and not copy what it built before.
    std::ofstream(dir / "scenes/gen/list.json") << R"([{"name": "Z"}, {"name": "LongerNameForANewSize"}])";
    world->LoadSceneNow(0);
    EXPECT_EQ(names(), (V{"First", "Z", "LongerNameForANewSize", "Last"}));
    fs::remove_all(dir);
}

// A fault inside an included list names that file and the path within its list; a fault of the
// include itself names the scene.
TEST_F(EngineTest, IncludeFaultsNameTheFileTheyAreIn) {
    namespace fs = std::filesystem;
    // A null child means the plain include in inc. A path is counted from the top of the file it
    // belongs to: "/1/components/0/value" starts at the second entry of the list, while faults of
    // the include itself start at "/objects" in the scene.
    struct Case {
        const char* what;
        const char* child;  // the scene's child at /objects/0/children/0
        const char* list;   // the included file's text; null: no file
        const char* file;   // the file the error names, relative to the content folder
        const char* path;
    };
    const std::string inc = R"({"include": "scenes/gen/list.json"})";
    // The list that includes itself is refused at the inner include key, so it never recurses.
    // Where the include itself is malformed, the list is a valid "[]", so the error can only come
    // from the scene.
    const Case cases[] = {
        {"a field", nullptr, R"([{"name": "A"}, {"components": [{"class": "Recorder", "value": "x"}]}])",
         "scenes/gen/list.json", "/1/components/0/value"},
        {"a reference", nullptr, R"([{"components": [{"class": "Recorder", "other": "#Nope"}]}])",
         "scenes/gen/list.json", "/0/components/0/other"},
        {"an unknown key", nullptr, R"([{"nmae": "A"}])", "scenes/gen/list.json", "/0/nmae"},
        {"not a list", nullptr, R"({"name": "A"})", "scenes/gen/list.json", ""},
        {"not JSON", nullptr, R"([{"name": )", "scenes/gen/list.json", ""},
        {"an include within", nullptr,
         R"([{"name": "A", "children": [{"include": "scenes/gen/list.json"}]}])", "scenes/gen/list.json",
         "/0/children/0/include"},
        {"no such file", R"({"include": "scenes/gen/none.json"})", nullptr, "scenes/a.json",
         "/objects/0/children/0/include"},
        {"not a name", R"({"include": 3})", "[]", "scenes/a.json", "/objects/0/children/0/include"},
        {"beside other keys", R"({"include": "scenes/gen/list.json", "name": "A"})", "[]", "scenes/a.json",
         "/objects/0/children/0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder each: parsed files are kept by path for the process.
        fs::path dir = fs::temp_directory_path() /
                       ("hd-include-bad-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::create_directories(dir / "scenes/gen");
        std::ofstream(dir / "project.json")
            << R"({"scenes": ["scenes/a.json"], "layers": ["Default"], "tags": []})";
        std::ofstream(dir / "scenes/a.json") << R"({"objects": [{"name": "Holder", "children": [)"
                                             << (c.child ? c.child : inc.c_str()) << "]}]}";
        if (c.list) std::ofstream(dir / "scenes/gen/list.json") << c.list;
        // This stands outside the try block, so the error expected below has to come from loading
        // the scene and not from opening the project.
        MakeWorld(dir.string());
        try {
            world->LoadSceneNow(0);
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), c.file) << e.what();
            EXPECT_EQ(e.JsonPath(), c.path) << e.what();
        }
        fs::remove_all(dir);
    }
}

TEST_F(EngineTest, ATemplateIncludesNothing) {
    try {
        AddTemplate("t/Inc", R"({"name": "Inc", "children": [{"include": "scenes/gen/list.json"}]})");
        ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.JsonPath(), "/children/0/include") << e.what();
    }
}

TEST_F(EngineTest, SpawnsDuringTeardownAreRefused) {
    ClassRegistry::Get().Add<Spawner>("TeardownSpawner");
    AddTemplate("fx/Boom", R"({"name": "Boom"})");
    GameObject* go = SpawnJson(R"({"components": [{"class": "TeardownSpawner", "what": "@fx/Boom"}]})");
    // The first half is the control: an ordinary flush runs the same destroy hook, and its spawn
    // succeeds. It also leaves result non-null, so the null checked at the end must have been
    // written by the teardown.
    world->Destroy(go);
    StepFrames(1);
    EXPECT_NE(Spawner::result, nullptr);  // an ordinary destroy may spawn
    SpawnJson(R"({"components": [{"class": "TeardownSpawner", "what": "@fx/Boom"}]})");
    // Reset because the first destroy already set it; otherwise the check after the teardown would
    // pass even if the hook did not run.
    Spawner::called = false;
    MakeWorld("");  // the world's own teardown
    EXPECT_TRUE(Spawner::called);
    EXPECT_EQ(Spawner::result, nullptr);
}

TEST_F(EngineTest, BindingsCallReflectedMethodsByName) {
    GameObject* go = SpawnJson(R"({"name": "Target", "components": [{"class": "Recorder"}]})");
    Binding b;
    b.target = go;
    // The text is the class name, a dot and the method name, looked up on the target's components.
    // An unknown method gives false and does not throw.
    b.call = "Recorder.Ping";
    EXPECT_TRUE(CallBinding(b));
    EXPECT_EQ(go->GetComponent<Recorder>()->calls, 1);
    b.call = "Recorder.Nope";
    EXPECT_FALSE(CallBinding(b));
}

// A template's spawn plan is kept between spawns; a change of the template's tree, name or field
// values shows in the next copy all the same.
TEST_F(EngineTest, SpawnFollowsChangesOfItsTemplate) {
    GameObject* tpl = AddTemplate("t/Plan", R"({"name": "Plan",
        "components": [{"class": "Recorder", "value": 1}],
        "children": [{"name": "Arm"}]})");
    // The first spawn is what creates the plan, so the changes below are made while one is already
    // kept.
    GameObject* first = world->Spawn(tpl, {});
    EXPECT_EQ(first->Components().size(), 1u);
    tpl->GetComponent<Recorder>()->value = 5;             // a value
    tpl->AddComponent<Recorder>()->tag = "added";         // a component
    tpl->FindChild("Arm")->transform.SetParent(nullptr);  // a child
    GameObject* second = world->Spawn(tpl, {});
    EXPECT_EQ(second->GetComponent<Recorder>()->value, 5);
    ASSERT_EQ(second->Components().size(), 2u);
    // Taken by index because GetComponent would return the first of the two recorders, which still
    // has the default tag.
    EXPECT_EQ(static_cast<Recorder*>(second->Components()[1].get())->tag, "added");
    EXPECT_EQ(second->FindChild("Arm"), nullptr);
    tpl->SetName("Renamed");
    EXPECT_EQ(world->Spawn(tpl, {})->Name(), "Renamed(Clone)");
    // The arm was detached, so this copy has no children and is itself the newest object in the
    // world's list.
    EXPECT_EQ(world->Find("Renamed(Clone)"), world->Objects().back().get());
}

// Components are given handles only when asked; a Ref taken to one of a destroyed object reads null.
TEST_F(EngineTest, ComponentHandlesComeWhenAskedAndNeverForTheDestroyed) {
    GameObject* go =
        SpawnJson(R"({"components": [{"class": "Recorder"}, {"class": "Recorder", "tag": "b"}]})");
    auto* a = go->GetComponent<Recorder>();
    Ref<Recorder> ref = a;
    EXPECT_EQ(ref.Get(), a);
    EXPECT_EQ(ResolveHandle(a->GetHandle()), a);
    // Fetched as a raw pointer without asking for a handle, so unlike a it has none when its
    // object is destroyed.
    auto* b = static_cast<Recorder*>(go->Components()[1].get());
    world->Destroy(go);
    StepFrames(1);  // flushed, not yet freed
    // Asking for a handle now must not bring the component back. The line reads b itself, so it
    // relies on the memory outliving the flush.
    Ref<Recorder> late = b;
    EXPECT_EQ(late.Get(), nullptr);
    EXPECT_EQ(ref.Get(), nullptr);
}

// The world last looked up is read without a call: a handle of another world, one of a world
// gone, and one whose world grew its table since must each still read as themselves.
TEST_F(EngineTest, HandlesOfTwoWorldsResolveEachInTheirOwnAndNullOnceTheirWorldIsGone) {
    GameObject* here = SpawnJson(R"({"components": [{"class": "Recorder"}]})");
    auto other = std::make_unique<World>(WorldOptions{});
    GameObject* there = other->Spawn(other->Templates().AddFromText("t/There", R"({"name": "There"})"), {});
    // Handles are plain values, so t can still be asked about after its world is gone, when the
    // pointer there must no longer be used.
    const Handle h = here->GetHandle(), t = there->GetHandle();
    // Alternating between the worlds means each lookup follows one made in the other, so an answer
    // taken from the remembered world would be wrong.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ResolveHandle(h), here);
        EXPECT_EQ(ResolveHandle(t), there);
    }
    // Spawns that grow this world's table after it was looked up.
    std::vector<GameObject*> more;
    for (int i = 0; i < 200; ++i) more.push_back(SpawnJson(R"({"name": "More"})"));
    EXPECT_EQ(ResolveHandle(more.back()->GetHandle()), more.back());
    EXPECT_EQ(ResolveHandle(h), here);
    EXPECT_EQ(ResolveHandle(t), there);
    other.reset();
    EXPECT_EQ(ResolveHandle(t), nullptr);
    EXPECT_EQ(ResolveHandle(Handle{}), nullptr);
    EXPECT_EQ(ResolveHandle(h), here);
}

// Calls of many delays, more than have lanes of their own, some scheduled while others run: they
// come due by time, then in the order they were made.
TEST_F(EngineTest, DelayedCallsOfManyDelaysRunByDueTimeThenScheduleOrder) {
    struct Case {
        std::string tag;
        float delay;
    };
    std::vector<Case> cases;
    // The remainder gives eleven delays from 0 to 0.5 s, each shared by two or three calls: c0,
    // c11 and c22 have 0, then c1, c12 and c23 have 0.05.
    for (int i = 0; i < 24; ++i)
        cases.push_back({"c" + std::to_string(i), 0.05f * static_cast<float>(i % 11)});
    std::vector<Recorder*> recs;
    for (const Case& c : cases) {
        GameObject* go = SpawnJson(R"({"components": [{"class": "Recorder"}]})");
        recs.push_back(go->GetComponent<Recorder>());
        recs.back()->tag = c.tag;
    }
    for (size_t i = 0; i < cases.size(); ++i) recs[i]->Invoke("Ping", cases[i].delay);
    StepFrames(60);
    std::vector<size_t> order(cases.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A stable sort keeps equal delays in index order, which is the order in which Invoke was
    // called, so the expected list begins c0, c11, c22, c1, c12, c23. The 60 frames above last a
    // second, enough for the longest delay.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return cases[x].delay < cases[y].delay; });
    V want;
    for (size_t i : order) want.push_back(cases[i].tag + ":ping");
    EXPECT_EQ(Only("ping"), want);
}

}  // namespace
