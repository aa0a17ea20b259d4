#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "replay/Playback.h"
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
        ASSERT_EQ(
            sqlite3_exec(
                db, "CREATE TRIGGER full BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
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

}  // namespace
