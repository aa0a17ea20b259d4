/*
 * Checks which enemies EnemyList offers at a given level. SpawnCatalogue stores the level and
 * spawns a list whose tiers each start with one base template; reaching a threshold adds entries
 * from additiveEnemies, chosen by index. The tests compare the names in the tiers with kAdds,
 * mostly through the nested lists, which point at the tier lists and hold no copies.
 */
#include <map>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "level/EnemyList.h"

using game::EnemyList;

namespace {

// Four tiers for each of six groups, in the order in which Nested walks the lists: the entry for
// TotalEnemies[2][3] is at 2 * 4 + 3 = 11, "th20Elite". The expectations are matched by position,
// so a changed order here makes them fail.
const std::vector<std::string> kLists = {
    "dsLow",   "dsMed",   "dsHigh",   "dsElite",   "emLow",     "emMed",     "emHigh",     "emElite",
    "th20Low", "th20Med", "th20High", "th20Elite", "gALow",     "gAMed",     "gAHigh",     "gAElite",
    "fomLow",  "fomMed",  "fomHigh",  "fomElite",  "QVirusLow", "QVirusMed", "QVirusHigh", "QVirusElite"};

// Entries of additiveEnemies each tier list gains, group by group (thresholds 21, 41, 56, 71).
const std::map<std::string, std::vector<std::vector<int>>> kAdds = {
    {"th20Low", {{0}, {10}, {}, {}}},       {"th20Med", {{1}, {11}, {20}, {}}},
    {"th20High", {{}, {}, {21}, {31, 32}}}, {"th20Elite", {{}, {}, {22}, {33}}},
    {"dsLow", {{2, 3}, {12}, {}, {}}},      {"dsMed", {{}, {}, {}, {34}}},
    {"dsHigh", {{}, {13}, {23}, {}}},       {"dsElite", {{}, {}, {24}, {35}}},
    {"emLow", {{4}, {14}, {}, {}}},         {"emMed", {{5}, {}, {25}, {}}},
    {"emHigh", {{}, {15}, {}, {36}}},       {"emElite", {{}, {}, {26}, {37}}},
    {"gALow", {{6}, {}, {}, {}}},           {"gAMed", {{7}, {16}, {27}, {}}},
    {"gAHigh", {{}, {17}, {}, {38}}},       {"gAElite", {{}, {}, {28}, {39}}},
    {"fomLow", {{8, 9}, {}, {}, {}}},       {"fomMed", {{}, {18, 19}, {}, {}}},
    {"fomHigh", {{}, {}, {29}, {40}}},      {"fomElite", {{}, {}, {30}, {41}}}};

}  // namespace

class EnemyListTest : public TestWorld {
protected:
    // Every tier list starts with its own base template; additiveEnemies holds 'adds' entries A0...
    EnemyList* SpawnCatalogue(int level, int adds = 42) {
        // Stored before the spawn, because the additions depend on the level and are already in
        // the lists when SpawnJson returns.
        store->SetInt("LevelIndex", level);
        std::string fields;
        for (const std::string& l : kLists) {
            AddTemplate("base/" + l, R"({"name": ")" + l + R"("})");
            // Each field ends with a comma, which is valid only because additiveEnemies always
            // follows as the last field.
            fields += "\"" + l + "\": [\"@base/" + l + "\"], ";
        }
        std::string additive;
        for (int i = 0; i < adds; ++i) {
            AddTemplate("add/A" + std::to_string(i), R"({"name": "A)" + std::to_string(i) + R"("})");
            additive += std::string(i ? ", " : "") + "\"@add/A" + std::to_string(i) + "\"";
        }
        hd::GameObject* go = SpawnJson(R"({"name": "EnemyList", "components": [{"class": "EnemyList", )" +
                                       fields + "\"additiveEnemies\": [" + additive + "]}]}");
        return go->GetComponent<EnemyList>();
    }
    // Turns the references into names, so that whole lists can be compared and a failure can be
    // read; an empty reference shows as "null".
    static std::vector<std::string> Names(const EnemyList::TierList& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r ? r->Name() : "null");
        return out;
    }
    // The tier lists reached through the nested lists; kLists has their order.
    static std::vector<const EnemyList::TierList*> Nested(const EnemyList& el) {
        // The pointers lead into the component itself, so they are valid only as long as its
        // object lives.
        std::vector<const EnemyList::TierList*> out;
        for (const auto& faction : el.TotalEnemies)
            for (const EnemyList::TierList* t : faction) out.push_back(t);
        for (const auto& faction : el.EventEnemies)
            for (const EnemyList::TierList* t : faction) out.push_back(t);
        return out;
    }
};

