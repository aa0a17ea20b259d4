/*
 * Checks how VarsManager fills the saved state, pays earnings and draws the level, boss and
 * location keys. AddVars and SpawnVars run the creation step, which writes missing keys, so most
 * checks need no frame; the generator exercise runs in the start step and needs StepFrames. The
 * key tests seed the world's generator, call the method, and replay the same draws on a second
 * hd::Random. Equal text and equal streams then prove the order and the number of draws. Snapshots
 * of the store show what a call must leave alone.
 */
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "SavedKeys.h"
#include "TestWorld.h"
#include "core/Random.h"
#include "core/Records.h"
#include "state/VarsManager.h"

using game::VarsManager;
using Value = hd::SettingsStore::Value;
using Snapshot = std::map<std::string, Value, std::less<>>;

namespace {

using saved_keys::kAbsentAtFirstStart;
using saved_keys::kDefaults;
using saved_keys::kGenerated;

// A field that does not read as an integer becomes -1. Positions are kept, and range checks that
// start at 0 fail on it.
std::vector<int> IntFields(const std::string& record) {
    std::vector<int> out;
    for (const std::string& f : hd::SplitRecord(record)) out.push_back(hd::TextToInt(f).value_or(-1));
    return out;
}

// Lets a test compare the fixed leading fields of a key while the drawn ones behind them vary. A
// record with fewer fields is returned whole.
std::string Prefix(const std::string& record, size_t fields) {
    std::vector<std::string> f = hd::SplitRecord(record);
    f.resize(std::min(fields, f.size()));
    return hd::JoinRecord(f);
}

// For draws of 1..100 this gives type 4 for 90..100 (eleven values), type 3 for 80..89, type 2 for
// 70..79 and type 1 for 1..69.
int TypeFromDraw(int r) {
    return r >= 90 ? 4 : r >= 80 ? 3 : r >= 70 ? 2 : 1;
}

// Draws a few values from both generators: equal streams mean equal states.
bool SameStream(hd::Random& a, hd::Random b) {
    // a is a reference, so the caller's generator moves on by up to eight values, while b is a
    // copy. Seed the world's generator again before using it for another comparison.
    for (int i = 0; i < 8; ++i)
        if (a.Next() != b.Next()) return false;
    return true;
}

}  // namespace

class VarsManagerTest : public TestWorld {
protected:
    VarsManager* AddVars(const std::string& name = "GameVars") {
        return world->CreateObject(name)->AddComponent<VarsManager>();
    }
    // The fields are part of the JSON, so they are already set when the creation step runs;
    // deleteInfo depends on that. Pass them without a leading comma, which is added here.
    VarsManager* SpawnVars(const std::string& fields) {
        hd::GameObject* go = SpawnJson(R"({"name": "GameVars", "components": [{"class": "VarsManager")" +
                                       (fields.empty() ? "" : ", " + fields) + "}]}");
        return go ? go->GetComponent<VarsManager>() : nullptr;
    }
    // The application started again on the same saved state.
    void Restart(uint64_t seed = 1234) {
        // The old world is destroyed before the statics are reset, so its objects' destroy steps
        // cannot touch statics that were already renewed. The store stays with the fixture and is
        // only lent to the new world.
        world.reset();
        game::ResetStatics();
        hd::WorldOptions o;
        o.seed = seed;
        o.store = store.get();
        world = std::make_unique<hd::World>(o);
    }
    Snapshot All() const { return store->All(); }
};

