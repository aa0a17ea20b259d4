/*
 * Calls the menu's button commands directly and checks what they change in the settings store, the
 * log, the time scale and the scene loading. Advertising and web pages go to fakes that write each
 * request into records held by the test. The usual path is to prepare the store and project
 * settings, spawn the commands object, run one frame for its start step, and then call a command.
 * That order matters, because the start step already reads the advertising id and seeds the ad
 * counter. Tests that build a new world per row install the fake they need again before the object
 * starts.
 */
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Records.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebPageOpener.h"
#include "state/BtnMethods.h"
#include "state/GameProcesses.h"
#include "state/VarsManager.h"

using game::BtnMethods;
using json = nlohmann::json;

namespace {

// Scripted advertising network: what the game asked of it.
struct AdLog {
    // The test sets `supported` and `ready` to steer the fake; the fake fills in the rest.
    bool supported = true;
    bool ready = false;
    int initCalls = 0;
    std::string gameId;
    // Starts as true so that a false seen later must have come from Initialize.
    bool testMode = true;
    std::vector<std::string> shown;
};

// The platform takes ownership of the service, so the results live in a log outside it. That log
// has to exist for as long as the service is being called.
class FakeAds : public hd::AdService {
public:
    explicit FakeAds(AdLog& log) : log_(log) {}
    bool IsSupported() const override { return log_.supported; }
    void Initialize(const std::string& gameId, bool testMode) override {
        ++log_.initCalls;
        log_.gameId = gameId;
        log_.testMode = testMode;
    }
    // Ready for "video" alone: a command asking about another placement would find nothing to show
    // and fail the tests.
    bool IsReady(const std::string& placement) const override { return log_.ready && placement == "video"; }
    void Show(const std::string& placement) override { log_.shown.push_back(placement); }

private:
    AdLog& log_;
};

// Notes the address and reports success without opening anything, so a test can also prove that
// nothing was asked for.
class FakeBrowser : public hd::WebPageOpener {
public:
    explicit FakeBrowser(std::vector<std::string>& opened) : opened_(opened) {}
    bool Open(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

private:
    std::vector<std::string>& opened_;
};

}  // namespace

class BtnMethodsTest : public TestWorld {
protected:
    void SetUp() override {
        // GoogleTest calls just this override, so the base set-up has to be called by hand, and
        // before world is used.
        TestWorld::SetUp();
        world->GetPlatform().SetAdService(std::make_unique<FakeAds>(ads));
        world->GetPlatform().SetWebPageOpener(std::make_unique<FakeBrowser>(opened));
    }
    // Spawns the commands object; its start step runs with the next frame.
    BtnMethods* Menu() {
        // The loading screen starts inactive, as a command is expected to bring it up.
        return SpawnJson(R"({"name": "Menu", "components": [{"class": "BtnMethods", "_loading": "#Loading"}],
                             "children": [{"name": "Loading", "active": false}]})")
            ->GetComponent<BtnMethods>();
    }
    // The frame runs the start step, which initialises a supported ad service and sets ADVar to 1
    // if the key is absent. A test that needs other starting values must set them before this
    // call.
    BtnMethods* StartedMenu() {
        BtnMethods* m = Menu();
        StepFrames(1);
        return m;
    }
    void SetSettings(const json& settings) {
        // Replaces the whole raw project document, so nothing from an earlier call remains. Call
        // it before StartedMenu when the start step has to see the setting.
        world->MutableProject().raw = std::make_shared<json>(json{{"settings", settings}});
    }
    // Scenes 0..2 that load without content.
    void GiveProjectScenes() { world->MutableProject().scenes.assign(3, Fixture("empty-scene.json")); }
    // A run state whose lifecycle does not run here; only its flag is read.
    game::GameProcesses* FakeRunState() {
        auto* gp = AddTemplate("test/RunState", R"({"components": [{"class": "GameProcesses"}]})")
                       ->GetComponent<game::GameProcesses>();
        // The commands reach the run state through this static pointer, so it is set by hand.
        game::GameProcesses::instance = gp;
        return gp;
    }
    game::VarsManager* AddVars() {
        // With this object in the world DeleteInfo writes the first-start defaults back; without
        // it the store keeps no more than the remembered keys.
        return world->CreateObject("GameVars")->AddComponent<game::VarsManager>();
    }

    AdLog ads;
    std::vector<std::string> opened;
};

