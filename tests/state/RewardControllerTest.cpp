/*
 * Checks the reward panel: its two currency labels, its stacked reward entries and which panel
 * holds the shared instance. SpawnPanel builds the panel and sets root, which Label and Entries
 * read, so it has to run before them. The labels are driven directly through the setters and also
 * through VarsManager::FinishLevel, which pays the earnings and ends the run as well.
 */
#include <string>

#include "TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/GameProcesses.h"
#include "state/RewardController.h"
#include "state/VarsManager.h"

using game::RewardController;

class RewardControllerTest : public TestWorld {
protected:
    // The templates are added before the JSON that refers to them as "@reward/N". A second call in
    // the same world moves root to the newer panel, so Label and Entries then look at that one.
    RewardController* SpawnPanel() {
        for (int id = 0; id < 7; ++id)
            AddTemplate("reward/" + std::to_string(id),
                        R"({"name": "Reward)" + std::to_string(id) + R"(", "rect": {}})");
        root = SpawnJson(R"({"name": "Victory", "components": [{"class": "RewardController",
            "cosmiliteLabel": "#Cosmilite", "positroniumLabel": "#Positronium", "rewardPanel": "#Entries",
            "rewards": ["@reward/0", "@reward/1", "@reward/2", "@reward/3", "@reward/4", "@reward/5", "@reward/6"]}],
            "children": [{"name": "Cosmilite", "rect": {}, "text": {"text": "cosmilite"}},
                         {"name": "Positronium", "rect": {}, "text": {"text": "positronium"}},
                         {"name": "Entries", "rect": {}}]})");
        return root->GetComponent<RewardController>();
    }
    std::string Label(const char* name) const {
        return root->FindChild(name)->GetComponent<hd::Text>()->text;
    }
    hd::GameObject* Entries() const { return root->FindChild("Entries"); }

    hd::GameObject* root = nullptr;
};

TEST_F(RewardControllerTest, LabelsInTheSavedLanguage) {
    struct Case {
        const char* lang;
        const char* cosmilite;
        const char* positronium;
    } cases[] = {{"en", "cosmilite : 120", "positronium : 3"},
                 {"ru", "космилит : 120", "позитроний : 3"},
                 {"de", "космилит : 120", "позитроний : 3"}};  // anything but "en" reads Russian
    for (const Case& c : cases) {
        // A new world for each language, since the panel takes the language only when it is
        // created.
        MakeWorld("");
        store->SetString("Language", c.lang);
        RewardController* rc = SpawnPanel();
        store->SetString("Language", "en");  // read once, when the panel is created
        rc->SetCosmiliteReward(120);
        rc->SetPositroniumReward(3);
        EXPECT_EQ(Label("Cosmilite"), c.cosmilite) << c.lang;
        EXPECT_EQ(Label("Positronium"), c.positronium) << c.lang;
        // The two labels treat zero differently: positronium goes blank, while cosmilite still
        // shows its number.
        rc->SetPositroniumReward(0);
        EXPECT_EQ(Label("Positronium"), "") << c.lang;
        rc->SetCosmiliteReward(0);
        EXPECT_NE(Label("Cosmilite").find(" : 0"), std::string::npos) << "cosmilite shows a zero";
    }
}

TEST_F(RewardControllerTest, FinishLevelFillsTheLabelsAndEndsTheRun) {
    auto* vm = world->CreateObject("GameVars")->AddComponent<game::VarsManager>();
    auto* gp = world->CreateObject("Run")->AddComponent<game::GameProcesses>();
    SpawnPanel();
    vm->currentMoney = 120;
    vm->currentPositronium = 0;
    vm->FinishLevel();
    EXPECT_FALSE(gp->alive);
    EXPECT_EQ(Label("Cosmilite"), "cosmilite : 120");
    EXPECT_EQ(Label("Positronium"), "positronium") << "nothing earned: the template text stays";
    vm->currentPositronium = 2;
    vm->FinishLevel();
    EXPECT_EQ(Label("Positronium"), "positronium : 2");
    // FinishLevel ran twice with 120 money still in currentMoney, so it paid 240 on top of the
    // starting 70. Positronium was 0 in the first call and 2 in the second.
    EXPECT_EQ(store->GetInt("TotalMoney"), 70 + 240);
    EXPECT_EQ(store->GetInt("Positronium"), 1 + 2);
}

TEST_F(RewardControllerTest, EntriesStackDownwardsUnderThePanel) {
    RewardController* rc = SpawnPanel();
    EXPECT_EQ(RewardController::instance.Get(), rc);
    rc->AddOtherReward(0);
    rc->AddOtherReward(5);
    // Valid ids are 0..6. Ids 7 and -1 add no entry and leave multiPosition at 2, so a refused id
    // makes no gap in the stack.
    rc->AddOtherReward(7);
    rc->AddOtherReward(-1);
    EXPECT_EQ(rc->multiPosition, 2);
    ASSERT_EQ(Entries()->transform.ChildCount(), 2);
    const char* names[] = {"Reward0(Clone)", "Reward5(Clone)"};
    for (int i = 0; i < 2; ++i) {
        hd::GameObject* e = Entries()->transform.Child(i);
        EXPECT_EQ(e->Name(), names[i]);
        // Entry 0 lies at -210 and entry 1 at -310.
        EXPECT_EQ(e->GetComponent<hd::RectTransform>()->anchoredPosition, hd::Vec2(0, -100.0f * i - 210));
    }
    EXPECT_TRUE(Logged("RewardController: no reward entry 7"));
}

TEST_F(RewardControllerTest, FirstPanelKeepsTheRole) {
    RewardController* first = SpawnPanel();
    SpawnPanel();
    EXPECT_EQ(RewardController::instance.Get(), first);
}