TEST_F(VarsManagerTest, FirstStartWritesEveryDefaultWithItsKindAndNothingElse) {
    VarsManager* vm = AddVars();
    ASSERT_NE(vm, nullptr);
    const Snapshot all = All();
    for (const auto& [key, value] : kDefaults) {
        auto it = all.find(key);
        ASSERT_NE(it, all.end()) << key;
        // The values are variants, so the kind counts as well: an int 1 does not equal a float
        // 1.0f.
        EXPECT_EQ(it->second, value) << key << " (kind index " << it->second.index() << ")";
    }
    for (const std::string& key : kAbsentAtFirstStart) EXPECT_FALSE(store->HasKey(key)) << key;
    // With the defaults found above, the total leaves room for the generated keys and nothing
    // more.
    EXPECT_EQ(all.size(), kDefaults.size() + kGenerated.size());

    const std::string keyLevel = store->GetString("KeyLevel");
    const std::vector<int> lv = IntFields(keyLevel);
    ASSERT_EQ(lv.size(), 15u) << keyLevel;
    // For level 1 the first twelve fields are fixed. The fraction, the body and the theme behind
    // them are drawn and can only be checked by range.
    EXPECT_EQ(Prefix(keyLevel, 12), "10-6-8-6-7-8-3-1-0-1-11-1");
    EXPECT_GE(lv[12], 0);
    EXPECT_LE(lv[12], 3);
    EXPECT_GE(lv[13], 0);
    EXPECT_LE(lv[13], 3);
    EXPECT_GE(lv[14], 5);
    EXPECT_LE(lv[14], 8);
    // The side keys describe that same key.
    EXPECT_EQ(all.at("Fraction"), Value(lv[12]));
    EXPECT_EQ(all.at("TypeZone"), Value(1));
    EXPECT_EQ(vm->ppFract, lv[12]);
    for (const char* mini : {"MiniKey", "UnderMiniKey"}) {
        ASSERT_TRUE(std::holds_alternative<std::string>(all.at(mini))) << mini;
        EXPECT_EQ(IntFields(store->GetString(mini)).size(), 15u) << mini;
    }
    EXPECT_EQ(IntFields(store->GetString("KeyBoss")).size(), 5u);
    EXPECT_EQ(IntFields(store->GetString("KeyLocation")).size(), 15u);

    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_FALSE(Logged("Cleared"));
    EXPECT_EQ(VarsManager::instance, vm);
    EXPECT_TRUE(vm->Owner().SurvivesSceneLoad());
}

TEST_F(VarsManagerTest, LaterStartNeverChangesAnExistingKey) {
    store->SetInt("TotalMoney", 500);
    store->SetInt("Language", 5);  // an existing key of another kind is still an existing key
    AddVars();
    EXPECT_EQ(store->All().at("TotalMoney"), Value(500));
    EXPECT_EQ(store->All().at("Language"), Value(5));
}

TEST_F(VarsManagerTest, LaterStartWritesOnlyTheMissingKey) {
    AddVars();
    store->SetInt("TotalMoney", 500);
    store->DeleteKey("FirerateMultiplier");
    Snapshot expected = All();
    // The float literal matters: the repaired key must come back as a float, or the snapshots
    // differ.
    expected.emplace("FirerateMultiplier", 1.0f);

    // The new world is seeded with 99 so that its generator can be compared with an untouched one.
    // Redrawing an existing key would move the stream.
    Restart(99);
    AddVars();
    EXPECT_EQ(All(), expected);
    EXPECT_TRUE(SameStream(world->Rng(), hd::Random(99))) << "no generator may run when its key exists";
}

TEST_F(VarsManagerTest, DeleteInfoWipesAndRefillsInTheCreationStep) {
    AddVars();
    store->SetInt("TotalMoney", 500);
    store->SetInt("RocketGun", 1);
    store->SetString("Stray", "x");
    Restart();

    // No frame is stepped after this, so the wipe and the refill must both be complete when the
    // creation step returns.
    VarsManager* vm = SpawnVars(R"("deleteInfo": true)");
    ASSERT_NE(vm, nullptr);
    EXPECT_TRUE(Logged("Cleared"));
    EXPECT_FALSE(store->HasKey("Stray"));
    EXPECT_FALSE(store->HasKey("RocketGun"));
    // 70 is the first-start amount; the 500 stored before the restart is gone.
    EXPECT_EQ(store->All().at("TotalMoney"), Value(70));
    EXPECT_EQ(store->All().size(), kDefaults.size() + kGenerated.size());
    EXPECT_EQ(Prefix(store->GetString("KeyLevel"), 12), "10-6-8-6-7-8-3-1-0-1-11-1");
    EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST_F(VarsManagerTest, FinishLevelPaysTheEarnings) {
    struct Case {
        // The payment is added to the starting 70 and 1: 120 money gives 190, and 4 positronium
        // gives 5.
        int money, positronium, totalAfter, positroniumAfter;
    } cases[] = {{120, 0, 190, 1}, {0, 4, 70, 5}, {35, 2, 105, 3}};
    for (const Case& c : cases) {
        MakeWorld("");
        VarsManager* vm = AddVars();
        vm->currentMoney = c.money;
        vm->currentPositronium = c.positronium;
        vm->FinishLevel();
        EXPECT_EQ(store->All().at("TotalMoney"), Value(c.totalAfter)) << c.money;
        EXPECT_EQ(store->All().at("Positronium"), Value(c.positroniumAfter)) << c.positronium;
        // The next level's director clears the earnings, not the payment.
        EXPECT_EQ(vm->currentMoney, c.money);
        EXPECT_EQ(vm->currentPositronium, c.positronium);
    }
}

TEST_F(VarsManagerTest, FirstCopyStaysTheSingletonAndLaterStartsRemoveAwakeShell) {
    UseContent();
    store->SetInt("Meeting", 1);  // a first start would go on into the first encounter
    world->LoadSceneNow(0);
    hd::Ref<VarsManager> first = VarsManager::instance;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Owner().Name(), "GameVars");
    StepFrames(1);
    EXPECT_NE(world->Find("AwakeShell"), nullptr) << "the first start step keeps it";
    EXPECT_FALSE(VarsManager::shell);

    // Each further load brings a new AwakeShell, which is there right after loading and gone after
    // the first frame, when the start step has run.
    for (int load = 2; load <= 3; ++load) {
        world->LoadSceneNow(0);
        EXPECT_TRUE(VarsManager::instance == first) << "load " << load;
        ASSERT_NE(world->Find("AwakeShell"), nullptr) << "the scene brings a new one";
        StepFrames(1);
        EXPECT_EQ(world->Find("AwakeShell"), nullptr) << "load " << load;
        int copies = 0;
        for (const auto& o : world->Objects())
            if (!o->IsMarked() && o->GetComponent<VarsManager>()) ++copies;
        EXPECT_EQ(copies, 2) << "the first survives, the scene's copy lives with its scene";
    }
}