TEST_F(EnemyListTest, AdditionsByLevelAreCumulativeAndInOrder) {
    const int thresholds[] = {21, 41, 56, 71};
    // Each threshold is tried from both sides, such as 20 and 21, to fix that the level itself
    // already counts.
    for (int level : {1, 20, 21, 40, 41, 55, 56, 70, 71, 200}) {
        // A new world for each level, so that the lists start from their base entries and the same
        // template names can be added again.
        MakeWorld("");
        EnemyList* el = SpawnCatalogue(level);
        ASSERT_EQ(el->levelIndex, level);
        std::vector<const EnemyList::TierList*> tiers = Nested(*el);
        ASSERT_EQ(tiers.size(), kLists.size());
        for (size_t i = 0; i < kLists.size(); ++i) {
            std::vector<std::string> expected = {kLists[i]};
            auto it = kAdds.find(kLists[i]);
            // Later groups follow earlier ones: "dsLow" is the base plus A2 and A3 from level 21,
            // and A12 joins at the end from level 41. A list without an entry in kAdds, as the
            // QVirus ones, keeps just its base at every level.
            for (int g = 0; g < 4 && it != kAdds.end(); ++g)
                if (level >= thresholds[g])
                    for (int idx : it->second[static_cast<size_t>(g)])
                        expected.push_back("A" + std::to_string(idx));
            EXPECT_EQ(Names(*tiers[i]), expected) << kLists[i] << " at level " << level;
        }
    }
}

TEST_F(EnemyListTest, NestedListsAreTheTierListsThemselves) {
    EnemyList* el = SpawnCatalogue(1);
    ASSERT_EQ(el->TotalEnemies.size(), 5u);
    ASSERT_EQ(el->EventEnemies.size(), 1u);
    EXPECT_EQ(el->TotalEnemies[2][3], &el->th20Elite);
    EXPECT_EQ(el->TotalEnemies[4][0], &el->fomLow);
    EXPECT_EQ(el->EventEnemies[0][0], &el->QVirusLow);
    EXPECT_EQ(EnemyList::instance.Get(), el);

    // An entry pushed into the member must show up through the nested list, which a copy would not
    // do.
    el->dsHigh.push_back(el->additiveEnemies[5]);
    EXPECT_EQ(Names(*el->TotalEnemies[0][2]), std::vector<std::string>({"dsHigh", "A5"}));
    el->RefreshAdds();  // level 1: nothing to add, however often it is called
    EXPECT_EQ(el->dsLow.size(), 1u);
}

TEST_F(EnemyListTest, RefreshAddsAppendsOnEveryCall) {
    EnemyList* el = SpawnCatalogue(21);
    el->RefreshAdds();
    // The spawn has already added A2 and A3 for level 21, and the extra call adds them again:
    // nothing is cleared or checked for duplicates, so callers decide how often it runs.
    EXPECT_EQ(Names(el->dsLow), std::vector<std::string>({"dsLow", "A2", "A3", "A2", "A3"}));
    EXPECT_EQ(Names(*el->TotalEnemies[0][0]).size(), 5u);
}

TEST_F(EnemyListTest, ShortAdditiveListSkipsMissingEntriesOnce) {
    // Twelve entries end at A11, while level 71 asks for indices up to 41. Those present are still
    // added in order: "th20Med" wants 1, 11 and 20 and gets the first two, and "fomElite" wants
    // only 30 and 41 and keeps its base.
    EnemyList* el = SpawnCatalogue(71, 12);
    EXPECT_EQ(Names(el->dsLow), std::vector<std::string>({"dsLow", "A2", "A3"})) << "entry 12 is missing";
    EXPECT_EQ(Names(el->th20Med), std::vector<std::string>({"th20Med", "A1", "A11"}));
    EXPECT_EQ(Names(el->fomElite), std::vector<std::string>({"fomElite"}));
    int lines = 0;
    for (const std::string& l : world->Log().Lines()) lines += l.find("additiveEnemies") != std::string::npos;
    // Many entries are missing across the tiers, but the log mentions the list in a single line.
    EXPECT_EQ(lines, 1);
}