TEST_F(BtnMethodsTest, StartInitialisesASupportedServiceWithTheSettingAndSeedsTheCounter) {
    SetSettings({{"adGameId", "4711"}});
    StartedMenu();
    EXPECT_EQ(ads.initCalls, 1);
    EXPECT_EQ(ads.gameId, "4711");
    // The log began with true, so the service was told explicitly to leave test mode.
    EXPECT_FALSE(ads.testMode);
    EXPECT_EQ(store->GetInt("ADVar"), 1);

    // An unsupported service is left alone and a counter already saved stays.
    MakeWorld("");
    AdLog unsupported;
    unsupported.supported = false;
    // Goes in before the object is spawned, since the start step is what decides whether to
    // initialise.
    world->GetPlatform().SetAdService(std::make_unique<FakeAds>(unsupported));
    store->SetInt("ADVar", 7);
    StartedMenu();
    EXPECT_EQ(unsupported.initCalls, 0);
    EXPECT_EQ(store->GetInt("ADVar"), 7);
}

TEST_F(BtnMethodsTest, ShowAddShowsOnEveryFifthCountOnlyWhenReady) {
    struct Case {
        bool ready;
        int calls;
        // The counter rises before it is tested, and it rises whether or not a video is ready:
        // from 1, eight calls give 9 with a single show at 5, and the ninth gives 10 and the
        // second show.
        int counter;
        size_t shows;
    };
    // The counter starts at 1: the fourth call reaches 5, the ninth 10.
    const Case cases[] = {{true, 3, 4, 0},  {true, 4, 5, 1},  {true, 8, 9, 1},
                          {true, 9, 10, 2}, {false, 4, 5, 0}, {false, 9, 10, 0}};
    for (const Case& c : cases) {
        MakeWorld("");
        // The fake refers to this same member, so clearing it drops the shows of the row before.
        ads = AdLog{};
        ads.ready = c.ready;
        world->GetPlatform().SetAdService(std::make_unique<FakeAds>(ads));
        BtnMethods* m = StartedMenu();
        for (int i = 0; i < c.calls; ++i) m->ShowAdd();
        EXPECT_EQ(store->GetInt("ADVar"), c.counter) << c.ready << " " << c.calls;
        // Builds one "video" entry per expected show, so the number of shows and the placement
        // name are compared together.
        EXPECT_EQ(ads.shown, std::vector<std::string>(c.shows, "video")) << c.ready << " " << c.calls;
    }
}

// A hand-edited count at the top of int stays there instead of wrapping to a negative one.
TEST_F(BtnMethodsTest, ShowAddCounterStopsAtTheTopOfInt) {
    BtnMethods* m = StartedMenu();
    // Both calls start from INT_MAX, where a plain increment of an int would be undefined
    // behaviour.
    store->SetInt("ADVar", INT_MAX);
    m->ShowAdd();
    m->ShowAdd();
    EXPECT_EQ(store->GetInt("ADVar"), INT_MAX);
}

TEST_F(BtnMethodsTest, DesktopServiceShowsNothing) {
    world->GetPlatform().SetAdService(nullptr);
    BtnMethods* m = StartedMenu();
    // Four calls take the counter from 1 to 5, the point where a video is due, so the missing
    // service is met exactly where it would be asked.
    for (int i = 0; i < 4; ++i) m->ShowAdd();
    EXPECT_EQ(store->GetInt("ADVar"), 5);
}

TEST_F(BtnMethodsTest, SelectGunNeedsTheGunsKeyToExist) {
    BtnMethods* m = StartedMenu();
    // Written straight to the store as the earlier choice, which a refused selection has to leave
    // in place.
    store->SetInt("CodeGun", 3);

    m->SelectGun(5);
    EXPECT_EQ(store->GetInt("CodeGun"), 3);
    EXPECT_TRUE(Logged("Have not this weapon"));
    EXPECT_FALSE(store->HasUnsavedChanges());  // saved all the same

    store->SetInt("BubbleGun", 0);  // bought in the shop: the key exists with 0
    m->SelectGun(5);
    EXPECT_EQ(store->GetInt("CodeGun"), 5);
    EXPECT_FALSE(store->HasUnsavedChanges());

    // Codes outside 0 to 8 are an error of their own, with a message different from that for a gun
    // not owned, and they keep the current choice.
    for (int bad : {9, -1, 100}) {
        // The refusal logged further up would otherwise still be found and break the last check of
        // this loop.
        world->Log().Clear();
        m->SelectGun(bad);
        EXPECT_EQ(store->GetInt("CodeGun"), 5) << bad;
        EXPECT_TRUE(Logged("Error Select Weapon")) << bad;
        EXPECT_FALSE(Logged("Have not this weapon")) << bad;
    }

    m->SelectGun(0);  // the default gun needs no key
    EXPECT_EQ(store->GetInt("CodeGun"), 0);
}

