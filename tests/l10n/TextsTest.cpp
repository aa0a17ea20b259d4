/*
 * Checks how text ids turn into shown text in English and Russian, from the table that holds the
 * entries to the label that draws them. The TextsTest cases share a world given a small inline
 * table in SetUp and read it through the saved language or an explicit one. The TextTableTest
 * cases do without that fixture: one feeds broken JSON to a bare table, the other builds a world
 * from a temporary content directory.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/data/DataError.h"
#include "engine/data/TextTable.h"
#include "engine/ui/Text.h"
#include "l10n/LocalizedText.h"
#include "l10n/Texts.h"

namespace {

class TextsTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->Texts().AddFromText("text/a.json", R"({
            "test.play": {"en": "PLAY", "ru": "ИГРАТЬ"},
            "test.sector": {"en": "Sector: {0}", "ru": "Сектор: {0}"}})");
    }
};

TEST_F(TextsTest, LookupFollowsTheSavedLanguageAndFallsBack) {
    struct Case {
        const char* lang;
        const char* id;
        const char* shown;
    } cases[] = {
        {"en", "test.play", "PLAY"},
        {"ru", "test.play", "ИГРАТЬ"},
        {"", "test.play", "PLAY"},    // never set: English
        {"de", "test.play", "PLAY"},  // unknown language: English
        {"ru", "test.nothing", "test.nothing"},
    };
    for (const auto& c : cases) {
        store->SetString("Language", c.lang);
        EXPECT_EQ(game::Text(*world, c.id), c.shown) << c.lang << " " << c.id;
    }
}

TEST_F(TextsTest, AMissingIdIsLoggedOnce) {
    game::Text(*world, "hud.gone");
    game::Text(*world, "hud.gone");
    size_t n = 0;
    // Each comparison adds 0 or 1, so n counts the lines that equal the message exactly.
    for (auto& l : world->Log().Lines()) n += l == "missing text id \"hud.gone\"";
    EXPECT_EQ(n, 1u);
}

TEST_F(TextsTest, FormatFillsNumberedPlacesOnly) {
    EXPECT_EQ(game::FormatText(game::Text(*world, "test.sector", "ru"), {"3"}), "Сектор: 3");
    // With two arguments {1} gives b and {0} gives a; {2} has no argument and {x} is no number, so
    // both stay as written.
    EXPECT_EQ(game::FormatText("{1} of {0} {x} {2}", {"a", "b"}), "b of a {x} {2}");
}

TEST_F(TextsTest, LabelFollowsALanguageSwitchOnTheNextFrame) {
    store->SetString("Language", "en");
    auto* obj = SpawnJson(R"({"canvas": {}, "children": [{"name": "L", "rect": {}, "text": {"text": "x"},
        "components": [{"class": "LocalizedText", "id": "test.play"}]}]})");
    auto* label = obj->FindChild("L")->GetComponent<hd::Text>();
    EXPECT_EQ(label->text, "PLAY");
    store->SetString("Language", "ru");
    StepFrames(1);
    EXPECT_EQ(label->text, "ИГРАТЬ");
    // The word has six letters but takes twelve bytes in UTF-8, so a byte count would give 12.
    EXPECT_EQ(label->CharacterCount(), 6u);  // Cyrillic counted by code point
    // SetId has to rewrite the label itself: no frame is stepped before the next check, unlike
    // after the language switch.
    obj->FindChild("L")->GetComponent<game::LocalizedText>()->SetId("test.none");
    EXPECT_EQ(label->text, "test.none");
}

TEST(TextTableTest, BrokenEntriesAreDataErrorsNamingFileAndId) {
    struct Case {
        const char* json;
        const char* mention;
    } cases[] = {
        {R"({"menu.play": {"en": "Again"  , "ru": "Снова"}})", "menu.play"},  // duplicate of the first file
        {R"({"menu.x": {"en": "X"}})", "menu.x"},
        {R"({"menu.y": {"ru": "У"}})", "menu.y"},
        {R"({"menu.z": "Z"})", "menu.z"},
        {R"({"menu.w": {"en": "W", "ru": 3}})", "menu.w"},
        {R"([1, 2])", "text/b.json"},
    };
    for (const auto& c : cases) {
        // A fresh table for each case, so the only entry it can clash with is menu.play from
        // text/a.json.
        hd::TextTable t;
        t.AddFromText("text/a.json", R"({"menu.play": {"en": "PLAY", "ru": "ИГРАТЬ"}})");
        try {
            t.AddFromText("text/b.json", c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const hd::DataError& e) {
            EXPECT_EQ(e.File(), "text/b.json");
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
}

TEST(TextTableTest, ADuplicateAcrossFilesOfADirectoryStopsTheWorld) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time apart; what an earlier run with the same id left
    // is removed first.
    fs::path dir = fs::temp_directory_path() / ("hd-text-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "text");
    fs::copy_file(std::string(HD_SOURCE_DIR) + "/data/project.json", dir / "project.json");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // world reads it.
    std::ofstream(dir / "text" / "one.json") << R"({"tip.a": {"en": "A", "ru": "А"}})";
    std::ofstream(dir / "text" / "two.json") << R"({"tip.a": {"en": "B", "ru": "Б"}})";
    game::RegisterComponents();
    hd::WorldOptions o;
    o.contentDir = dir.string();
    try {
        hd::World w(o);
        ADD_FAILURE() << "duplicate accepted";
    } catch (const hd::DataError& e) {
        // The later name is blamed, so one.json has to be read before two.json.
        EXPECT_EQ(e.File(), "text/two.json");
        EXPECT_NE(std::string(e.what()).find("tip.a"), std::string::npos);
    }
    fs::remove_all(dir);
}

}  // namespace
