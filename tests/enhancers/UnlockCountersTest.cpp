/*
 * Checks what is counted, paid, unlocked or dropped when an object is destroyed, and that leaving
 * a scene does none of it. The first fixture works in a content-free world with one run object,
 * where Kill destroys a small carrier and the tests read the store and the reward entries. The
 * second repeats the main cases with shipped enemies in the level scene, where the counting
 * follows from an enemy's death. The last test reads the shipped enemy templates and compares
 * their drop chances with a table by tier.
 */
#include <string>
#include <vector>

#include "combat/HPEnemy.h"
#include "engine/ui/Text.h"
#include "enhancers/PlusOnDestroy.h"
#include "integration/Integration.h"
#include "l10n/Texts.h"
#include "state/RewardController.h"

class UnlockCountersTest : public Integration {
protected:
    // Each reward template is named after its index, so the name of an entry tells which reward
    // was picked. The reward panel is the run object itself, which is why EntryNames reads the
    // children of run.
    void SetUp() override {
        Integration::SetUp();
        for (int i = 0; i < 7; ++i)
            AddTemplate("t/R" + std::to_string(i), R"({"name": "R)" + std::to_string(i) + R"("})");
        run = SpawnJson(R"({"name": "Run", "components": [{"class": "GameProcesses", "needPMethods": false},
            {"class": "VarsManager"}, {"class": "RewardController",
             "rewards": ["@t/R0", "@t/R1", "@t/R2", "@t/R3", "@t/R4", "@t/R5", "@t/R6"], "rewardPanel": "#"}]})");
        StepFrames(1);
    }
    // An object carrying one counter, destroyed at once.
    void Kill(const std::string& fields) {
        // The fields go in as raw JSON after a comma, so they must not be empty or start with a
        // comma. One frame lets the counter start before the object is destroyed, and the next
        // lets the destruction take effect.
        hd::GameObject* o =
            SpawnJson(R"({"name": "Carrier", "components": [{"class": "PlusOnDestroy", )" + fields + "}]}");
        StepFrames(1);
        world->Destroy(o);
        StepFrames(1);
    }
    // Counts the entries placed so far in this run, so it starts again with each new
    // RewardController.
    int Entries() const { return game::RewardController::instance->multiPosition; }
    std::vector<std::string> EntryNames() const {
        std::vector<std::string> out;
        for (hd::GameObject* c : run->transform.Children()) out.push_back(c->Name());
        return out;
    }

    hd::GameObject* run = nullptr;
};