TEST_F(VarsManagerTest, SecondCopyLeavesInstanceAndDoesNotSurviveLoads) {
    VarsManager* first = AddVars("A");
    VarsManager* second = AddVars("B");
    EXPECT_EQ(VarsManager::instance, first);
    EXPECT_TRUE(first->Owner().SurvivesSceneLoad());
    // Only the copy that holds the instance is kept across loads; otherwise each load would leave
    // one more behind.
    EXPECT_FALSE(second->Owner().SurvivesSceneLoad());
}

TEST_F(VarsManagerTest, GeneratorExerciseToLevelZeroDrawsNothing) {
    SpawnVars(R"("runKeyGenerator": true, "toLevel": 0)");
    // The snapshot and the seed come after the creation step, which has its own writes and draws.
    // What follows shows only the exercise in the start step.
    const Snapshot before = All();
    world->Rng().Seed(77);
    StepFrames(1);
    EXPECT_EQ(All(), before);
    EXPECT_TRUE(SameStream(world->Rng(), hd::Random(77)));

    // The same check sees a single exercised level.
    SpawnVars(R"("runKeyGenerator": true, "toLevel": 1)");
    // SameStream has moved the generator, so it is seeded again for the counter-check.
    world->Rng().Seed(77);
    StepFrames(1);
    EXPECT_FALSE(SameStream(world->Rng(), hd::Random(77)));
}

TEST_F(VarsManagerTest, GeneratorExerciseLeavesTheStateOfItsLastLevel) {
    VarsManager* vm = SpawnVars(R"("runKeyGenerator": true, "toLevel": 20)");
    ASSERT_NE(vm, nullptr);
    const std::string keyLevel = store->GetString("KeyLevel");
    const std::string keyBoss = store->GetString("KeyBoss");
    const std::string keyLocation = store->GetString("KeyLocation");
    world->Rng().Seed(2024);
    StepFrames(1);

    // Level 20 raises the limits to 11 and 10, and as a multiple of five it has type 5.
    EXPECT_EQ(vm->maxBossMinies, 11);
    EXPECT_EQ(vm->maxBossUnderMinies, 10);
    EXPECT_EQ(store->All().at("TypeZone"), Value(5));
    // The returned records are dropped.
    EXPECT_EQ(store->GetString("KeyLevel"), keyLevel);
    EXPECT_EQ(store->GetString("KeyBoss"), keyBoss);
    EXPECT_EQ(store->GetString("KeyLocation"), keyLocation);
    const Snapshot after = All();
    const int ppFract = vm->ppFract;
    // A copy, because seeding and comparing below change the world's own generator.
    const hd::Random afterExercise = world->Rng();

    // The same calls by hand, from the same generator state, give the same state.
    VarsManager* ref = AddVars("Reference");
    // The seed is set after the reference copy is created. That copy starts with the same default
    // limits as the first one, which the early levels depend on.
    world->Rng().Seed(2024);
    // The three calls share one generator, so their order within a level is part of the result.
    for (int n = 1; n <= 20; ++n) {
        ref->KreateKey(n);
        ref->CreateBossKey();
        ref->CreateLocationKey();
    }
    EXPECT_EQ(All(), after);
    EXPECT_TRUE(SameStream(world->Rng(), afterExercise));
    EXPECT_EQ(ref->ppFract, ppFract);
    EXPECT_EQ(store->All().at("Fraction"), Value(ppFract));
}

