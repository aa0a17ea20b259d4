/*
 * Checks the notice shown after a damaged settings file was set aside. SetUp writes a broken file
 * and opens the store on it, so the store already knows the kept copy's name before a notice is
 * spawned. The test then follows the notice through a language change, its timeout and a second
 * notice on the same store.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestWorld.h"
#include "engine/ui/Text.h"

namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The process id keeps test processes running side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("hd-notice-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // A file of nothing but 'x' cannot be read as settings, which makes Open report Recovered.
        std::ofstream(dir_ / "settings.db", std::ios::binary) << std::string(8192, 'x');
        ASSERT_EQ(store->Open(dir_.string(), {}), hd::SettingsStore::OpenResult::Recovered);
        kept_ = fs::path(store->KeptAside()).filename().string();
    }
    // The base goes first, so the directory still exists while it tears down.
    void TearDown() override {
        TestWorld::TearDown();
        fs::remove_all(dir_);
    }
    hd::GameObject* Notice() {
        // Box and Kept start inactive, so either one found active was switched on by the notice.
        return SpawnJson(R"({"name": "SaveNotice", "components": [{"class": "SaveNotice", "keptSeconds": 1}],
            "children": [{"name": "Box", "active": false},
                         {"name": "Kept", "active": false, "children": [{"name": "Label", "text": {}}]}]})");
    }
    // Reads the live text on each call, so a language change shows without a new lookup by the
    // test.
    static const std::string& LabelOf(hd::GameObject* notice) {
        return notice->FindChild("Kept/Label")->GetComponent<hd::Text>()->text;
    }

    fs::path dir_;
    std::string kept_;
};

// The copy is named in the game's language, which may change while the notice is up; it is said
// for its time once a run, not again by the next scene's notice.
TEST_F(SaveNoticeTest, AKeptAsideSaveIsNamedInTheGamesLanguageOnceARun) {
    ASSERT_TRUE(kept_.starts_with("settings.db.corrupt-")) << kept_;
    store->SetString("Language", "ru");
    hd::GameObject* notice = Notice();
    StepFrames(1);
    ASSERT_TRUE(notice->FindChild("Kept")->ActiveSelf());
    EXPECT_NE(LabelOf(notice).find("Файл сохранения был повреждён"), std::string::npos) << LabelOf(notice);
    EXPECT_NE(LabelOf(notice).find(kept_), std::string::npos);
    store->SetString("Language", "en");
    StepFrames(1);
    EXPECT_NE(LabelOf(notice).find("The save file was damaged"), std::string::npos) << LabelOf(notice);
    EXPECT_NE(LabelOf(notice).find(kept_), std::string::npos);
    EXPECT_TRUE(Logged("notice: the damaged save was kept as " + store->KeptAside()));

    // Seventy frames outlast the one second of keptSeconds.
    StepFrames(70);
    EXPECT_FALSE(notice->FindChild("Kept")->ActiveSelf());
    EXPECT_FALSE(notice->FindChild("Box")->ActiveSelf()) << "saving works";
    // Stands for the next scene's notice: the store still has a kept copy, yet this one must stay
    // quiet.
    hd::GameObject* next = Notice();
    StepFrames(1);
    EXPECT_FALSE(next->FindChild("Kept")->ActiveSelf());
}

}  // namespace