TEST_F(UnlockCountersTest, EachCounterUnlocksItsRewardAtItsExactValueOnce) {
    struct Case {
        const char* counter;
        int before;  // the counter's value before the kill
        const char* unlock;
        const char* entry;
    };
    // Every before value is one short of the unlock: RaresDefeat goes from 2 to 3 and HighDefeat
    // from 29 to 30, while the other three unlock at 1.
    const std::vector<Case> cases = {
        {"BossesDefeat", 0, "RocketGun", "R0(Clone)"},     {"EliteDefeat", 0, "WaveGun", "R1(Clone)"},
        {"RaresDefeat", 2, "BubbleGun", "R2(Clone)"},      {"FireThrower", 0, "FireGun", "R3(Clone)"},
        {"HighDefeat", 29, "HighShipTurret", "R4(Clone)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        // A new world for each case, so that the entries and the log of the case before do not
        // show up in this one.
        SetUp();
        store->SetInt(c.counter, c.before);
        Kill(std::string(R"("type": 0, "keyPP": ")") + c.counter + R"(")");
        EXPECT_EQ(store->GetInt(c.counter), c.before + 1);
        EXPECT_EQ(store->GetInt(c.unlock), 1);
        EXPECT_EQ(EntryNames(), std::vector<std::string>{c.entry});
        // Checked both ways: the fire line has to be in the log for FireGun and must be missing
        // for the other unlocks.
        EXPECT_EQ(Logged("fire"), std::string(c.unlock) == "FireGun");
        // One past the value: nothing new.
        Kill(std::string(R"("type": 0, "keyPP": ")") + c.counter + R"(")");
        EXPECT_EQ(store->GetInt(c.counter), c.before + 2);
        // The unlock hangs on the exact value, so going from 30 to 31 adds no second entry.
        EXPECT_EQ(Entries(), 1);
    }
}

TEST_F(UnlockCountersTest, AnUnlockAlreadyOwnedShowsNoEntryAndABoughtLevelIsKept) {
    store->SetInt("RaresDefeat", 2);
    // The counter still reaches its unlocking value of 3, but a gun at level 4 must not be set
    // back to 1.
    store->SetInt("BubbleGun", 4);
    Kill(R"("type": 0, "keyPP": "RaresDefeat")");
    EXPECT_EQ(store->GetInt("BubbleGun"), 4);
    EXPECT_EQ(Entries(), 0);
}

TEST_F(UnlockCountersTest, CurrenciesGoToTheLevelsEarnings) {
    auto* vm = run->GetComponent<game::VarsManager>();
    // The amounts are compared with what the run already held, so the test does not depend on the
    // starting sums. Type 1 pays money and type 2 positronium, each by its count.
    const int money = vm->currentMoney, pos = vm->currentPositronium;
    Kill(R"("type": 1, "count": 7)");
    Kill(R"("type": 2, "count": 3)");
    EXPECT_EQ(vm->currentMoney, money + 7);
    EXPECT_EQ(vm->currentPositronium, pos + 3);
}

TEST_F(UnlockCountersTest, LeavingTheSceneWithACarrierAliveCountsNothing) {
    // The key Never is not written anywhere in this test, so DropOnce would be free to drop here;
    // what must hold it back is the closed run.
    SpawnJson(R"({"name": "Carrier", "components": [{"class": "PlusOnDestroy", "keyPP": "EliteDefeat"},
        {"class": "DropOnce", "keyPP": "Never", "droppingObj": "@t/R0"}]})");
    StepFrames(1);
    // A scene change begins by closing the run, then tears everything down.
    run->GetComponent<game::GameProcesses>()->canInstantiate = false;
    // Destroy is called while the list is being walked, which needs the objects to stay in the
    // list until the next frame.
    for (auto& o : world->Objects())
        if (o->InScene()) world->Destroy(o.get());
    StepFrames(1);
    EXPECT_EQ(store->GetInt("EliteDefeat"), 0);
    EXPECT_EQ(store->GetInt("WaveGun"), 0);
    EXPECT_EQ(CountNamed("R0(Clone)"), 0);
}

TEST_F(UnlockCountersTest, DropOnceDropsUntilItsKeyIsWrittenByAnything) {
    // Each call makes a new dropper, so nothing but the store can carry over from one drop to the
    // next.
    auto drop = [&] {
        hd::GameObject* o = SpawnJson(R"({"name": "Dropper", "components": [{"class": "DropOnce",
            "keyPP": "FireGun", "droppingObj": "@t/R3"}]})");
        StepFrames(1);
        world->Destroy(o);
        StepFrames(1);
    };
    drop();
    // A second drop is expected because dropping does not write the key by itself.
    drop();
    EXPECT_EQ(CountNamed("R3(Clone)"), 2);
    store->SetInt("FireGun", 0);  // exists, even at 0
    drop();
    EXPECT_EQ(CountNamed("R3(Clone)"), 2);
}

// The shipped carriers: the death effects of the enemy templates.
class UnlockContentTest : public Integration {
protected:
    void SetUp() override {
        Integration::SetUp();
        PlayLevel();
        // With the SceneManager off, the enemies that a test puts in are meant to be the only ones
        // that can move the counters.
        game::SceneManager::instance->SetEnabled(false);
    }
    // Gives null when the template has no HPEnemy on its root object; a caller that only needs the
    // object in the scene can ignore the result.
    game::HPEnemy* Put(const std::string& tpl, hd::Vec3 at = {0, 4, 0}) {
        hd::GameObject* o = world->Spawn(world->Templates().Get(tpl), at, 0);
        StepFrames(1);
        return o->GetComponent<game::HPEnemy>();
    }
};

TEST_F(UnlockContentTest, AnEliteShotDownGivesTheWaveGunOnTheVictoryPanel) {
    ASSERT_EQ(store->GetInt("EliteDefeat"), 0);
    game::HPEnemy* elite = Put("enemies/gelid/GelidElite2");
    elite->TakeDamage(1e6f);
    // Two seconds for the death and its effect to run, since the counter moves when the effect
    // goes and not at the hit.
    StepFrames(120);
    EXPECT_EQ(store->GetInt("EliteDefeat"), 1);
    EXPECT_EQ(store->GetInt("WaveGun"), 1);
    ASSERT_TRUE(game::RewardController::instance);
    EXPECT_EQ(game::RewardController::instance->multiPosition, 1);
    hd::GameObject* panel = game::RewardController::instance->rewardPanel.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->transform.ChildCount(), 1);
    // Index 1 is the reward of the WaveGun, the same place that R1 has in the counter tests.
    EXPECT_EQ(panel->transform.Child(0)->Name(), "Reward1(Clone)");
}

