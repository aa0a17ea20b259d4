/*
 * Loads scenes from a small project written to a temporary directory and checks that each load
 * yields what the file says, whatever happened in the load before. The fixture writes the project
 * and two scene files, a test opens a world on that directory with MakeWorld, and probe components
 * report through a shared journal in which order they were created. Tests may rewrite a scene file
 * between loads to see the change picked up. The last test needs no files and covers lookup by
 * name prefix.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/data/DataError.h"
#include "engine/reflect/Reflect.h"

using namespace hd;

namespace {

// A component for scene files that makes loading visible: it holds a text, a number and a
// reference to fill from JSON and records its own creation.
class SceneProbe : public Component {
public:
    // Static because the engine creates the probes, so a test cannot hand them a journal. It is
    // null outside this fixture's tests, and then nothing is recorded.
    static inline std::vector<std::string>* journal = nullptr;
    std::string tag;
    int value = 0;
    Ref<GameObject> other;
    void OnCreate() override {
        // The tag is already read from the JSON at this point; otherwise the journal would hold
        // empty names.
        if (journal) journal->push_back(tag);
    }
    static void Describe(ClassBuilder<SceneProbe>& b) {
        b.Field("tag", &SceneProbe::tag)
            .Field("value", &SceneProbe::value)
            .Field("other", &SceneProbe::other);
    }
};

}  // namespace

// A content dir of its own with two scenes; a scene is built once and copied at every load.
class SceneLoadTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ClassRegistry::Get().Add<SceneProbe>("SceneProbe");
        SceneProbe::journal = &journal;
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("hd-sceneload-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "project.json") << R"({"scenes": ["scenes/a.json", "scenes/b.json"],
            "layers": ["Default"], "tags": ["Enemy"]})";
        // A1 refers to a child of A2, a root that comes later in the file, so the reference can
        // only be resolved once both exist.
        WriteScene("a", R"({"objects": [
            {"name": "A1", "components": [{"class": "SceneProbe", "tag": "a1", "value": 3, "other": "#A2/Kid"}]},
            {"name": "A2", "position": [1, 2], "components": [{"class": "SceneProbe", "tag": "a2"}],
             "children": [{"name": "Kid", "tag": "Enemy"}]}]})");
        WriteScene("b",
                   R"({"objects": [{"name": "B1", "components": [{"class": "SceneProbe", "tag": "b1"}]}]})");
    }
    void TearDown() override {
        // Cleared first, as the journal is a member of this fixture and goes away with it.
        SceneProbe::journal = nullptr;
        TestWorld::TearDown();
        std::filesystem::remove_all(dir);
    }
    void WriteScene(const std::string& name, const std::string& json) {
        // The temporary stream is closed at the end of this statement, so the whole file is
        // written before the next load reads it.
        std::ofstream(dir / "scenes" / (name + ".json"), std::ios::trunc) << json;
    }
    // Asks for the scene and then steps one frame, so callers look at the world after the change
    // of scene. LoadSceneNow, in contrast, is used without a step.
    void Load(int index) {
        world->LoadScene(index);
        StepFrames(1);
    }

    std::filesystem::path dir;
    std::vector<std::string> journal;
};

TEST_F(SceneLoadTest, EveryLoadIsAFreshCopyOfTheFile) {
    MakeWorld(dir.string());
    world->LoadSceneNow(0);
    GameObject* first = world->Find("A1");
    ASSERT_NE(first, nullptr);
    // What play does to the scene stays with that load.
    first->GetComponent<SceneProbe>()->value = 99;
    // Together with the changed value above, this spoils the scene in three ways: a field, a
    // position and a missing child. None of it may show up in the next load.
    world->Find("A2")->transform.SetPosition({7, 7, 0});
    world->Destroy(world->FindPath("A2/Kid"));
    StepFrames(1);
    Load(1);
    // Drops what scene b recorded, so the journal holds the creations of the following load alone.
    journal.clear();
    Load(0);

    // The first round looks at a load that follows another scene, the second at a load that
    // follows the same scene.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        EXPECT_EQ(journal, (std::vector<std::string>{"a1", "a2"})) << "creation steps in file order";
        GameObject* a1 = world->Find("A1");
        GameObject* a2 = world->Find("A2");
        ASSERT_NE(a1, nullptr);
        ASSERT_NE(a2, nullptr);
        EXPECT_EQ(a1->Name(), "A1");  // no "(Clone)"
        EXPECT_EQ(a1->transform.Parent(), nullptr);
        EXPECT_EQ(a1->GetComponent<SceneProbe>()->value, 3);
        EXPECT_EQ(a2->transform.Position(), (Vec3{1, 2, 0}));
        GameObject* kid = world->FindPath("A2/Kid");
        ASSERT_NE(kid, nullptr);
        EXPECT_EQ(a1->GetComponent<SceneProbe>()->other.Get(), kid)
            << "a reference across roots goes to this copy";
        EXPECT_EQ(world->FindWithTag("Enemy"), kid);
        // A1, A2 and Kid: nothing from the previous load is left over.
        EXPECT_EQ(world->LiveObjectCount(), 3u);
        journal.clear();
        // Spoils this copy too, so that the second round would notice if it leaked into the scene
        // kept for copying.
        a1->GetComponent<SceneProbe>()->value = 42;
        Load(0);  // the same scene again, straight after itself
    }
}

TEST_F(SceneLoadTest, AFileChangedOnDiskIsReadAgain) {
    MakeWorld(dir.string());
    world->LoadSceneNow(1);
    ASSERT_NE(world->Find("B1"), nullptr);
    WriteScene(
        "b", R"({"objects": [{"name": "B2", "components": [{"class": "SceneProbe", "tag": "b2", "value": 5}]},
                                     {"name": "B3"}]})");
    // The scene was already loaded once from the old file, so a copy of what was built then would
    // still contain B1.
    Load(1);
    EXPECT_EQ(world->Find("B1"), nullptr);
    ASSERT_NE(world->Find("B2"), nullptr);
    EXPECT_EQ(world->Find("B2")->GetComponent<SceneProbe>()->value, 5);
    EXPECT_NE(world->Find("B3"), nullptr);
}

// A1 is not part of scene b, so the reference reaches out of the file to an object kept from scene
// a. It has to be looked up at each load; the second round checks a load after b was already built
// once.
TEST_F(SceneLoadTest, AReferenceToASurvivorIsMadeAgainAtEachLoad) {
    WriteScene("b",
               R"({"objects": [{"name": "B1", "components": [{"class": "SceneProbe", "other": "#A1"}]}]})");
    MakeWorld(dir.string());
    world->LoadSceneNow(0);
    GameObject* a1 = world->Find("A1");
    world->DontDestroyOnLoad(a1);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        Load(1);
        ASSERT_NE(world->Find("B1"), nullptr);
        EXPECT_EQ(world->Find("B1")->GetComponent<SceneProbe>()->other.Get(), a1);
    }
}

// Limits may be left out or zero, but must be whole numbers from zero up to a maximum, under known
// keys. The error has to point at the exact value.
TEST_F(SceneLoadTest, LimitsAreCountsAndABadOneIsADataError) {
    struct Case {
        const char* limits;
        const char* path;  // empty: accepted
    };
    const Case cases[] = {
        {R"({"objects": 100, "colliders": 20})", ""},
        {R"({"objects": 0})", ""},
        {R"({})", ""},
        {R"([100])", "/limits"},
        {R"({"objects": -1})", "/limits/objects"},
        {R"({"objects": 1.5})", "/limits/objects"},
        {R"({"colliders": "many"})", "/limits/colliders"},
        {R"({"colliders": 2000000})", "/limits/colliders"},
        {R"({"enemies": 3})", "/limits/enemies"},
    };
    MakeWorld(dir.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        WriteScene("b", std::string(R"({"limits": )") + c.limits + R"(, "objects": [{"name": "B1"}]})");
        // Both outcomes are checked against the path: a load that succeeds requires it to be
        // empty, a load that throws requires it to match.
        try {
            world->LoadSceneNow(1);
            EXPECT_STREQ(c.path, "") << "accepted";
            EXPECT_NE(world->Find("B1"), nullptr);
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "scenes/b.json");
            EXPECT_EQ(e.JsonPath(), c.path) << e.what();
        }
    }
}

// Inactive objects and templates are left out, equal names are listed one by one, and a name equal
// to the prefix counts as a match.
TEST_F(SceneLoadTest, NamePrefixLookupSeesActiveSceneObjectsInCreationOrder) {
    std::vector<GameObject*> found;
    auto names = [&](std::string_view prefix) {
        // Fills the same vector on each call; the expected lists below hold only if earlier
        // results are replaced.
        world->FindAllWithNamePrefix(prefix, found);
        std::vector<std::string> out;
        for (GameObject* g : found) out.push_back(g->Name());
        return out;
    };
    GameObject* b = world->CreateObject("PickupB");
    world->CreateObject("Pick");
    world->CreateObject("PickupA");
    GameObject* hidden = world->CreateObject("PickupC");
    hidden->SetActive(false);
    world->CreateObject("PickupB");
    AddTemplate("t/PickupT", R"({"name": "PickupT"})");  // a template is not in the scene
    using V = std::vector<std::string>;
    EXPECT_EQ(names("Pickup"), (V{"PickupB", "PickupA", "PickupB"}));
    EXPECT_EQ(names("Pick"), (V{"PickupB", "Pick", "PickupA", "PickupB"}));
    EXPECT_EQ(names("Nothing"), V{});
    // A name first met after the lookup learnt its lists, activity and destruction are all seen.
    world->CreateObject("PickupD");
    hidden->SetActive(true);
    world->Destroy(b);
    // PickupC takes the place its creation gives it, before the second PickupB, though it became
    // active later. The first PickupB is missing before any frame has passed, and the step below
    // changes nothing more.
    EXPECT_EQ(names("Pickup"), (V{"PickupA", "PickupC", "PickupB", "PickupD"})) << "marked is gone at once";
    StepFrames(1);
    EXPECT_EQ(names("Pickup"), (V{"PickupA", "PickupC", "PickupB", "PickupD"}));
}
