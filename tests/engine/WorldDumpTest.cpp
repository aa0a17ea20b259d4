/*
 * Tests the JSON dump of a running world and how the end-of-run files fail. The main test spawns a
 * small rig, steps a few frames, dumps the world and finds objects by path and components by type.
 * The other two make writing impossible, by a missing directory or a tiny file size limit on the
 * process, and check that the error names the file.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "engine/dump/WorldDump.h"
#include "engine/render/sdl/Screenshot.h"

using nlohmann::json;

namespace {

class WorldDumpTest : public TestWorld {
protected:
    // Returns a pointer into dump, or null if no object has that path, so dump must outlive the
    // pointer.
    static const json* Entry(const json& dump, const std::string& path) {
        for (const json& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    static const json* Component(const json& entry, const std::string& type) {
        for (const json& c : entry["components"])
            if (c["type"] == type) return &c["fields"];
        return nullptr;
    }
};

TEST_F(WorldDumpTest, LiveObjectsWithWorldTransformTintAndDescribedFields) {
    AddTemplate("dump/Part", R"({"name": "Part"})");
    hd::GameObject* rig = SpawnJson(R"({"name": "Rig", "tag": "Enemy", "scale": [2, 2],
        "children": [{"name": "Arm", "position": [1, 0], "rotation": 30, "scale": [1, 3],
                      "sprite": {"shape": "ships/scout", "color": [1, 0.5, 0.25, 0.75], "order": -7}},
                     {"name": "Hidden", "active": false}],
        "components": [{"class": "StationMoving", "speed": 0, "offsetX": 0.5, "rotate": false},
                       {"class": "LocationConstructor", "planets": ["@dump/Part"], "gradient": "#Hidden"}]})",
                                    {3, 4, 0}, -90);
    ASSERT_NE(rig, nullptr);
    hd::GameObject* gone = SpawnJson(R"({"name": "Gone"})");
    world->Destroy(gone);
    // Brings the frame count to 3. Speed 0 and rotate false keep the rig where it was spawned
    // meanwhile, which the positions below rely on.
    StepFrames(3);

    const json dump = hd::DumpWorld(*world);
    EXPECT_EQ(dump["frame"], 3);
    EXPECT_EQ(dump["scene"], world->ActiveSceneIndex());
    EXPECT_EQ(Entry(dump, "Gone(Clone)"), nullptr) << "destroyed objects are not listed";

    const json* root = Entry(dump, "Rig(Clone)");
    const json* arm = Entry(dump, "Rig(Clone)/Arm");
    const json* hidden = Entry(dump, "Rig(Clone)/Hidden");
    ASSERT_TRUE(root && arm && hidden);
    EXPECT_EQ((*root)["tag"], "Enemy");
    EXPECT_FALSE(root->contains("tint")) << "it draws nothing";
    EXPECT_EQ((*hidden)["active"], false);
    // Arm: one unit right of a root turned -90 and scaled 2 lands two units below it.
    EXPECT_EQ((*arm)["name"], "Arm");
    // The local (1, 0) doubled and turned by -90 is (0, -2); added to the root's (3, 4) it gives
    // (3, 2).
    EXPECT_NEAR((*arm)["position"][0].get<float>(), 3, 1e-5);
    EXPECT_NEAR((*arm)["position"][1].get<float>(), 2, 1e-5);
    // -90 + 30 = -60, written as 300.
    EXPECT_NEAR((*arm)["rotationDeg"].get<float>(), 300, 1e-4) << "world rotation in 0..360";
    EXPECT_NEAR((*arm)["scale"][0].get<float>(), 2, 1e-5);
    EXPECT_NEAR((*arm)["scale"][1].get<float>(), 6, 1e-5);
    // These fractions are exact in binary, so no tolerance is needed.
    EXPECT_EQ((*arm)["tint"], json::array({1, 0.5, 0.25, 0.75}));
    const json* sprite = Component(*arm, "SpriteRenderer");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ((*sprite)["shape"], "ships/scout");
    EXPECT_EQ((*sprite)["order"], -7);

    const json* moving = Component(*root, "StationMoving");
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ((*moving)["offsetX"], 0.5);
    EXPECT_EQ((*moving)["rotate"], false);
    const json* location = Component(*root, "LocationConstructor");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ((*location)["planets"], json::array({"@dump/Part"}));
    EXPECT_EQ((*location)["gradient"], "Rig(Clone)/Hidden") << "references read as paths";
    // An unset reference is still listed, as null.
    EXPECT_EQ((*location)["fomStation"], nullptr);
}

TEST_F(WorldDumpTest, UnwritableFileIsReported) {
    std::string error;
    EXPECT_FALSE(hd::WriteWorldDump(*world, "/nonexistent-dir/world.json", error));
    EXPECT_NE(error.find("/nonexistent-dir/world.json"), std::string::npos);
}

// A disk that takes no more than a few bytes (a file size limit stands in for a full disk): both
// end-of-run outputs say they were not written, and leave neither a part nor a temporary file.
TEST_F(WorldDumpTest, OutputsThatTheDiskRefusesAreReportedAndLeaveNothing) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hd-full-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    hd::OffscreenTarget target;
    std::string error;
    ASSERT_TRUE(target.Create(64, 64, error)) << error;
    SDL_SetRenderDrawColor(target.Renderer(), 200, 40, 40, 255);
    SDL_RenderClear(target.Renderer());

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Any PNG is larger: signature, header chunk and end chunk alone take 8 + 25 + 12 = 45 bytes.
    // Only the soft limit drops, so the process can raise it again.
    small.rlim_cur = 40;
    // By default this signal kills the process when a write passes the limit; ignored, it lets the
    // write fail with the "File too large" expected below.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string shotError, dumpError;
    // The limit holds for the whole process, so results are only stored here and checked once it
    // is lifted; test output going to a file would hit it too.
    const bool shot = hd::SaveScreenshot(target.Renderer(), (dir / "shot.png").string(), shotError);
    const bool dumped = hd::WriteWorldDump(*world, (dir / "world.json").string(), dumpError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(shot);
    EXPECT_NE(shotError.find("shot.png: File too large"), std::string::npos) << shotError;
    EXPECT_FALSE(dumped);
    EXPECT_NE(dumpError.find("world.json"), std::string::npos) << dumpError;
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing left behind";
    fs::remove_all(dir);
}

}  // namespace
