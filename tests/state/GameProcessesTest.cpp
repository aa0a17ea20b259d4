/*
 * Ends runs in a small built level and checks what victory and defeat leave in the saved state, on
 * the panels and in game time. BuildLevel prepares the scene: it writes the saved state, creates
 * the objects that use it, then steps one frame. Won sets the director's outcome and calls Final,
 * while defeat goes through Death or DeathInvoke. Results are read back from the store, from
 * Visible for the panels and from Entries for the reward list. The last test skips BuildLevel to
 * end a run with neither panels nor VarsManager.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/SceneManager.h"
#include "state/GameProcesses.h"
#include "state/RewardController.h"
#include "state/VarsManager.h"
#include "ui/PanelMethods.h"

using game::GameProcesses;

namespace {

// Reads the run state from its own destroy step, which runs after its parent's.
struct RunStateProbe : hd::Component {
    // -1 means the probe saw no run state; 0 or 1 is the flag it read. The field is static so the
    // value outlives the destroyed component, and a test must reset it before use.
    static inline int seenCanInstantiate = -1;
    void OnDestroy() override {
        if (GameProcesses* gp = GameProcesses::instance.Get())
            seenCanInstantiate = gp->canInstantiate ? 1 : 0;
    }
    static void Describe(hd::ClassBuilder<RunStateProbe>&) {}
};

// The min keeps resize from padding a record that is shorter than asked with empty fields.
std::string Prefix(const std::string& record, size_t fields) {
    std::vector<std::string> f = hd::SplitRecord(record);
    f.resize(std::min(fields, f.size()));
    return hd::JoinRecord(f);
}

}  // namespace

// A level scene in small: saved state, the panel controller with four panels, the reward panel,
// the director and the run state.
class GameProcessesTest : public TestWorld {
protected:
    void SetUp() override {
        hd::ClassRegistry::Get().Add<RunStateProbe>("RunStateProbe");
        TestWorld::SetUp();
    }
    // LevelIndex is stored before VarsManager exists, because its creation step fills in only the
    // missing keys and so keeps this level.
    void BuildLevel(int level, bool withRewards = true) {
        store->SetInt("Meeting", 1);
        store->SetInt("LevelIndex", level);
        vm = world->CreateObject("GameVars")->AddComponent<game::VarsManager>();
        panels =
            SpawnJson(R"({"components": [{"class": "PanelMethods", "panels": ["#P0", "#P1", "#P2", "#P3"]}],
                               "children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "P3"}]})");
        panels->SetName("PanelController");
        if (withRewards) {
            // The seven ids match the order of the "rewards" array below, so a reward's id is its
            // index there.
            for (int id = 0; id < 7; ++id)
                AddTemplate("reward/" + std::to_string(id),
                            R"({"name": "Reward)" + std::to_string(id) + R"(", "rect": {}})");
            rewards = SpawnJson(R"({"components": [{"class": "RewardController", "rewardPanel": "#Entries",
                "cosmiliteLabel": "#Cosmilite",
                "rewards": ["@reward/0", "@reward/1", "@reward/2", "@reward/3", "@reward/4", "@reward/5", "@reward/6"]}],
                "children": [{"name": "Entries", "rect": {}}, {"name": "Cosmilite", "text": {}}]})");
        }
        director = world->CreateObject("EnemyManager")->AddComponent<game::SceneManager>();
        // canControl starts false here so that CreationAndStart can tell that the creation step
        // sets it. The probe is a child of the run object, which makes its destroy step run after
        // the run state's.
        gp = SpawnJson(R"({"name": "Run", "components": [{"class": "GameProcesses", "canControl": false}],
                           "children": [{"name": "Probe", "components": [{"class": "RunStateProbe"}]}]})")
                 ->GetComponent<GameProcesses>();
        StepFrames(1);
    }
    std::vector<bool> Visible() const {
        std::vector<bool> v;
        // The index is the panel number: 1 is shown on defeat and 2 on victory.
        for (int i = 0; i < 4; ++i) v.push_back(panels->FindChild("P" + std::to_string(i))->ActiveSelf());
        return v;
    }
    std::vector<hd::GameObject*> Entries() const {
        if (!rewards) return {};
        const auto& entries = rewards->FindChild("Entries")->transform.Children();
        return {entries.begin(), entries.end()};
    }
    // Type 5 is a boss win and counts in NoDamageBoss; the type 1 wins count in NoDamageLvl. Both
    // director fields must be set before Final, which picks the counter and the unlock from them.
    void Won(int type, bool noDamage) {
        director->typeLevel = type;
        director->noDamage = noDamage;
        gp->completed = true;
        gp->Final();
    }

    game::VarsManager* vm = nullptr;
    game::SceneManager* director = nullptr;
    GameProcesses* gp = nullptr;
    hd::GameObject* panels = nullptr;
    hd::GameObject* rewards = nullptr;
};

TEST_F(GameProcessesTest, CreationAndStart) {
    BuildLevel(1);
    EXPECT_EQ(GameProcesses::instance.Get(), gp);
    EXPECT_TRUE(gp->canControl) << "set in the creation step";
    EXPECT_TRUE(gp->alive);
    EXPECT_TRUE(gp->canInstantiate);
    EXPECT_EQ(gp->_panelMethods.Get(), panels->GetComponent<game::PanelMethods>());

    // A later run state does not take over the instance, and with needPMethods off it finds no
    // panel controller although the scene has one.
    auto* second = SpawnJson(R"({"components": [{"class": "GameProcesses", "needPMethods": false}]})")
                       ->GetComponent<GameProcesses>();
    StepFrames(1);
    EXPECT_EQ(GameProcesses::instance.Get(), gp);
    EXPECT_FALSE(second->_panelMethods);
}

TEST_F(GameProcessesTest, DestroyStepStopsEffects) {
    BuildLevel(1);
    RunStateProbe::seenCanInstantiate = -1;
    world->Destroy(&gp->Owner());
    StepFrames(1);
    // 0 needs two things at once: the parent has already cleared canInstantiate, and the instance
    // can still be reached from the child's destroy step.
    EXPECT_EQ(RunStateProbe::seenCanInstantiate, 0);
}

TEST_F(GameProcessesTest, VictoryRenewsBossAndLocationKeysAfterEveryFifthLevel) {
    struct Case {
        int won;
        bool renewed;
        const char* nextKeyPrefix;
    } cases[] = {{5, true, "11.5-6-8-6-7-13-6-3-0"},
                 {6, false, "11.5-6-8-6-7-14-6-3-0"},
                 {10, true, "11.5-6-8-6-7-15-8-4-0"},
                 {4, false, "10-6-8-6-7-10-5-3-0-5-11-1"}};
    for (const Case& c : cases) {
        MakeWorld("");
        // These markers are stored before BuildLevel and survive VarsManager's creation step as
        // existing keys, so a changed value afterwards can only come from the victory.
        store->SetString("KeyBoss", "old-boss");
        store->SetString("KeyLocation", "old-location");
        BuildLevel(c.won);
        Won(1, false);
        SCOPED_TRACE("won level " + std::to_string(c.won));
        EXPECT_EQ(Visible(), std::vector<bool>({false, false, true, false})) << "the victory panel";
        EXPECT_EQ(world->Time().scale, 0.0f);
        EXPECT_FALSE(gp->alive);
        EXPECT_EQ(store->GetInt("LevelIndex"), c.won + 1);
        const std::string next = store->GetString("KeyLevel");
        EXPECT_EQ(Prefix(next, hd::SplitRecord(c.nextKeyPrefix).size()), c.nextKeyPrefix);
        // Field 9 of the key is the type and field 12 the fraction. The side keys must describe
        // the new level's key, not that of the level just won.
        EXPECT_EQ(store->GetInt("TypeZone"), hd::TextToInt(hd::SplitRecord(next)[9]).value_or(-1));
        EXPECT_EQ(store->GetInt("Fraction"), hd::TextToInt(hd::SplitRecord(next)[12]).value_or(-1));
        if (c.renewed) {
            // "old-boss" splits into two fields, so a count of five also shows that the marker was
            // replaced.
            EXPECT_EQ(hd::SplitRecord(store->GetString("KeyBoss")).size(), 5u);
            EXPECT_EQ(hd::SplitRecord(store->GetString("KeyLocation")).size(), 15u);
        } else {
            EXPECT_EQ(store->GetString("KeyBoss"), "old-boss");
            EXPECT_EQ(store->GetString("KeyLocation"), "old-location");
        }
        EXPECT_FALSE(store->HasUnsavedChanges());
    }
}

TEST_F(GameProcessesTest, VictoryPaysTheEarnings) {
    BuildLevel(2);
    vm->currentMoney = 120;
    vm->currentPositronium = 3;
    Won(1, false);
    // A new saved state holds 70 money and 1 positronium: 70 + 120 = 190 and 1 + 3 = 4.
    EXPECT_EQ(store->GetInt("TotalMoney"), 190);
    EXPECT_EQ(store->GetInt("Positronium"), 4);
    EXPECT_EQ(rewards->FindChild("Cosmilite")->GetComponent<hd::Text>()->text, "cosmilite : 120");
    EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST_F(GameProcessesTest, NoDamageBossWinUnlocksAndShowsItOnlyTheFirstTime) {
    BuildLevel(5);
    Won(5, true);
    EXPECT_EQ(store->GetInt("NoDamageBoss"), 1);
    EXPECT_EQ(store->GetInt("BerserkShipBooster"), 1);
    EXPECT_FALSE(store->HasKey("LowShipRegenerator"));
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0]->Name(), "Reward6(Clone)");
    EXPECT_EQ(Entries()[0]->GetComponent<hd::RectTransform>()->anchoredPosition, hd::Vec2(0, -210));

    // Putting the booster back to 0 separates the two effects: the second win writes the key
    // again, yet adds no entry, so the entry does not hang on the booster's value.
    store->SetInt("BerserkShipBooster", 0);
    Won(5, true);
    EXPECT_EQ(store->GetInt("NoDamageBoss"), 2);
    EXPECT_EQ(store->GetInt("BerserkShipBooster"), 1) << "set again";
    EXPECT_EQ(Entries().size(), 1u) << "no second entry";
}

TEST_F(GameProcessesTest, NoDamageLevelEntryGoesBelowAnEarlierUnlock) {
    BuildLevel(3);
    game::RewardController::instance->AddOtherReward(0);  // a gun unlocked during the level
    Won(1, true);
    EXPECT_EQ(store->GetInt("NoDamageLvl"), 1);
    EXPECT_EQ(store->GetInt("LowShipRegenerator"), 1);
    EXPECT_FALSE(store->HasKey("BerserkShipBooster"));
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[1]->Name(), "Reward5(Clone)");
    // Entries start at -210 and go down by 100, so the second one lies at -310.
    EXPECT_EQ(Entries()[1]->GetComponent<hd::RectTransform>()->anchoredPosition, hd::Vec2(0, -310));
}

TEST_F(GameProcessesTest, DamagedWinUnlocksNothing) {
    BuildLevel(3);
    Won(1, false);
    EXPECT_EQ(store->GetInt("NoDamageLvl"), 0);
    EXPECT_EQ(store->GetInt("NoDamageBoss"), 0);
    // HasKey is stricter than reading a 0: the unlock keys must not be written at all.
    EXPECT_FALSE(store->HasKey("LowShipRegenerator"));
    EXPECT_FALSE(store->HasKey("BerserkShipBooster"));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(GameProcessesTest, WithoutRewardPanelTheUnlockAndPaymentStillHappen) {
    BuildLevel(3, false);
    vm->currentMoney = 10;
    Won(1, true);
    EXPECT_EQ(store->GetInt("LowShipRegenerator"), 1);
    EXPECT_EQ(store->GetInt("NoDamageLvl"), 1);
    // The starting 70 plus the 10 earned.
    EXPECT_EQ(store->GetInt("TotalMoney"), 80);
}

TEST_F(GameProcessesTest, DefeatShowsThePanelStopsTimeAndStoresNothing) {
    BuildLevel(4);
    vm->currentMoney = 55;
    // Saving first clears the pending changes left by the setup, so HasUnsavedChanges below speaks
    // for Death alone.
    store->Save();
    const auto before = store->All();
    gp->Death();
    EXPECT_EQ(Visible(), std::vector<bool>({false, true, false, false}));
    EXPECT_EQ(world->Time().scale, 0.0f);
    EXPECT_FALSE(gp->alive);
    EXPECT_EQ(store->All(), before);
    EXPECT_FALSE(store->HasUnsavedChanges());

    panels->GetComponent<game::PanelMethods>()->TimeResume();  // a lost level stays lost
    EXPECT_EQ(world->Time().scale, 0.0f);
    EXPECT_FALSE(gp->alive);
}

TEST_F(GameProcessesTest, DeathInvokeWaitsOneAndAHalfSecondsOfGameTime) {
    BuildLevel(1);
    gp->DeathInvoke();
    // 14 steps make 1.4 s and the next two reach 1.6 s. Both checks keep clear of 1.5 s itself,
    // where rounding of the summed steps could decide the result.
    StepFrames(14, 0.1);
    EXPECT_FALSE(Visible()[1]);
    StepFrames(2, 0.1);
    EXPECT_TRUE(Visible()[1]);
}

TEST_F(GameProcessesTest, EndingsWithoutPanelsOrVarsManagerDoNotCrash) {
    // Level 5 is one after which the boss and location keys are renewed, so this ending covers
    // that case with no VarsManager to draw them.
    store->SetInt("LevelIndex", 5);
    auto* lone = world->CreateObject("Run")->AddComponent<GameProcesses>();
    StepFrames(1);
    lone->Death();
    lone->Final();
    EXPECT_EQ(store->GetInt("LevelIndex"), 6);
    EXPECT_FALSE(lone->alive);
    EXPECT_EQ(world->Time().scale, 1.0f) << "no panel controller to stop time";
}