// Fields 0..8 and MaxEn follow the level number; the drawn fields are replayed on a second
// generator in the documented order.
TEST_F(VarsManagerTest, LevelKeyFollowsItsTableAndDrawOrder) {
    // Multiples of five have type 5 and the same 10-5-3 in fields 5..7 at any height. Levels 1..4
    // have type 1, and the other rows leave the type to the draw.
    struct Row {
        int n;
        const char* fixed;  // fields 0..8
        int type;           // 0: drawn
        int maxEn;
    } rows[] = {
        {1, "10-6-8-6-7-8-3-1-0", 1, 11},        {4, "10-6-8-6-7-11-5-2-0", 1, 11},
        {5, "10-6-8-6-7-10-5-3-0", 5, 11},       {6, "11.5-6-8-6-7-13-6-3-0", 0, 11},
        {7, "11.5-6-8-6-7-14-6-3-0", 0, 11},     {8, "11.5-6-8-6-7-15-7-3-0", 0, 11},
        {10, "11.5-6-8-6-7-10-5-3-0", 5, 11},    {11, "11.5-6-8-6-7-15-8-4-0", 0, 12},
        {16, "11.5-6-8-6-7-15-11-6-0", 0, 12},   {17, "11.5-6-8-6-7-15-11-6-1", 0, 12},
        {20, "11.5-6-8-6-7-10-5-3-1", 5, 12},    {21, "13-6-8-6-7-15-12-8-1", 0, 14},
        {24, "13-6-8-6-7-15-12-9-1", 0, 14},     {25, "13-6-8-6-7-10-5-3-2", 5, 14},
        {26, "13-6-8-6-7-15-12-9-2", 0, 14},     {30, "13-6-8-6-7-10-5-3-2", 5, 14},
        {31, "13-6-8-6-7-15-12-10-2", 0, 15},    {33, "13-6-8-6-7-15-12-10-3", 0, 15},
        {40, "13-6-8-6-7-10-5-3-3", 5, 15},      {41, "14.5-6-8-6-7-15-12-10-4", 0, 16},
        {55, "14.5-6-8-6-7-10-5-3-4", 5, 16},    {56, "16-6-8-6-7-15-12-10-4", 0, 16},
        {70, "16-6-8-6-7-10-5-3-4", 5, 16},      {71, "17.5-6-8-6-7-15-12-10-4", 0, 16},
        {301, "17.5-6-8-6-7-15-12-10-4", 0, 16},
    };
    VarsManager* vm = AddVars();
    vm->eventChance = 50;  // both faction branches from level 41 on
    const std::string keyLevel = store->GetString("KeyLevel");
    // The limits start at their defaults and are carried from row to row. The rows are in rising
    // order, so the ifs below only ever raise them; for level 55 all three apply and the last one
    // gives 17 and 14.
    int miniLimit = 8, underLimit = 7;
    for (const Row& row : rows) {
        const int n = row.n;
        if (n >= 20) std::tie(miniLimit, underLimit) = std::pair{11, 10};
        if (n >= 40) std::tie(miniLimit, underLimit) = std::pair{14, 12};
        if (n >= 55) std::tie(miniLimit, underLimit) = std::pair{17, 14};
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            world->Rng().Seed(seed * 7919 + static_cast<uint64_t>(n));
            // The same seed as the world's generator. Since n stays far below 7919, no two pairs
            // of seed and level share one: seed 1 with level 301 gives 8220, seed 2 with level 1
            // gives 15839.
            hd::Random r(seed * 7919 + static_cast<uint64_t>(n));
            const std::string key = vm->KreateKey(n);

            // This draw happens even where the level fixes the type. Leaving it out would shift
            // each later value.
            const int typeDraw = r.RandomInt(1, 101);
            int type = row.type ? row.type : TypeFromDraw(typeDraw);
            int fraction;
            if (n <= 4) {
                fraction = r.RandomInt(0, 4);
            } else {
                // From level 5 on the event draw is made, although up to level 40 its result is
                // ignored. Levels 1..4 skip it and choose among four fractions instead of five.
                const int eventDraw = r.RandomInt(0, 100);
                // At level 41 a draw of 49 gives an event and 50 does not. The upper bound is
                // excluded, so RandomInt(0, 1) can only give 0 and the event fraction is 30; the
                // call stays because it belongs to the replayed sequence.
                fraction = n <= 40 || eventDraw >= 50 ? r.RandomInt(0, 5) : 30 + r.RandomInt(0, 1);
            }
            const int body = r.RandomInt(0, 4);
            const int theme = r.RandomInt(5, 9);
            std::vector<std::string> minis, unders;
            // All fifteen values for MiniKey are drawn before the first one for UnderMiniKey, and
            // both lists come after body and theme.
            for (int k = 0; k < 15; ++k) minis.push_back(hd::IntToText(r.RandomInt(0, miniLimit)));
            for (int k = 0; k < 15; ++k) unders.push_back(hd::IntToText(r.RandomInt(0, underLimit)));

            // Nine fixed fields plus six more make fifteen. Level 6 reads 11.5-6-8-6-7-13-6-3-0,
            // then the type, 11, 1, the fraction, the body and the theme.
            const std::string expected = std::string(row.fixed) + "-" + std::to_string(type) + "-" +
                                         std::to_string(row.maxEn) + "-1-" + std::to_string(fraction) + "-" +
                                         std::to_string(body) + "-" + std::to_string(theme);
            ASSERT_EQ(key, expected) << "level " << n << " seed " << seed;
            ASSERT_EQ(hd::SplitRecord(key).size(), 15u);
            EXPECT_EQ(store->All().at("Fraction"), Value(fraction)) << n;
            EXPECT_EQ(store->All().at("TypeZone"), Value(type)) << n;
            EXPECT_EQ(vm->ppFract, fraction) << n;
            EXPECT_EQ(store->GetString("MiniKey"), hd::JoinRecord(minis)) << n;
            EXPECT_EQ(store->GetString("UnderMiniKey"), hd::JoinRecord(unders)) << n;
            // Comparing the streams afterwards also catches draws that leave no trace in the key.
            // It moves the generator, which the next pass seeds again.
            EXPECT_TRUE(SameStream(world->Rng(), r)) << "level " << n << ": extra draws";
        }
    }
    EXPECT_EQ(store->GetString("KeyLevel"), keyLevel) << "the caller stores the key";
}