TEST_F(BtnMethodsTest, SelectGunKeysFollowTheGunCodes) {
    const std::map<int, std::string> keys = {{1, "MachineGun"}, {2, "PlasmaGun"}, {3, "RocketGun"},
                                             {4, "WaveGun"},    {5, "BubbleGun"}, {6, "FireGun"},
                                             {7, "TachionGun"}, {8, "ShotGun"}};
    BtnMethods* m = StartedMenu();
    for (const auto& [code, key] : keys) {
        // The key is still absent, so this call must be refused and the code stay 0.
        m->SelectGun(code);
        EXPECT_EQ(store->GetInt("CodeGun"), 0) << key;
        // The value 0 is enough, because ownership goes by the key and not by its level.
        store->SetInt(key, 0);
        m->SelectGun(code);
        EXPECT_EQ(store->GetInt("CodeGun"), code) << key;
        // Each gun starts with no keys and code 0. If the keys piled up, a gun tied by mistake to
        // an earlier gun's key would still pass.
        store->DeleteKey(key);
        store->SetInt("CodeGun", 0);
    }
}

TEST_F(BtnMethodsTest, TogglesFlipTheirKeys) {
    BtnMethods* m = StartedMenu();
    // Empty after DeleteInfo, then the two languages.
    for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"", "en"}, {"en", "ru"}, {"ru", "en"}, {"de", "en"}}) {
        // The empty case is made by removing the key, which is the state DeleteInfo leaves behind.
        if (from.empty())
            store->DeleteKey("Language");
        else
            store->SetString("Language", from);
        m->ToggleLanguage();
        EXPECT_EQ(store->GetString("Language"), to) << '"' << from << '"';
    }
    // Of these values only 1 turns into 0. An odd value such as 7 comes back to 1, so the keys end
    // up as 0 or 1 after a single toggle.
    for (auto [from, to] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {7, 1}}) {
        store->SetInt("ToolMode", from);
        store->SetInt("SoundSlowing", from);
        m->ToggleToolMode();
        m->ToggleSoundSlowing();
        EXPECT_EQ(store->GetInt("ToolMode"), to) << from;
        EXPECT_EQ(store->GetInt("SoundSlowing"), to) << from;
    }
}

TEST_F(BtnMethodsTest, SettingCommandsWriteWithoutSaving) {
    BtnMethods* m = StartedMenu();
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"ToggleLanguage", [&] { m->ToggleLanguage(); }},
        {"ToggleToolMode", [&] { m->ToggleToolMode(); }},
        {"ToggleSoundSlowing", [&] { m->ToggleSoundSlowing(); }},
        {"SetCSRed", [&] { m->SetCSRed(12.5f); }},
        {"SetCSGreen", [&] { m->SetCSGreen(255); }},
        {"SetCSBlue", [&] { m->SetCSBlue(0); }},
        {"GoTesting", [&] { m->GoTesting("gun-3"); }},
        {"UnlockAll", [&] { m->UnlockAll(); }},
    };
    for (const auto& [name, run] : commands) {
        // Saving clears the unsaved mark, so the mark checked below comes from this command alone
        // and not from the one before it.
        store->Save();
        run();
        EXPECT_TRUE(store->HasUnsavedChanges()) << name;
    }
    EXPECT_EQ(store->GetFloat("CSR"), 12.5f);
    EXPECT_EQ(store->GetFloat("CSG"), 255.0f);
    // The value written is 0, which alone would not prove a write, so the key itself is looked
    // for.
    EXPECT_TRUE(store->HasKey("CSB"));
    EXPECT_EQ(store->GetString("Testing"), "gun-3");
}

