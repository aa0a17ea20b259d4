#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menu/MenuNavigator.h"
#include "replay/Playback.h"
#include "replay/ReplayControls.h"
#include "replay/ReplayLibrary.h"
#include "replay/ReplaysList.h"
#include "ui/SaveNotice.h"

namespace {

namespace fs = std::filesystem;

class ReplaysListTest : public TestWorld {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/hd-replays-list-XXXXXX";
        dir = ::mkdtemp(tmpl);
        UseContent();
        ASSERT_EQ(store->Open(dir, nullptr), hd::SettingsStore::OpenResult::Ok);
    }
    void TearDown() override {
        TestWorld::TearDown();
        fs::remove_all(dir);
    }
    void Session(const std::string& stamp, int level, bool won, int earned) {
        fs::create_directories(dir + "/replays");
        std::ofstream(dir + "/replays/" + stamp + ".hdr") << "hdinput 3\nend 0 0123456789abcdef\n";
        std::ofstream(dir + "/replays/" + stamp + ".runs")
            << game::ReplayLibrary::StartLine(120, level) << "\n"
            << game::ReplayLibrary::EndLine(900, won, earned) << "\n";
    }
    hd::GameObject* Spawn(const std::string& tpl) { return world->Spawn(world->Templates().Get(tpl), {}); }
    // A session file with its index lines as given; `closed` writes the recording's end line.
    void RawSession(const std::string& stamp, const std::string& index, bool closed) {
        fs::create_directories(dir + "/replays");
        std::ofstream(dir + "/replays/" + stamp + ".hdr") << "hdinput 3\n"
                                                          << (closed ? "end 0 0123456789abcdef\n" : "");
        std::ofstream(dir + "/replays/" + stamp + ".runs") << index;
    }
    std::vector<std::string> RowTexts(hd::GameObject& list) const {
        std::vector<std::string> out;
        for (hd::GameObject* row : list.FindChild("Panel/Rows")->transform.Children())
            if (!row->IsMarked()) out.push_back(row->GetComponentInChildren<hd::Text>()->text);
        return out;
    }
    // The shipped menu, on this test's store.
    void OpenMenu() {
        store->SetInt("Meeting", 1);
        world->LoadSceneNow(0);
        StepFrames(2);
    }
    hd::GameObject* Obj(const std::string& path) const {
        const size_t slash = path.find('/');
        hd::GameObject* root = world->Find(path.substr(0, slash));
        return root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
    }
    bool Shown(const std::string& panel) const {
        hd::GameObject* p = Obj("Canvas/Panels/" + panel);
        return p && p->ActiveInHierarchy();
    }
    // A press and release at the middle of the object's rectangle, as a player's.
    void ClickAt(hd::GameObject* o) {
        ASSERT_TRUE(o);
        input.Press(o->GetComponent<hd::RectTransform>()->ScreenRect().Center());
        StepFrames(1);
        input.Release();
        StepFrames(2);
    }
    void Key(hd::NavKey k, bool esc = false) {
        hd::InputFrame f;
        f.nav = k;
        f.pauseRequest = esc;
        input.Push(f);
        input.Push(hd::InputFrame{});
        StepFrames(2);
    }
    static std::string NameOf(const hd::GameObject* o) { return o ? o->Name() : "<none>"; }
    hd::GameObject* MenuList() const {
        hd::GameObject* hook = world->Find("Replays");
        return hook && hook->transform.ChildCount() > 0 ? hook->transform.Child(0) : nullptr;
    }
    std::string dir;
};

TEST_F(ReplaysListTest, OpenListsTheKeptRunsAndARowAsksToWatchIt) {
    Session("20261224T101500Z", 3, true, 340);
    Session("20261224T111600Z", 4, false, 25);
    hd::GameObject* menu = Spawn("ui/ReplaysPanel");
    ASSERT_NE(menu, nullptr);
    StepFrames(1);
    auto* list = menu->GetComponent<game::ReplaysList>();
    ASSERT_NE(list, nullptr);
    hd::GameObject* panel = menu->FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());

    menu->FindChild("Open")->GetComponent<hd::Button>()->Click();
    StepFrames(1);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(menu->FindChild("Panel/Empty")->ActiveSelf());
    const auto rows = menu->FindChild("Panel/Rows")->transform.Children();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetComponentInChildren<hd::Text>()->text,
              "4     25     24.12  11:16");  // newest first
    EXPECT_EQ(rows[1]->GetComponentInChildren<hd::Text>()->text, "3     +340     24.12  10:15");

    EXPECT_FALSE(game::Playback::request);
    rows[1]->GetComponent<hd::Button>()->Click();
    ASSERT_TRUE(game::Playback::request);
    EXPECT_EQ(game::Playback::request->session, dir + "/replays/20261224T101500Z.hdr");
    EXPECT_EQ(game::Playback::request->startFrame, 120);
    EXPECT_EQ(game::Playback::request->endFrame, 900);

    // Opened again, the list is rebuilt, not doubled; without replays it says so.
    fs::remove_all(dir + "/replays");
    list->Open();
    StepFrames(1);
    EXPECT_TRUE(menu->FindChild("Panel/Rows")->transform.Children().empty());
    EXPECT_TRUE(menu->FindChild("Panel/Empty")->ActiveSelf());
}