TEST_F(VarsManagerTest, TypeDrawHasItsSharesAndEarlyLevelsAreType1) {
    VarsManager* vm = AddVars();
    world->Rng().Seed(5150);
    constexpr int kKeys = 20000;
    // Indexed directly by type 1..4; the asserts above the increment keep the index within the
    // array.
    int count[6] = {};
    for (int i = 0; i < kKeys; ++i) {
        const int type = IntFields(vm->KreateKey(7))[9];
        ASSERT_GE(type, 1);
        ASSERT_LE(type, 4);
        ++count[type];
    }
    // The shares follow from the draw of 1..100: 69 values for type 1, ten each for types 2 and 3,
    // and eleven for type 4. With 20000 keys the standard error is at most about 0.0033, so the
    // tolerance of 0.015 is wide enough for chance but not for a wrong threshold of a few points.
    const double expected[] = {0, 0.69, 0.10, 0.10, 0.11};
    for (int t = 1; t <= 4; ++t) EXPECT_NEAR(count[t] / double(kKeys), expected[t], 0.015) << "type " << t;

    for (int n = 1; n <= 4; ++n)
        for (int i = 0; i < 500; ++i) ASSERT_EQ(IntFields(vm->KreateKey(n))[9], 1) << "level " << n;
}

TEST_F(VarsManagerTest, EventLevelsOnlyFromLevel41) {
    VarsManager* vm = AddVars();
    struct Case {
        int eventChance;
        int first, last;
        bool event;  // every key an event key, or none
    } cases[] = {{0, 1, 120, false}, {100, 41, 120, true}, {100, 1, 40, false}, {50, 1, 40, false}};
    for (const Case& c : cases) {
        vm->eventChance = c.eventChance;
        for (int n = c.first; n <= c.last; ++n)
            for (int rep = 0; rep < 10; ++rep) {
                const int fraction = IntFields(vm->KreateKey(n))[12];
                if (c.event) {
                    ASSERT_EQ(fraction, 30) << "level " << n << " eventChance " << c.eventChance;
                } else {
                    ASSERT_GE(fraction, 0);
                    ASSERT_LT(fraction, n <= 4 ? 4 : 5) << "level " << n << " eventChance " << c.eventChance;
                }
            }
    }
}