TEST_F(BtnMethodsTest, LoadLevelStopsSpawnsRestoresTimeAndRequestsTheScene) {
    GiveProjectScenes();
    game::GameProcesses* run = FakeRunState();
    BtnMethods* m = StartedMenu();
    world->Time().scale = 0.1f;
    // Leaves an unsaved change behind, so the clean store checked below shows that LoadLevel
    // saves.
    store->SetInt("LevelIndex", 4);

    m->LoadLevel(2);
    EXPECT_FALSE(run->canInstantiate);
    EXPECT_EQ(m->loadingLvl, 2);
    EXPECT_EQ(world->Time().scale, 1.0f);
    // The command only asks for the load; the scene changes in the next frame.
    EXPECT_TRUE(world->HasPendingSceneLoad());
    EXPECT_FALSE(store->HasUnsavedChanges());
    StepFrames(1);
    EXPECT_EQ(world->ActiveSceneIndex(), 2);
}

TEST_F(BtnMethodsTest, LoadLevelWithoutARunStateStillLoads) {
    GiveProjectScenes();
    StartedMenu()->LoadLevel(1);
    StepFrames(1);
    EXPECT_EQ(world->ActiveSceneIndex(), 1);
}

TEST_F(BtnMethodsTest, LoadLevelInvokeShowsTheLoadingScreenAndLoadsTwoSecondsLater) {
    GiveProjectScenes();
    game::GameProcesses* run = FakeRunState();
    BtnMethods* m = StartedMenu();
    world->Time().scale = 0;  // from a stopped panel
    m->LoadLevelInvoke(1);
    EXPECT_FALSE(run->canInstantiate);
    EXPECT_TRUE(world->Find("Loading"));
    // Time runs again from the press on, not from the load, so the wait below passes at normal
    // speed.
    EXPECT_EQ(world->Time().scale, 1.0f);
    EXPECT_FALSE(store->HasUnsavedChanges());
    // Nothing is requested yet: the request itself comes when the delay is over.
    EXPECT_FALSE(world->HasPendingSceneLoad());

    StepFrames(110);  // 1.83 s
    EXPECT_EQ(world->ActiveSceneIndex(), -1);
    // Makes 130 frames, about 2.17 s, so the load must fall between the two checks, on either side
    // of two seconds.
    StepFrames(20);
    EXPECT_EQ(world->ActiveSceneIndex(), 1);
}

