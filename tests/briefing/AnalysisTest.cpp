/*
 * Checks the text line that the Analysis component writes for a mode and the saved settings, and
 * the score that Calculator derives from a level number. Line() makes a new world, saves the
 * settings, spawns a text object with the component and returns its text after one frame. The
 * fixed text "kept" shows through wherever the component leaves the text alone.
 */
#include "TestWorld.h"
#include "briefing/Calculator.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"

namespace {

class AnalysisTest : public TestWorld {
protected:
    std::string Line(int mode, int level, int fraction, int type, const char* lang) {
        // A new world for each call means that neither settings nor log lines carry over from the
        // call before.
        MakeWorld("");
        // The settings go in before the object is spawned, so they are in place when the component
        // first runs.
        store->SetString("Language", lang);
        store->SetInt("LevelIndex", level);
        store->SetInt("Fraction", fraction);
        store->SetInt("TypeZone", type);
        auto* o = SpawnJson(R"({"text": {"text": "kept"}, "components": [{"class": "Analysis", "mode": )" +
                            std::to_string(mode) + "}]}");
        StepFrames(1);
        return o->GetComponent<hd::Text>()->text;
    }
};

TEST_F(AnalysisTest, LinesAtTheBoundaryLevelsInBothLanguages) {
    struct Case {
        int mode, level, fraction, type;
        const char *en, *ru;
    } cases[] = {
        {1, 5, 0, 1, "Sector: 1", "Сектор: 1"},
        {1, 6, 0, 1, "Sector: 2", "Сектор: 2"},
        {2, 5, 0, 1, "District: Alpha", "Область: Альфа"},
        {2, 6, 0, 1, "District: Beta", "Область: Бета"},
        {2, 20, 0, 1, "District: Beta", "Область: Бета"},
        {2, 21, 0, 1, "District: Gamma", "Область: Гамма"},
        {2, 55, 0, 1, "District: Delta", "Область: Дельта"},
        {2, 70, 0, 1, "District: Epsilon", "Область: Эпсилон"},
        {2, 71, 0, 1, "District: Solvane", "Область: Солвейн"},
        {3, 5, 3, 1, "Fraction: Total Engine", "Фракция: Total Engine"},
        {3, 6, 1, 1, "Fraction: Emerald", "Фракция: Emerald"},
        {3, 42, 30, 1, "Fraction: N/A", "Фракция: Нет данных"},
        {3, 7, 31, 1, "kept", "kept"},
        {3, 10, 31, 1, "Fraction: Total Engine", "Фракция: Total Engine"},
        {4, 5, 0, 5, "Type: The Dig", "Тип: Раскопки"},
        {4, 3, 0, 3, "Type: RAID", "Тип: Налёт"},
        {4, 3, 0, 9, "kept", "kept"},
        {7, 3, 0, 1, "kept", "kept"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Line(c.mode, c.level, c.fraction, c.type, "en"), c.en) << c.mode << " " << c.level;
        EXPECT_EQ(Line(c.mode, c.level, c.fraction, c.type, "ru"), c.ru) << c.mode << " " << c.level;
        // An empty language must give the Russian line, so only "en" selects English here.
        EXPECT_EQ(Line(c.mode, c.level, c.fraction, c.type, ""), c.ru) << "anything but en reads Russian";
    }
    Line(3, 7, 31, 1, "en");
    EXPECT_TRUE(Logged("Error Analys Fraction"));
    Line(4, 3, 0, 9, "en");
    EXPECT_TRUE(Logged("Error Analys Type"));
    // This message is also the beginning of the two above. It proves something only because Line()
    // has just made a new world.
    Line(9, 3, 0, 1, "en");
    EXPECT_TRUE(Logged("Error Analys"));
}

TEST_F(AnalysisTest, CalculatorEliteShareAndItsCap) {
    game::Calculator c;
    c.scoreElite = 10;
    c.fromElite = 20;
    // Level 25 is 5 past fromElite, so 5 * 10 = 50. Level 19 is below it and gives 0. Level 400
    // would give 3800 uncapped, but stops at 800, the worth of 80 elites.
    EXPECT_EQ(c.EliteScore(25), 50);
    EXPECT_EQ(c.EliteScore(19), 0);
    EXPECT_EQ(c.EliteScore(400), 800);
    auto* o =
        SpawnJson(R"({"components": [{"class": "Calculator", "run": true, "indexFrom": 25, "levelIndex": 26,
        "scoreLow": 1, "scoreMedium": 1, "scoreHigh": 1, "scoreElite": 10, "toLow": 10, "toMedium": 9, "toHigh": 6,
        "fromElite": 20}]})");
    // The four shares add up to the logged score: 17 + 9 + 5 + 50 = 81.
    StepFrames(1);
    // Level 25: low 17, medium 9, high 5, elite 50.
    EXPECT_TRUE(Logged("25 счёт за уровень : 81 общий счёт за это время : 81     Элитных : 5"));
    EXPECT_EQ(o->GetComponent<game::Calculator>()->sum, 81 + 81);
}

}  // namespace