// From level 20 on the level sets the limits; below 20 they stay as they are.
TEST_F(VarsManagerTest, MiniLimitsFollowTheLevelFrom20On) {
    VarsManager* vm = AddVars();
    // The steps run on one component and build on each other. Level 3 after 20 keeps 11 and 10,
    // level 39 after 40 goes back down to 11 and 10, and level 1 after 55 keeps 17 and 14.
    struct Step {
        int n, minies, underMinies;
    } steps[] = {{19, 8, 7},   {20, 11, 10}, {3, 11, 10},  {40, 14, 12}, {19, 14, 12},
                 {39, 11, 10}, {55, 17, 14}, {54, 14, 12}, {55, 17, 14}, {1, 17, 14}};
    for (const Step& s : steps) {
        vm->KreateKey(s.n);
        EXPECT_EQ(vm->maxBossMinies, s.minies) << "after level " << s.n;
        EXPECT_EQ(vm->maxBossUnderMinies, s.underMinies) << "after level " << s.n;
        for (const auto& [key, limit] :
             {std::pair{"MiniKey", s.minies}, std::pair{"UnderMiniKey", s.underMinies}}) {
            // The records are rewritten by each call, so they must already respect the limits that
            // this same call has set.
            const std::vector<int> f = IntFields(store->GetString(key));
            ASSERT_EQ(f.size(), 15u) << key;
            for (int v : f) {
                EXPECT_GE(v, 0) << key;
                EXPECT_LT(v, limit) << key << " after level " << s.n;
            }
        }
    }
}

TEST_F(VarsManagerTest, MiniKeysUseTheLimitsRaisedInTheSameCall) {
    struct Case {
        int n, topMini, topUnder;
    } cases[] = {{1, 7, 6}, {20, 10, 9}, {40, 13, 11}, {55, 16, 13}};
    for (const Case& c : cases) {
        // A new component for each case brings back the default limits 8 and 7. Level 1 does not
        // set them, so its highest values are 7 and 6.
        VarsManager* vm = AddVars();
        int topMini = -1, topUnder = -1;
        // 300 keys with 15 fields give 4500 draws for each record. Missing the highest of at most
        // 17 values in that many tries is practically impossible, so the exact top can be
        // expected.
        for (int i = 0; i < 300; ++i) {
            vm->KreateKey(c.n);
            for (int v : IntFields(store->GetString("MiniKey"))) topMini = std::max(topMini, v);
            for (int v : IntFields(store->GetString("UnderMiniKey"))) topUnder = std::max(topUnder, v);
        }
        EXPECT_EQ(topMini, c.topMini) << "level " << c.n;
        EXPECT_EQ(topUnder, c.topUnder) << "level " << c.n;
    }
}

TEST_F(VarsManagerTest, CheckBossComponentsOnlySetsTheLimits) {
    VarsManager* vm = AddVars();
    const Snapshot before = All();
    world->Rng().Seed(31);
    // The same thresholds as for KreateKey, but nothing may be drawn or stored. The last step
    // shows that a level below 20 leaves the earlier limits in place.
    struct Step {
        int lvl, minies, underMinies;
    } steps[] = {{19, 8, 7},   {20, 11, 10}, {39, 11, 10}, {40, 14, 12},
                 {54, 14, 12}, {55, 17, 14}, {3, 17, 14}};
    for (const Step& s : steps) {
        vm->CheckBossComponents(s.lvl);
        EXPECT_EQ(vm->maxBossMinies, s.minies) << s.lvl;
        EXPECT_EQ(vm->maxBossUnderMinies, s.underMinies) << s.lvl;
    }
    EXPECT_TRUE(SameStream(world->Rng(), hd::Random(31)));
    EXPECT_EQ(All(), before);
}