TEST_F(ReplaysListTest, BackFromAStoppedPlaybackTheListOpensWithTheReason) {
    // Set before the spawn, because the list opens by itself on its first frame when it finds
    // them. The part of the notice after the dot is the name of the Notice child that is shown.
    game::Playback::returned = true;
    game::Playback::notice = "replay.other_content";
    hd::GameObject* menu = Spawn("ui/ReplaysPanel");
    StepFrames(1);
    EXPECT_TRUE(menu->FindChild("Panel")->ActiveSelf());
    EXPECT_TRUE(menu->FindChild("Panel/Notice")->ActiveSelf());
    EXPECT_TRUE(menu->FindChild("Panel/Notice/other_content")->ActiveSelf());
    EXPECT_FALSE(menu->FindChild("Panel/Notice/desync")->ActiveSelf());
    menu->GetComponent<game::ReplaysList>()->Close();
    EXPECT_TRUE(game::Playback::notice.empty());
    EXPECT_FALSE(game::Playback::returned);
}

TEST_F(ReplaysListTest, SaveNoticeShowsWhileSavingFails) {
    hd::GameObject* notice = Spawn("ui/SaveNotice");
    ASSERT_NE(notice, nullptr);
    StepFrames(1);
    hd::GameObject* box = notice->FindChild("Box");
    EXPECT_FALSE(box->ActiveSelf());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/settings.db").c_str(), &db), SQLITE_OK);
        // The trigger is stored in the database itself, so it outlives this connection and aborts
        // the store's own inserts with the text that the log line repeats.
        ASSERT_EQ(
            sqlite3_exec(
                db, "CREATE TRIGGER full BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    // Gives Save a row to insert, which is what sets off the trigger.
    store->SetInt("LevelIndex", 2);
    EXPECT_FALSE(store->Save());
    StepFrames(1);
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_TRUE(Logged("notice: saving fails (write: disk full)"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/settings.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER full", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_TRUE(store->Save());
    StepFrames(1);
    EXPECT_FALSE(box->ActiveSelf()) << "gone once saving works again";
}

// The levels of the running game are there before it closes (finished ones only), each row with the
// time its level started; a session left open by a crash is not offered.
TEST_F(ReplaysListTest, TheRunningGamesFinishedLevelsAreListedWithTheirOwnTimes) {
    RawSession("20261223T090000Z", "run 10 2\ndone 500 1 10\n",
               true);  // an index of before: the session's time
    RawSession("20261224T080000Z", "run 10 7 20261224T080100Z\ndone 500 1 10\n", false);  // crashed
    RawSession("20261224T101500Z",
               "run 120 3 20261224T103000Z\ndone 900 1 40\nrun 950 4 20261224T104500Z\ndone 1500 0 5\n"
               "run 1600 5 20261224T105900Z\n",
               false);
    hd::GameObject* menu = Spawn("ui/ReplaysPanel");
    StepFrames(1);
    auto* list = menu->GetComponent<game::ReplaysList>();
    list->Open();
    StepFrames(1);
    EXPECT_EQ(RowTexts(*menu), std::vector<std::string>{"2     +10     23.12  09:00"});

    game::Playback::activeSession = "20261224T101500Z.hdr";
    list->Open();
    StepFrames(1);
    EXPECT_EQ(RowTexts(*menu),
              (std::vector<std::string>{"4     5     24.12  10:45", "3     +40     24.12  10:30",
                                        "2     +10     23.12  09:00"}));
}

// Over the menu: Esc closes the list and leaves the panel under it; the corner button does not
// open the list over the menu's own question; back from watching, the panel the player left.
TEST_F(ReplaysListTest, TheListOverTheMenu) {
    RawSession("20261224T101500Z", "run 120 3 20261224T103000Z\ndone 900 1 40\n", true);
    OpenMenu();
    hd::GameObject* list = MenuList();
    ASSERT_TRUE(list);
    ClickAt(Obj("Canvas/Panels/Main/Settings"));
    ASSERT_TRUE(Shown("Settings"));
    ClickAt(list->FindChild("Open"));
    ASSERT_TRUE(list->FindChild("Panel")->ActiveSelf());
    EXPECT_FALSE(list->FindChild("Open")->ActiveSelf()) << "no second list from the corner";
    hd::InputFrame esc;
    esc.pauseRequest = true;
    input.Push(esc);
    StepFrames(2);
    EXPECT_FALSE(list->FindChild("Panel")->ActiveSelf());
    EXPECT_TRUE(Shown("Settings")) << "Esc took back the list only";

    // The DELETE DATA question: the corner's press reaches nothing, and the question stays alone.
    ClickAt(Obj("Canvas/Panels/Settings/DeleteData"));
    ASSERT_TRUE(Shown("Confirm"));
    hd::GameObject* open = list->FindChild("Open");
    EXPECT_FALSE(open->ActiveInHierarchy());
    input.Press(open->GetComponent<hd::RectTransform>()->ScreenRect().Center());
    StepFrames(1);
    input.Release();
    StepFrames(2);
    EXPECT_FALSE(list->FindChild("Panel")->ActiveSelf());
    EXPECT_TRUE(Shown("Confirm"));
    ClickAt(Obj("Canvas/Panels/Confirm/Box/No"));
    ASSERT_FALSE(Shown("Confirm"));

    // Watching from the hangar: back in the menu, the list is open over the hangar.
    ClickAt(Obj("Canvas/Panels/Settings/Back"));
    ClickAt(Obj("Canvas/Panels/Main/Hangar"));
    ASSERT_TRUE(Shown("Hangar"));
    ClickAt(list->FindChild("Open"));
    ClickAt(list->FindChild("Panel/Rows")->transform.Child(0));
    ASSERT_TRUE(game::Playback::request);
    // What the program does around the watching: a fresh menu, told it is back.
    game::Playback::request.reset();
    game::Playback::returned = true;
    OpenMenu();
    list = MenuList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->FindChild("Panel")->ActiveSelf());
    EXPECT_TRUE(Shown("Hangar"));
    EXPECT_FALSE(Shown("Main"));
    EXPECT_FALSE(Shown("Settings"));
}

// The list from the keys alone: Shift+Tab from the menu's first control comes round to the
// list's button, Enter opens it with the focus on the newest run and the list's own frame round
// it (the menu's would lie under the list), the arrows go along the rows to BACK, Enter on a row
// asks for that run, and Esc closes the list with the focus back on its button. Without runs the
// focus waits on BACK.
TEST_F(ReplaysListTest, KeysOpenTheListMoveAlongItsRowsAndWatchOne) {
    Session("20261224T101500Z", 3, true, 340);
    Session("20261224T111600Z", 4, false, 25);
    OpenMenu();
    world->SetDevice(hd::InputDevice::Keyboard);
    auto* nav = Obj("Canvas/Panels")->GetComponent<game::MenuNavigator>();
    ASSERT_NE(nav, nullptr);
    hd::GameObject* list = MenuList();
    ASSERT_NE(list, nullptr);
    Key(hd::NavKey::Previous);  // shows the focus where it is
    Key(hd::NavKey::Previous);
    ASSERT_EQ(nav->Focused(), list->FindChild("Open"));
    Key(hd::NavKey::Activate);
    ASSERT_TRUE(list->FindChild("Panel")->ActiveSelf());
    const auto rows = list->FindChild("Panel/Rows")->transform.Children();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(nav->Focused(), rows[0]);
    EXPECT_TRUE(list->FindChild("Focus")->ActiveSelf());
    EXPECT_FALSE(Obj("Canvas/Focus")->ActiveSelf());
    Key(hd::NavKey::Down);
    EXPECT_EQ(nav->Focused(), rows[1]);
    Key(hd::NavKey::Down);
    EXPECT_EQ(nav->Focused(), list->FindChild("Panel/Back"));
    Key(hd::NavKey::Next);
    EXPECT_EQ(nav->Focused(), rows[0]) << "Tab stays on the list";
    Key(hd::NavKey::Previous);
    Key(hd::NavKey::Up);
    EXPECT_EQ(nav->Focused(), rows[1]);
    Key(hd::NavKey::Activate);
    ASSERT_TRUE(game::Playback::request);
    EXPECT_EQ(game::Playback::request->session, dir + "/replays/20261224T101500Z.hdr");
    game::Playback::request.reset();

    Key(hd::NavKey::None, true);
    StepFrames(1);  // the corner button comes back the frame after the list closes
    EXPECT_FALSE(list->FindChild("Panel")->ActiveSelf());
    EXPECT_TRUE(Shown("Main")) << "Esc took back the list only";
    EXPECT_EQ(NameOf(nav->Focused()), "Open");
    EXPECT_TRUE(Obj("Canvas/Focus")->ActiveSelf());

    fs::remove_all(dir + "/replays");
    Key(hd::NavKey::Activate);
    ASSERT_TRUE(list->FindChild("Panel")->ActiveSelf());
    EXPECT_EQ(nav->Focused(), list->FindChild("Panel/Back"));
    Key(hd::NavKey::Activate);
    EXPECT_FALSE(list->FindChild("Panel")->ActiveSelf());
}

// Back from watching, the list comes up with the menu; closed, it leaves the focus on the
// menu's main action rather than on nothing.
TEST_F(ReplaysListTest, TheListOpenedBackFromWatchingLeavesTheFocusOnTheMenu) {
    Session("20261224T101500Z", 3, true, 340);
    game::Playback::returned = true;
    OpenMenu();
    world->SetDevice(hd::InputDevice::Keyboard);
    hd::GameObject* list = MenuList();
    ASSERT_TRUE(list && list->FindChild("Panel")->ActiveSelf());
    auto* nav = Obj("Canvas/Panels")->GetComponent<game::MenuNavigator>();
    EXPECT_EQ(nav->Focused(), list->FindChild("Panel/Rows")->transform.Child(0));
    Key(hd::NavKey::None, true);
    EXPECT_FALSE(list->FindChild("Panel")->ActiveSelf());
    EXPECT_EQ(NameOf(nav->Focused()), "Play");
    Key(hd::NavKey::Activate);
    EXPECT_TRUE(Shown("Briefing"));
}

// Back from watching a run, the keys are on that run's row again; a run no longer kept leaves
// them on the first row.
TEST_F(ReplaysListTest, BackFromWatchingTheFocusIsOnTheRowWatched) {
    Session("20261224T101500Z", 3, true, 340);
    Session("20261224T111600Z", 4, false, 25);
    for (bool stillKept : {true, false}) {
        OpenMenu();
        world->SetDevice(hd::InputDevice::Keyboard);
        hd::GameObject* list = MenuList();
        ASSERT_NE(list, nullptr);
        ClickAt(list->FindChild("Open"));
        ClickAt(list->FindChild("Panel/Rows")->transform.Child(1));
        ASSERT_TRUE(game::Playback::request);
        game::Playback::request.reset();
        if (!stillKept) fs::remove(dir + "/replays/20261224T101500Z.hdr");
        game::Playback::returned = true;
        OpenMenu();
        world->SetDevice(hd::InputDevice::Keyboard);
        list = MenuList();
        ASSERT_TRUE(list && list->FindChild("Panel")->ActiveSelf());
        auto* nav = Obj("Canvas/Panels")->GetComponent<game::MenuNavigator>();
        const auto rows = list->FindChild("Panel/Rows")->transform.Children();
        ASSERT_EQ(rows.size(), stillKept ? 2u : 1u);
        EXPECT_EQ(nav->Focused(), rows[stillKept ? 1 : 0]) << (stillKept ? "kept" : "gone");
        EXPECT_TRUE(list->FindChild("Focus")->ActiveSelf());
    }
}

// The controls over a watched replay from the keys: the focus starts on pause, the arrows and
// Tab go along the bar and Enter presses what is focused.
TEST_F(ReplaysListTest, ReplayControlsFromTheKeys) {
    game::ReplayControls::state = {};
    world->SetDevice(hd::InputDevice::Keyboard);
    hd::GameObject* bar = Spawn("ui/ReplayControls");
    ASSERT_NE(bar, nullptr);
    StepFrames(1);
    auto* nav = bar->GetComponent<game::MenuNavigator>();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(NameOf(nav->Focused()), "Pause");
    EXPECT_TRUE(bar->FindChild("Focus")->ActiveSelf());
    struct Step {
        hd::NavKey key;
        const char* focused;
        bool paused;
        int speed;
        bool exit;
    };
    const Step steps[] = {
        {hd::NavKey::Activate, "Pause", true, 1, false}, {hd::NavKey::Right, "Speed1", true, 1, false},
        {hd::NavKey::Right, "Speed2", true, 1, false},   {hd::NavKey::Activate, "Speed2", false, 2, false},
        {hd::NavKey::Next, "Speed4", false, 2, false},   {hd::NavKey::Activate, "Speed4", false, 4, false},
        {hd::NavKey::Right, "Exit", false, 4, false},  // over the speed's label, not onto it
        {hd::NavKey::Next, "Pause", false, 4, false},    {hd::NavKey::Previous, "Exit", false, 4, false},
        {hd::NavKey::Activate, "Exit", false, 4, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.focused);
        Key(s.key);
        EXPECT_EQ(NameOf(nav->Focused()), s.focused);
        EXPECT_EQ(game::ReplayControls::state.paused, s.paused);
        EXPECT_EQ(game::ReplayControls::state.speed, s.speed);
        EXPECT_EQ(game::ReplayControls::state.exit, s.exit);
    }
    game::ReplayControls::state = {};
}

}  // namespace