// The ship lost after (or while) an elite goes down: the panel that ends the level names the gun.
TEST_F(UnlockContentTest, AnUnlockEarnedInALostLevelIsNamedOnTheDefeatPanel) {
    // Both orders matter, because the unlock may come before the defeat begins or in the gap
    // between DeathInvoke and the panel.
    for (bool killFirst : {true, false}) {
        SCOPED_TRACE(killFirst ? "elite first" : "defeat first");
        SetUp();
        store->SetString("Language", "ru");
        game::HPEnemy* elite = Put("enemies/gelid/GelidElite2");
        if (killFirst) {
            elite->TakeDamage(1e6f);
            StepFrames(120);
        }
        game::GameProcesses::instance->DeathInvoke();
        if (!killFirst) elite->TakeDamage(1e6f);  // in the moment before the panel shows
        // 150 frames are 2.5 s, enough for the elite's death effect as well as the delay before
        // the panel.
        StepFrames(150);
        ASSERT_TRUE(game::GameProcesses::instance->ended);
        EXPECT_EQ(store->GetInt("WaveGun"), 1);
        hd::GameObject* canvas = world->Find("Canvas");
        ASSERT_TRUE(canvas);
        hd::GameObject* defeat = canvas->FindChild("Panels/DefeatPanel");
        ASSERT_TRUE(defeat);
        hd::GameObject* rewards = defeat->FindChild("Rewards");
        ASSERT_TRUE(rewards);
        ASSERT_EQ(rewards->transform.ChildCount(), 1);
        hd::GameObject* entry = rewards->transform.Child(0);
        EXPECT_EQ(entry->Name(), "Reward1(Clone)");
        EXPECT_TRUE(entry->ActiveInHierarchy());
        StepFrames(1);
        EXPECT_EQ(entry->GetComponent<hd::Text>()->text, game::Text(*world, "reward.waveGun", "ru"));
    }
}

TEST_F(UnlockContentTest, ADyingBossCountsOnceWhenItGoesAndPaysPositronium) {
    store->SetInt("LevelIndex", 5);
    game::HPEnemy* boss = Put("enemies/bosses/Boss1");
    const int pos = game::VarsManager::instance->currentPositronium;
    boss->TakeDamage(1e6f);
    // The boss takes about five seconds to die, so the counter is read at 4 s and again at 6 s.
    StepFrames(4 * 60);
    EXPECT_EQ(store->GetInt("BossesDefeat"), 0);  // still dying
    StepFrames(2 * 60);
    EXPECT_EQ(store->GetInt("BossesDefeat"), 1);
    EXPECT_EQ(store->GetInt("RocketGun"), 1);
    EXPECT_GT(game::VarsManager::instance->currentPositronium, pos);
}

TEST_F(UnlockContentTest, AnEliteStillAliveWhenTheLevelIsLeftCountsNothing) {
    Put("enemies/gelid/GelidElite2");
    Put("side/RareCrystal");
    // Both carriers are still alive at this point, so loading another scene destroys them without
    // a kill.
    world->LoadSceneNow(0);
    StepFrames(2);
    EXPECT_EQ(store->GetInt("EliteDefeat"), 0);
    EXPECT_EQ(store->GetInt("RaresDefeat"), 0);
    EXPECT_EQ(store->GetInt("WaveGun"), 0);
}

// Built on TestWorld directly, as it reads templates and needs no running level.
class EnemyDropContent : public TestWorld {};

TEST_F(EnemyDropContent, EveryEnemyDropsByTierAndBossesNever) {
    UseContent();
    // The chance each tier's enemies carry, by the tier word in the template's name.
    struct Tier {
        const char* word;
        int chance;
    };
    const std::vector<Tier> tiers = {{"Low", 3}, {"Med", 5}, {"High", 10}, {"Elite", 30}};
    int checked = 0;
    for (const std::string& name : world->Templates().Names()) {
        if (name.rfind("enemies/", 0) != 0) continue;
        hd::GameObject* t = world->Templates().Get(name);
        auto* hp = t ? t->GetComponent<game::HPEnemy>() : nullptr;
        // A template without an HPEnemy on its root has no drop chance to check.
        if (!hp) continue;
        SCOPED_TRACE(name);
        if (hp->bossHP) {
            EXPECT_EQ(hp->chanceEnhance, 0);  // a dying boss rolls every frame
            continue;
        }
        // The word may stand anywhere in the name: enemies/gelid/GelidElite2 holds Elite and must
        // carry 30. A name with none of the four words is passed over without a check.
        for (const Tier& tier : tiers)
            if (name.find(tier.word) != std::string::npos) {
                EXPECT_EQ(hp->chanceEnhance, tier.chance);
                EXPECT_TRUE(hp->enhancePickup);
                ++checked;
            }
    }
    // Guards against an empty pass: if the names stopped matching the tier words, the loop above
    // would check nothing and still succeed.
    EXPECT_GE(checked, 48);
}