TEST_F(VarsManagerTest, BossKeyDrawsEachPartBelowItsOwnLimit) {
    VarsManager* vm = AddVars();
    // The five limits all differ, so a part drawn with another part's limit changes the replayed
    // key.
    vm->maxBossBody = 2;
    vm->maxBossWings = 3;
    vm->maxBossCabines = 4;
    vm->maxBossTails = 5;
    vm->maxBossSuperWeapons = 6;
    const int limits[] = {2, 3, 4, 5, 6};  // Body, Wings, Cabine, Tail, SuperWeapon
    const Snapshot before = All();
    int top[5] = {-1, -1, -1, -1, -1};
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        world->Rng().Seed(seed);
        hd::Random r(seed);
        const std::string key = vm->CreateBossKey();
        std::vector<std::string> expected;
        for (int limit : limits) expected.push_back(hd::IntToText(r.RandomInt(0, limit)));
        ASSERT_EQ(key, hd::JoinRecord(expected)) << "seed " << seed;
        const std::vector<int> f = IntFields(key);
        for (int i = 0; i < 5; ++i) top[i] = std::max(top[i], f[static_cast<size_t>(i)]);
    }
    // The highest value seen is one below the limit: the limit itself is excluded, but the last
    // part can still be drawn.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(top[i], limits[i] - 1) << "field " << i;
    EXPECT_EQ(All(), before) << "the caller stores the key";
}

TEST_F(VarsManagerTest, LocationKeyDrawsFifteenFieldsInOrder) {
    VarsManager* vm = AddVars();
    vm->backgrounds = 2;
    vm->maxStationCores = 3;
    vm->maxStationRights = 4;
    vm->maxStationLefts = 5;
    vm->maxStationDowns = 6;
    vm->maxStationUps = 7;
    vm->planets = 8;
    // Field order of the record. Field 0 follows backgrounds, fields 5..9 the station limits as
    // set above (cores, rights, lefts, downs, ups) and field 11 planets; the other ranges do not
    // come from these settings.
    const std::pair<int, int> ranges[] = {{0, 2},   {0, 4}, {3, 33},  {3, 33}, {3, 33},
                                          {0, 3},   {0, 4}, {0, 5},   {0, 6},  {0, 7},
                                          {0, 360}, {0, 8}, {0, 360}, {0, 30}, {0, 70}};
    const Snapshot before = All();
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        world->Rng().Seed(seed);
        hd::Random r(seed);
        const std::string key = vm->CreateLocationKey();
        std::vector<std::string> expected;
        // The draws must follow the field order, since each takes the next value of the same
        // stream.
        for (auto [lo, hi] : ranges) expected.push_back(hd::IntToText(r.RandomInt(lo, hi)));
        ASSERT_EQ(key, hd::JoinRecord(expected)) << "seed " << seed;
        const std::vector<int> f = IntFields(key);
        ASSERT_EQ(f.size(), 15u);
        for (size_t i = 0; i < 15; ++i) {
            EXPECT_GE(f[i], ranges[i].first) << "field " << i;
            EXPECT_LT(f[i], ranges[i].second) << "field " << i;
        }
    }
    EXPECT_EQ(All(), before) << "the caller stores the key";
}

TEST_F(VarsManagerTest, NextCopyRepairsAMissingKey) {
    AddVars();
    for (const auto& [key, value] : kDefaults) {
        store->DeleteKey(key);
        // Taken after the deletion, so the default added below is the one difference that the new
        // copy may make. This also shows that a copy which does not become the instance still
        // repairs the store.
        Snapshot expected = All();
        expected.emplace(key, value);
        AddVars("Copy");
        EXPECT_EQ(All(), expected) << key;
    }
    // A missing level key comes back as a level-1 key with its side keys.
    store->SetInt("LevelIndex", 12);
    // The generated keys are removed together, since KreateKey writes the level key's side keys as
    // well.
    for (const std::string& key : kGenerated) store->DeleteKey(key);
    AddVars("Copy");
    for (const std::string& key : kGenerated) EXPECT_TRUE(store->HasKey(key)) << key;
    // The level key is drawn for level 1 even though LevelIndex says 12, and LevelIndex itself is
    // left as it was.
    EXPECT_EQ(Prefix(store->GetString("KeyLevel"), 12), "10-6-8-6-7-8-3-1-0-1-11-1");
    EXPECT_EQ(store->All().at("LevelIndex"), Value(12));
}