// Presses that come while a load is on its way ask for nothing more: one load, of the first scene.
TEST_F(BtnMethodsTest, APendingLoadDropsFurtherLoadRequests) {
    struct Press {
        bool delayed;
        int scene;
        // Frames run before this press, counted from the press before it.
        int afterFrames;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        int scene;
        // Keeps the commands object alive through the load. Delayed calls still waiting on it
        // could then fire after the first load, which the rows whose menu goes away with its scene
        // would not reveal.
        bool survivesLoads = false;
    };
    // In the first row the presses come at frames 0, 30 and 60, so with a delay of 120 frames
    // three separate loads would fall at 120, 150 and 180. Only the first may happen. In "delayed,
    // then at once" the immediate request at frame 30 is dropped although the delayed load is
    // still 90 frames away.
    const std::vector<Case> cases = {
        {"delayed three times", {{true, 1, 0}, {true, 1, 30}, {true, 1, 30}}, 1},
        {"delayed three times on commands that outlive the menu",
         {{true, 1, 0}, {true, 1, 30}, {true, 1, 30}},
         1,
         true},
        {"delayed, then at once", {{true, 1, 0}, {false, 2, 30}}, 1},
        {"at once twice in a frame", {{false, 1, 0}, {false, 2, 0}}, 1},
        {"at once, then delayed", {{false, 2, 0}, {true, 1, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWorld("");
        GiveProjectScenes();
        BtnMethods* m = StartedMenu();
        if (c.survivesLoads) world->DontDestroyOnLoad(&m->Owner());
        // Loads are counted from here, so those made during set-up do not matter.
        const long long before = world->SceneLoads();
        for (const Press& p : c.presses) {
            StepFrames(p.afterFrames);
            if (p.delayed)
                m->LoadLevelInvoke(p.scene);
            else
                m->LoadLevel(p.scene);
        }
        // Five seconds after the last press is well past the two-second delay, so any second load
        // would have shown up.
        StepFrames(300);
        EXPECT_EQ(world->SceneLoads() - before, 1);
        EXPECT_EQ(world->ActiveSceneIndex(), c.scene);
    }
}

TEST_F(BtnMethodsTest, ExitQuitsAndDestroyObjectToleratesNone) {
    BtnMethods* m = StartedMenu();
    hd::GameObject* victim = world->CreateObject("Victim");
    m->DestroyObject(victim);
    // A null object must be accepted without effect.
    m->DestroyObject(nullptr);
    StepFrames(1);
    EXPECT_EQ(world->Find("Victim"), nullptr);
    // Checked before Exit, so the quit request below can only come from Exit.
    EXPECT_FALSE(world->QuitRequested());
    m->Exit();
    EXPECT_TRUE(world->QuitRequested());
}

TEST_F(BtnMethodsTest, DeleteInfoKeepsOnlyTheThreeRememberedKeys) {
    struct Case {
        int drone, tachion, shot;
        std::map<std::string, int> kept;
    };
    const Case cases[] = {
        {1, 1, 1, {{"DroneShipArmor", 1}, {"TachionGun", 1}, {"ShotGun", 1}}},
        {1, 0, 2, {{"DroneShipArmor", 1}}},  // only a value of 1 is remembered
        {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        MakeWorld("");
        // There is no VarsManager in this world, so nothing refills the store after the wipe and
        // what remains is exactly what DeleteInfo kept. ADVar, seeded by the start step, has to go
        // as well.
        BtnMethods* m = StartedMenu();
        store->SetInt("Meeting", 1);
        store->SetInt("LevelIndex", 12);
        store->SetString("KeyLevel", "11.5-6-8");
        store->SetString("Language", "ru");
        store->SetInt("DroneShipArmor", c.drone);
        store->SetInt("TachionGun", c.tachion);
        store->SetInt("ShotGun", c.shot);
        m->DeleteInfo();

        std::map<std::string, int> left;
        // Values of other types become -1, so a leftover text key shows up as a difference in the
        // maps instead of making std::get throw.
        for (const auto& [key, value] : store->All())
            left[key] = std::holds_alternative<int>(value) ? std::get<int>(value) : -1;
        EXPECT_EQ(left, c.kept);
        EXPECT_FALSE(store->HasUnsavedChanges());

        // The language reads empty now; the toggle starts from English.
        m->ToggleLanguage();
        EXPECT_EQ(store->GetString("Language"), "en");
    }
}

TEST_F(BtnMethodsTest, DeleteInfoRestoresTheFirstStartDefaultsAtOnce) {
    AddVars();
    BtnMethods* m = StartedMenu();
    // These values differ from the defaults expected below, so every one of them has to be
    // overwritten. No frame runs after DeleteInfo: the defaults must be there when it returns.
    store->SetInt("Meeting", 1);
    store->SetInt("LevelIndex", 30);
    store->SetInt("CodeShip", 4);
    store->SetInt("TotalMoney", 9000);
    m->DeleteInfo();

    EXPECT_EQ(store->GetInt("Meeting"), 0);  // the next level played is the first encounter
    EXPECT_EQ(store->GetInt("LevelIndex"), 1);
    EXPECT_EQ(store->GetInt("CodeShip"), 2);
    EXPECT_EQ(store->GetInt("TotalMoney"), 70);
    EXPECT_EQ(store->GetString("Language"), "en");
    // The records are checked by their number of fields: 15 for the level, 5 for the boss and 15
    // for the location.
    EXPECT_EQ(hd::SplitRecord(store->GetString("KeyLevel")).size(), 15u);
    EXPECT_EQ(hd::SplitRecord(store->GetString("KeyBoss")).size(), 5u);
    EXPECT_EQ(hd::SplitRecord(store->GetString("KeyLocation")).size(), 15u);
    // The test does not write this key, so it has to come from the first-start defaults.
    EXPECT_EQ(store->GetInt("DroneShipArmor"), 1);
    EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST_F(BtnMethodsTest, Go71WritesTheLevelAndItsKeyOnly) {
    AddVars();
    BtnMethods* m = StartedMenu();
    // Copied after the start frame, as the state that Go71 must leave untouched.
    const std::string boss = store->GetString("KeyBoss"), location = store->GetString("KeyLocation");
    // Clears the unsaved mark, so the last check shows that Go71 writes without saving.
    store->Save();
    m->Go71();
    EXPECT_EQ(store->GetInt("LevelIndex"), 71);
    std::vector<std::string> key = hd::SplitRecord(store->GetString("KeyLevel"));
    // Stops the test on a wrong length before the first field is read.
    ASSERT_EQ(key.size(), 15u);
    EXPECT_EQ(key[0], "17.5");  // the hit-point multiplier of levels above 70
    EXPECT_EQ(store->GetString("KeyBoss"), boss);
    EXPECT_EQ(store->GetString("KeyLocation"), location);
    EXPECT_TRUE(store->HasUnsavedChanges());
}

TEST_F(BtnMethodsTest, UnlockAllGrantsEveryItem) {
    StartedMenu()->UnlockAll();
    // An unlock writes 1, whereas buying in the shop writes 0. Both count as owned.
    for (const char* key :
         {"MachineGun", "PlasmaGun", "RocketGun", "WaveGun", "BubbleGun", "FireGun", "TachionGun", "ShotGun",
          "LowShipRegenerator", "HighShipTurret", "DroneShipArmor", "BerserkShipBooster"})
        EXPECT_EQ(store->GetInt(key), 1) << key;
    EXPECT_EQ(store->GetInt("TotalMoney"), 30000);
    EXPECT_EQ(store->GetInt("Positronium"), 100);
    EXPECT_EQ(store->GetInt("HighDefeat"), 30);
    EXPECT_EQ(store->GetInt("RaresDefeat"), 2);
}

TEST_F(BtnMethodsTest, OpenVKOpensOnlyAWebAddressFromTheSettings) {
    struct Case {
        const char* saved;    // "SocialPageUrl" in the store; null: absent
        const char* project;  // settings.socialPageUrl; null: absent
        const char* opens;    // null: refused
    };
    // The saved address comes before the project's, and there is no falling back: in the third row
    // the saved file address is refused and the good project address is not opened in its place.
    // Schemes other than http and https are refused from either source.
    const Case cases[] = {
        {nullptr, "https://vk.com/helixdrift", "https://vk.com/helixdrift"},
        {"http://example.org/page", "https://vk.com/helixdrift", "http://example.org/page"},
        {"file:///etc/passwd", "https://vk.com/helixdrift", nullptr},
        {"javascript:alert(document.cookie)", nullptr, nullptr},
        {nullptr, "file:///etc/passwd", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        MakeWorld("");
        opened.clear();
        world->GetPlatform().SetWebPageOpener(std::make_unique<FakeBrowser>(opened));
        // Without a project address the settings object is still there, only empty, so the key is
        // what is absent.
        SetSettings(c.project ? json{{"socialPageUrl", c.project}} : json::object());
        if (c.saved) store->SetString("SocialPageUrl", c.saved);
        StartedMenu()->OpenVK();
        std::string what = std::string(c.saved ? c.saved : "-") + " / " + (c.project ? c.project : "-");
        if (c.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opens}) << what;
        } else {
            EXPECT_TRUE(opened.empty()) << what;
            // The log names the address that was picked: the saved one if there is one, else the
            // project's, else an empty text.
            std::string refused = c.saved ? c.saved : c.project ? c.project : "";
            EXPECT_TRUE(Logged("OpenVK: refused page address \"" + refused + "\"")) << what;
        }
    }
}

TEST_F(BtnMethodsTest, OpenVKIgnoresASettingThatIsNotText) {
    // nlohmann::json throws when a number is read as a string, so the type has to be checked
    // first. The log then shows an empty address, as it does for an absent key.
    SetSettings({{"socialPageUrl", 42}});
    StartedMenu()->OpenVK();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Logged("OpenVK: refused page address \"\""));
}

TEST_F(BtnMethodsTest, TheShippedSettingsNameAWebPage) {
    UseContent();
    opened.clear();
    world->GetPlatform().SetWebPageOpener(std::make_unique<FakeBrowser>(opened));
    // No frame is run, since opening the page does not depend on the start step.
    SpawnJson(R"({"components": [{"class": "BtnMethods"}]})")->GetComponent<BtnMethods>()->OpenVK();
    ASSERT_EQ(opened.size(), 1u);
    // rfind with position 0 gives 0 only if the text begins with the prefix.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    const json& settings = (*world->GetProject().raw)["settings"];
    // The type test comes first, so get is not called on a value that is not text, where it would
    // throw.
    EXPECT_TRUE(settings["adGameId"].is_string() && !settings["adGameId"].get<std::string>().empty());
}
