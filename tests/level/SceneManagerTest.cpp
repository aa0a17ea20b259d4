/*
 * Tests the level director on a small world built from inline templates. Each test stores a level
 * and its key, adds the helpers it needs (enemy catalogue, VarsManager, run state) and only then
 * spawns the director, which reads the key as it is created and does its start work on the first
 * physics tick. After that, time moves in whole ticks and the tests compare the queue, the
 * counters and the live copies with worked-out values. Where the director draws at random, a copy
 * or a known seed of the world's generator repeats the draws in the same order.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Random.h"
#include "core/Records.h"
#include "engine/render/ParticleEmitter.h"
#include "level/EnemyList.h"
#include "level/SceneManager.h"
#include "state/GameProcesses.h"
#include "state/VarsManager.h"

using game::SceneManager;

namespace {

// HP-UnL-UnM-UnH-UnE-CL-CM-CH-CE-Type-MaxEn-OthM-Fraction-Body-Theme
const char* kLevel1 = "10-6-8-6-7-8-3-1-0-1-11-1-2-1-6";

// Faction code -> the EnemyList field prefix of its tier lists.
const std::map<int, std::string> kFactions = {{0, "ds"}, {1, "em"},  {2, "th20"},
                                              {3, "gA"}, {4, "fom"}, {30, "QVirus"}};
// Tiers are numbered from 1 in the queue and in template names, so tier t has its name at t - 1.
const char* kTiers[] = {"Low", "Med", "High", "Elite"};

// Cuts a record to its first fields, for keys whose last ones (faction, body, theme) can differ
// between runs. A record with fewer fields is returned whole.
std::string Prefix(const std::string& record, size_t fields) {
    std::vector<std::string> f = hd::SplitRecord(record);
    f.resize(std::min(fields, f.size()));
    return hd::JoinRecord(f);
}

}  // namespace

// Each physics tick is a quarter second, so timers count whole ticks exactly: with reloadSpawn 1
// the first queued enemy comes at tick 12 and the next ones every 4 ticks.
class SceneManagerTest : public TestWorld {
protected:
    void SetUp() override { NewWorld(); }

    // Tests with several cases call this for each one. It replaces the world and resets 'fields',
    // so changes made for one case do not reach the next, and pointers from the old world become
    // invalid.
    void NewWorld(uint64_t seed = 1234) {
        MakeWorld("", seed);
        // A quarter has an exact binary form, so adding up ticks leaves no rounding error and a
        // timer ends on the tick that the tests name.
        world->Time().fixedDelta = 0.25f;
        for (int t = 1; t <= 5; ++t)
            AddTemplate("mark/" + std::to_string(t), Named("Marker" + std::to_string(t)));
        AddTemplate("audio/Level", Named("Music"));
        // Has a place of its own, which lets the boss test tell "at the template's position" from
        // "at the origin".
        AddTemplate("audio/Boss", R"({"name": "BossMusic", "position": [1, 2]})");
        for (int b = 0; b < 4; ++b)
            AddTemplate("boss/" + std::to_string(b), Named("Boss" + std::to_string(b)));
        for (const char* n : {"Rock", "Ev0", "Ev1", "Rare", "Uni0", "Uni1", "Voider"})
            AddTemplate(std::string("obj/") + n, Named(n));
        for (const auto& [code, prefix] : kFactions)
            for (int t = 1; t <= 4; ++t)
                for (int i = 0; i < 2; ++i) {
                    // The name holds where the template belongs: F3T1-0 is the first entry of tier
                    // 1 of faction 3. Tests find out from it which list the director used.
                    std::string name =
                        "F" + std::to_string(code) + "T" + std::to_string(t) + "-" + std::to_string(i);
                    AddTemplate("enemy/" + name, Named(name));
                }
        // Values are raw JSON text, so strings carry their own quotes. "#" refers to a child of
        // the director and "@" to a template. A side-object interval of 1000 means that no more
        // than the first side object comes during a test, which also keeps later draws
        // undisturbed.
        fields = {{"reloadSpawn", "1"},
                  {"reloadSpawnOther", "1000"},
                  {"dust", "\"#Dust\""},
                  {"fog", "\"#Fog\""},
                  {"bossBar", "\"#BossBar\""},
                  {"pointers", R"(["@mark/1", "@mark/2", "@mark/3", "@mark/4", "@mark/5"])"},
                  {"audioObjs", R"(["@audio/Level", "@audio/Boss"])"},
                  {"bosses", R"(["@boss/0", "@boss/1", "@boss/2", "@boss/3"])"},
                  {"others", R"(["@obj/Rock"])"},
                  {"addOthers", R"(["@obj/Ev0", "@obj/Ev1"])"},
                  {"rares", R"(["@obj/Rare"])"},
                  {"unicue", R"(["@obj/Uni0", "@obj/Uni1"])"},
                  {"voider", "\"@obj/Voider\""}};
    }
    static std::string Named(const std::string& n) { return R"({"name": ")" + n + R"("})"; }

    // Must come before SpawnDirector, because the director reads these values while it is created.
    // By default the first encounter counts as played; 0 puts the director in encounter mode.
    void Saved(int level, const std::string& key, int meeting = 1) {
        store->SetInt("Meeting", meeting);
        store->SetInt("LevelIndex", level);
        store->SetString("KeyLevel", key);
    }
    game::VarsManager* AddVars() {
        return world->CreateObject("GameVars")->AddComponent<game::VarsManager>();
    }
    game::GameProcesses* AddRun() { return world->CreateObject("Run")->AddComponent<game::GameProcesses>(); }
    // Two templates in every tier list of every faction.
    game::EnemyList* AddCatalogue() {
        std::string json = R"({"name": "Catalogue", "components": [{"class": "EnemyList")";
        for (const auto& [code, prefix] : kFactions)
            for (int t = 1; t <= 4; ++t) {
                // Builds entries such as "gALow": ["@enemy/F3T1-0", "@enemy/F3T1-1"].
                std::string base = "@enemy/F" + std::to_string(code) + "T" + std::to_string(t) + "-";
                json += ", \"" + prefix + kTiers[t - 1] + "\": [\"" + base + "0\", \"" + base + "1\"]";
            }
        return SpawnJson(json + "}]}")->GetComponent<game::EnemyList>();
    }
    // On return the key has been read, but the start step has not run: the queue and the marker
    // appear with the first physics tick. The children are the targets of the "#" references in
    // 'fields'.
    SceneManager* SpawnDirector() {
        std::string json = R"({"name": "EnemyManager", "components": [{"class": "SceneManager")";
        for (const auto& [k, v] : fields) json += ", \"" + k + "\": " + v;
        json += R"(}], "children": [{"name": "Dust", "particles": {}}, {"name": "Fog", "particles": {}},
                                    {"name": "BossBar"}]})";
        director = SpawnJson(json);
        director->SetName("EnemyManager");
        return director->GetComponent<SceneManager>();
    }
    // Live copies of templates whose name starts with 'prefix'.
    std::vector<hd::GameObject*> Spawned(const std::string& prefix) const {
        std::vector<hd::GameObject*> out;
        for (const auto& o : world->Objects()) {
            const std::string& n = o->Name();
            // Skips objects already marked for destruction. The length test comes before substr
            // because size() - 7 is unsigned and would wrap for shorter names.
            if (!o->IsMarked() && n.rfind(prefix, 0) == 0 && n.size() > 7 &&
                n.substr(n.size() - 7) == "(Clone)")
                out.push_back(o.get());
        }
        return out;
    }
    int LinesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& l : world->Log().Lines()) n += l.find(part) != std::string::npos;
        return n;
    }

    // The director's properties as JSON text. Tests change or erase entries after NewWorld and
    // before SpawnDirector; later changes have no effect.
    std::map<std::string, std::string> fields;
    // Set by SpawnDirector and no longer valid once NewWorld has replaced the world.
    hd::GameObject* director = nullptr;
};

TEST_F(SceneManagerTest, LevelOneKeyGivesItsParametersAndQueue) {
    Saved(1, kLevel1);
    AddCatalogue();
    SceneManager* sm = SpawnDirector();
    EXPECT_EQ(SceneManager::instance.Get(), sm);
    EXPECT_FALSE(sm->meeting);
    EXPECT_EQ(sm->codeLevel, 1);
    EXPECT_FLOAT_EQ(sm->hpMultiplier, 1.0f);
    EXPECT_EQ(sm->typeLevel, 1);
    EXPECT_EQ(sm->maxSceneCountEnemies, 11);
    EXPECT_EQ(sm->currentFraction, 2);
    EXPECT_EQ(sm->bossBodyID, 1);
    EXPECT_EQ(sm->bossThemeID, 6);
    EXPECT_EQ(sm->fractionMode, 0);
    EXPECT_TRUE(Logged("1")) << "the type is logged";
    EXPECT_FALSE(Logged("instance")) << "before the start step";

    // The shuffle draws in the order of its rule; replay it on a copy of the generator.
    hd::Random replay = world->Rng();
    // The generator was copied after the director's creation and before this tick, so both start
    // from the same state when the shuffle draws.
    StepPhysics(1);
    std::vector<int> expected = {1, 1, 1, 2, 2};
    std::vector<int> tiers = {1, 2, 3, 4};
    // The queue opens with three low and two medium enemies, taken from the key's 8, 3, 1 and 0,
    // which leaves 5, 1, 1 and 0 to shuffle. Slot 0 is unused so that a tier number is its own
    // index.
    int counts[5] = {0, 5, 1, 1, 0};
    while (!tiers.empty()) {
        int i = replay.RandomInt(0, static_cast<int>(tiers.size()));
        int& c = counts[tiers[static_cast<size_t>(i)]];
        // Drawing a used-up tier adds nothing to the queue but has still taken a number from the
        // generator. The replay has to spend that draw too, or all later picks would differ.
        if (c <= 0) {
            tiers.erase(tiers.begin() + i);
        } else {
            expected.push_back(tiers[static_cast<size_t>(i)]);
            --c;
        }
    }
    EXPECT_EQ(sm->enemies, expected);
    std::vector<int> rest(sm->enemies.begin() + 5, sm->enemies.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, std::vector<int>({1, 1, 1, 1, 1, 2, 3}));
    EXPECT_TRUE(Logged("instance"));
    // The first release waits three intervals of 1 s, and the tick just stepped has already taken
    // off 0.25.
    EXPECT_FLOAT_EQ(sm->reloading, 3.0f - 0.25f);
}

TEST_F(SceneManagerTest, TypeAdjustments) {
    struct Case {
        int level;
        const char* key;
        // Type 2 halves the low and medium counts, and exact halves go to the even number: 13
        // gives 6, 15 gives 8 and 5 gives 2. Type 5 has no ordinary enemies at all.
        int type, low, medium, high, elite;
        // The key's first field divided by ten, so 11.5 means 1.15, times a factor for types 3 and
        // 4. For type 4 the factor is 1.3 at level 19 and 1.66 at level 21.
        float hp;
        // Starts from the key's MaxEn. Type 2 takes off two, as in 11 to 9, and type 4 one. Event
        // levels take off one more, as in 16 to 13 for type 2, but the boss event keeps its 16.
        int limit;
        float other, reward, dust;
        // Faction 30 marks an event level: the mode becomes 1 and the faction itself is stored as
        // 0.
        int mode, fraction;
        // Event levels append both entries of 'addOthers' to the single Rock, which makes three.
        size_t others;
    } cases[] = {
        {6, "11.5-6-8-6-7-13-6-3-0-1-11-1-2-1-6", 1, 13, 6, 3, 0, 1.15f, 11, 1, 1, 1, 0, 2, 1},
        {6, "11.5-6-8-6-7-13-6-3-0-2-11-1-0-0-5", 2, 6, 3, 1, 0, 1.15f, 9, 12, 2.5f, 6, 0, 0, 1},
        {33, "13-6-8-6-7-15-5-5-4-2-15-1-1-0-5", 2, 8, 2, 2, 1, 1.3f, 13, 12, 2.5f, 6, 0, 1, 1},
        {6, "11.5-6-8-6-7-13-7-3-0-3-11-1-0-0-5", 3, 26, 10, 1, 0, 1.15f * 0.75f, 14, 1, 1, 1, 0, 0, 1},
        {21, "13-6-8-6-7-15-12-8-1-3-14-1-0-0-5", 3, 30, 18, 4, 0, 1.3f * 0.75f, 19, 1, 1, 1, 0, 0, 1},
        {19, "11.5-6-8-6-7-15-12-7-1-4-12-1-0-0-5", 4, 3, 3, 14, 1, 1.15f * 1.3f, 11, 1, 1, 1, 0, 0, 1},
        {21, "13-6-8-6-7-15-12-8-1-4-14-1-0-0-5", 4, 3, 3, 16, 1, 1.3f * 1.66f, 13, 1, 1, 1, 0, 0, 1},
        // below level 5 the key's type is ignored
        {3, "10-6-8-6-7-10-4-2-0-4-11-1-0-0-5", 1, 10, 4, 2, 0, 1.0f, 11, 1, 1, 1, 0, 0, 1},
        {10, "11.5-6-8-6-7-10-5-3-0-5-11-1-3-2-7", 5, 0, 0, 0, 0, 1.15f, 11, 0.5f, 1, 1, 0, 3, 1},
        // event levels
        {41, "14.5-6-8-6-7-15-12-10-4-1-16-1-30-0-5", 1, 15, 12, 10, 4, 1.45f, 15, 1, 1, 1, 1, 0, 3},
        {45, "14.5-6-8-6-7-10-5-3-4-5-16-1-30-1-8", 5, 0, 0, 0, 0, 1.45f, 16, 0.5f, 1, 1, 1, 0, 3},
        {42, "14.5-6-8-6-7-15-12-10-4-2-16-1-30-0-5", 2, 8, 6, 3, 1, 1.45f, 13, 12, 2.5f, 6, 1, 0, 3},
        {3, "10-6-8-6-7-10-4-2-0-1-11-1-30-0-5", 1, 10, 4, 2, 0, 1.0f, 10, 1, 1, 1, 1, 0, 3},
    };
    for (const Case& c : cases) {
        NewWorld();
        Saved(c.level, c.key);
        SceneManager* sm = SpawnDirector();
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + " key " + c.key);
        EXPECT_EQ(sm->typeLevel, c.type);
        EXPECT_EQ(std::vector<int>({sm->countLow, sm->countMedium, sm->countHigh, sm->countElite}),
                  std::vector<int>({c.low, c.medium, c.high, c.elite}));
        EXPECT_NEAR(sm->hpMultiplier, c.hp, 1e-5);
        EXPECT_EQ(sm->maxSceneCountEnemies, c.limit);
        EXPECT_FLOAT_EQ(sm->otherMultiplier, c.other);
        EXPECT_FLOAT_EQ(sm->rewardMultiplier, c.reward);
        EXPECT_FLOAT_EQ(sm->dust->emissionRateMultiplier, c.dust);
        EXPECT_EQ(sm->fractionMode, c.mode);
        EXPECT_EQ(sm->currentFraction, c.fraction);
        EXPECT_EQ(sm->others.size(), c.others);
        if (c.others == 3) {
            EXPECT_EQ(sm->others[2]->Name(), "Ev1");
        }
        const bool boss = c.type == 5;
        EXPECT_EQ(Spawned("BossMusic").size(), boss ? 1u : 0u);
        EXPECT_EQ(Spawned("Music").size(), boss ? 0u : 1u);
        // The boss bar is checked only after a tick, since its removal on other levels need not be
        // complete right after the spawn.
        StepPhysics(1);
        EXPECT_EQ(director->FindChild("BossBar") != nullptr, boss)
            << "the boss bar is kept on boss levels only";
    }
}

TEST_F(SceneManagerTest, BossLevelReadsTheMiniKeysAndSpawnsTheBody) {
    // The type is 5 and the body field is 2, so the queue is the single code 5 and the object
    // expected from it is the third entry of 'bosses'.
    Saved(10, "11.5-6-8-6-7-10-5-3-0-5-11-1-3-2-7");
    store->SetString("MiniKey", "3-7-2-5-0-1-2-3-4-5-6-7-0-1-7");
    store->SetString("UnderMiniKey", "");
    SceneManager* sm = SpawnDirector();
    EXPECT_EQ(hd::JoinRecord(sm->miniCodes), "3-7-2-5-0-1-2-3-4-5-6-7-0-1-7");
    // There is no VarsManager in this world, so nothing can produce a new part list. The director
    // reports the broken one and goes on with an empty list.
    EXPECT_TRUE(sm->underMiniCodes.empty()) << "without a generator a broken list gives no parts";
    EXPECT_EQ(LinesWith("UnderMiniKey \"\" is not a part list"), 1);
    const hd::Rgba fog = sm->fog->startColor;
    EXPECT_FLOAT_EQ(fog.a, 50.0f / 255.0f);
    EXPECT_EQ(fog.r + fog.g + fog.b, 0.0f);
    std::vector<hd::GameObject*> music = Spawned("BossMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]->transform.Position(), hd::Vec3(1, 2, 0)) << "at its template position";

    // The boss follows the same timing as ordinary enemies: 11 ticks are 2.75 s and too early, the
    // 12th completes the three intervals.
    StepPhysics(11);
    EXPECT_EQ(sm->enemies, std::vector<int>({5}));
    EXPECT_TRUE(Spawned("Boss2").empty());
    StepPhysics(1);
    std::vector<hd::GameObject*> boss = Spawned("Boss2");
    ASSERT_EQ(boss.size(), 1u);
    EXPECT_EQ(boss[0]->transform.Position(), hd::Vec3(0, 15, 0));
    EXPECT_TRUE(sm->enemies.empty());
}

TEST_F(SceneManagerTest, MarkerSitsOnTheCameraAsItsChild) {
    for (int type : {1, 5}) {
        NewWorld();
        // Placed away from the origin and back along z, so the check shows that the marker takes
        // over x and y while its own world z is 0.
        hd::GameObject* cam =
            SpawnJson(R"({"name": "Cam", "tag": "MainCamera", "camera": {}})", {3, -2, -10});
        // The boss key is paired with level 5 because below that level the type in the key is
        // ignored.
        Saved(type == 5 ? 5 : 6,
              type == 5 ? "10-6-8-6-7-10-5-3-0-5-11-1-0-0-5" : "11.5-6-8-6-7-13-6-3-0-1-11-1-0-0-5");
        SceneManager* sm = SpawnDirector();
        StepPhysics(1);
        ASSERT_TRUE(sm->pointer);
        EXPECT_EQ(sm->pointer->Name(), "Marker" + std::to_string(type) + "(Clone)");
        EXPECT_EQ(sm->pointer->transform.Parent(), cam);
        EXPECT_EQ(sm->pointer->transform.Position(), hd::Vec3(3, -2, 0));
    }
}

TEST_F(SceneManagerTest, StartClearsTheEarnings) {
    Saved(1, kLevel1);
    game::VarsManager* vm = AddVars();
    // Filled before the director starts, standing for what an earlier level left behind.
    vm->currentMoney = 50;
    vm->currentPositronium = 2;
    SpawnDirector();
    StepPhysics(1);
    EXPECT_EQ(vm->currentMoney, 0);
    EXPECT_EQ(vm->currentPositronium, 0);
}

TEST_F(SceneManagerTest, ReleaseWaitsThreeIntervalsThenOnePerIntervalUnderTheLimit) {
    Saved(1, kLevel1);
    AddCatalogue();
    SceneManager* sm = SpawnDirector();
    // The level 1 key queues 8 + 3 + 1 + 0 = 12 enemies, so what is missing from the queue has
    // been released.
    auto released = [&] { return 12 - static_cast<int>(sm->enemies.size()); };
    StepPhysics(11);
    EXPECT_EQ(released(), 0);
    StepPhysics(1);
    EXPECT_EQ(released(), 1) << "after three spawn intervals";
    StepPhysics(3);
    EXPECT_EQ(released(), 1);
    StepPhysics(1);
    EXPECT_EQ(released(), 2) << "then one per interval";

    sm->sceneCountEnemies = sm->maxSceneCountEnemies;  // the screen is full
    StepPhysics(10);
    EXPECT_EQ(released(), 2);
    // The overdue release comes on the very next tick, and then a full interval of four ticks
    // passes again. The ten ticks spent waiting do not build up into a burst of enemies.
    sm->sceneCountEnemies = sm->maxSceneCountEnemies - 1;
    StepPhysics(1);
    EXPECT_EQ(released(), 3) << "at the first tick after the count drops";
    StepPhysics(3);
    EXPECT_EQ(released(), 3);
    StepPhysics(1);
    EXPECT_EQ(released(), 4);
    // The director never counts the enemies itself.
    EXPECT_EQ(sm->sceneCountEnemies, sm->maxSceneCountEnemies - 1);
    EXPECT_EQ(Spawned("F2T").size(), 4u);
}

TEST_F(SceneManagerTest, FirstEncounterBuildsTheQueueButNeverReleasesIt) {
    Saved(1, kLevel1, 0);
    AddCatalogue();
    SceneManager* sm = SpawnDirector();
    EXPECT_TRUE(sm->meeting);
    // 200 ticks are 50 seconds, enough to release all 12 enemies at one per second if the
    // encounter did not hold them.
    StepPhysics(200);
    EXPECT_EQ(sm->enemies.size(), 12u);
    EXPECT_TRUE(Spawned("F").empty());
    EXPECT_FALSE(Spawned("Rock").empty()) << "side objects still come";
}

// The queued code's draws: a, then the entry, then x; then the rare and unique draws.
TEST_F(SceneManagerTest, QueuedSpawnDrawsInOrderWithRaresAndUniques) {
    struct Case {
        bool rare, unique;
        // A stored value other than 0 makes the unique draw give Uni1 instead of Uni0.
        int fireThrower;
    } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 5}};
    for (const Case& c : cases) {
        NewWorld();
        Saved(6, "11.5-6-8-6-7-13-6-3-0-1-11-1-3-0-5");
        store->SetInt("FireThrower", c.fireThrower);
        AddCatalogue();
        SpawnDirector();
        // Stops one tick before the first release. The queue starts with tier 1 and the key's
        // faction is 3, so the next enemy is one of the F3T1 templates.
        StepPhysics(11);
        // A generator state whose next draws give the case.
        uint64_t seed = 0;
        hd::Random r;
        int a, index, u;
        float x, rareX = 0, uniqueX = 0;
        // Tries seeds until the draws match the case. The rare draw has a chance of 1 in 100 and
        // the unique one of 1 in 200, so having both takes about 20,000 seeds on average.
        for (;; ++seed) {
            r.Seed(seed);
            a = r.RandomInt(0, 100);
            index = r.RandomInt(0, 2);
            x = r.RandomFloat(-9, 9);
            if (a == 69) {
                // Mirrors the pick from the one-entry 'rares' list. The result can only be 0, but
                // leaving out the call could shift the draws that follow.
                r.RandomInt(0, 1);
                rareX = r.RandomFloat(-9, 9);
            }
            u = r.RandomInt(0, 200);
            if (u == 149) uniqueX = r.RandomFloat(-11, 11);
            if ((a == 69) == c.rare && (u == 149) == c.unique) break;
        }
        // Seeded directly before the releasing tick, so no other draw comes between the chosen
        // state and the spawn.
        world->Rng().Seed(seed);
        StepPhysics(1);
        SCOPED_TRACE("rare " + std::to_string(c.rare) + " unique " + std::to_string(c.unique));
        std::vector<hd::GameObject*> enemy = Spawned("F3T1-");
        ASSERT_EQ(enemy.size(), 1u);
        EXPECT_EQ(enemy[0]->Name(), "F3T1-" + std::to_string(index) + "(Clone)");
        EXPECT_EQ(enemy[0]->transform.Position(), hd::Vec3(x, 13.5f, 0));
        std::vector<hd::GameObject*> rare = Spawned("Rare");
        ASSERT_EQ(rare.size(), c.rare ? 1u : 0u);
        if (c.rare) {
            EXPECT_EQ(rare[0]->transform.Position(), hd::Vec3(rareX, 15, 0));
        }
        std::vector<hd::GameObject*> unique = Spawned("Uni");
        ASSERT_EQ(unique.size(), c.unique ? 1u : 0u);
        if (c.unique) {
            EXPECT_EQ(unique[0]->Name(), c.fireThrower ? "Uni1(Clone)" : "Uni0(Clone)");
            EXPECT_EQ(unique[0]->transform.Position(), hd::Vec3(uniqueX, 17, 0));
        }
    }
}

TEST_F(SceneManagerTest, SideObjectsComeAtTheFirstTickThenOnTheirTimer) {
    // In encounter mode the queue is held, so no enemy release takes numbers from the generator
    // between the copy below and the second side object.
    Saved(1, kLevel1, 0);
    fields["reloadSpawnOther"] = "2";
    SceneManager* sm = SpawnDirector();
    StepPhysics(1);
    ASSERT_EQ(Spawned("Rock").size(), 1u);
    // The interval of 2 is multiplied by a random factor between 0.8 and 1.3, so the timer must
    // lie between 1.6 and 2.6.
    EXPECT_GE(sm->reloadingOther, 2 * 0.8f - 1e-5f);
    EXPECT_LE(sm->reloadingOther, 2 * 1.3f + 1e-5f);

    hd::Random replay = world->Rng();
    const float before = sm->reloadingOther;
    int ticks = 0;
    while (Spawned("Rock").size() == 1 && ticks < 100) {
        StepPhysics(1);
        ++ticks;
    }
    // A timer of 2.1 s is 8.4 ticks and ends on the 9th. The small subtraction keeps a timer of
    // exactly 2 s at 8 ticks when rounding pushes the quotient slightly above 8.
    EXPECT_EQ(ticks, static_cast<int>(std::ceil(before / 0.25f - 1e-4f)));
    // The replay follows the director's order: first the new timer, then the pick from the list,
    // then x.
    const float timer = replay.RandomFloat(0.8f, 1.3f) * 2;
    replay.RandomInt(0, 1);
    const float x = replay.RandomFloat(-12, 12);
    EXPECT_NEAR(sm->reloadingOther, timer, 1e-5);
    EXPECT_EQ(Spawned("Rock")[1]->transform.Position(), hd::Vec3(x, 15, 0));
}

// The event sets the stored faction to 0, so a director that ignored the mode would draw from
// faction 0. The second check rules that out.
TEST_F(SceneManagerTest, EventLevelDrawsFromTheEventCatalogue) {
    Saved(41, "14.5-6-8-6-7-15-12-10-4-1-16-1-30-0-5");
    AddCatalogue();
    SpawnDirector();
    StepPhysics(12);
    EXPECT_EQ(Spawned("F30T1-").size(), 1u);
    EXPECT_EQ(Spawned("F0T").size(), 0u);
}

TEST_F(SceneManagerTest, ClearedCheckRunsEveryOneAndAHalfSecondsAndFinishesTwoSecondsLater) {
    Saved(1, kLevel1);
    game::GameProcesses* gp = AddRun();
    SceneManager* sm = SpawnDirector();
    // Its tag alone has to block the victory, since the enemy count stays 0.
    hd::GameObject* straggler = SpawnJson(R"({"name": "Straggler", "tag": "Enemy"})");
    StepPhysics(1);  // tick 1: the first check
    sm->enemies.clear();
    StepPhysics(6);  // tick 7: the second check, blocked by the active "Enemy"
    EXPECT_EQ(sm->sceneCountEnemies, 0);
    EXPECT_FALSE(gp->completed);
    world->Destroy(straggler);
    StepPhysics(5);  // ticks 8..12: no check
    EXPECT_FALSE(gp->completed);
    StepPhysics(1);  // tick 13
    EXPECT_TRUE(gp->completed);
    EXPECT_TRUE(Logged("0")) << "the count is logged";

    // The victory follows two seconds of game time later.
    EXPECT_EQ(store->GetInt("LevelIndex"), 1);
    // 15 steps of 0.1 s make 1.5 s, still inside the two-second delay; ten more make 2.5 s. The
    // last 50 steps would reveal a second victory as level 3.
    StepFrames(15, 0.1);
    EXPECT_EQ(store->GetInt("LevelIndex"), 1);
    StepFrames(10, 0.1);
    EXPECT_EQ(store->GetInt("LevelIndex"), 2);
    StepFrames(50, 0.1);
    EXPECT_EQ(store->GetInt("LevelIndex"), 2) << "finished once";
}

TEST_F(SceneManagerTest, ClearedCheckWaitsForTheQueueAndTheCount) {
    Saved(1, kLevel1);
    game::GameProcesses* gp = AddRun();
    SceneManager* sm = SpawnDirector();
    StepPhysics(1);
    sm->enemies = {1};
    // The encounter flag is used here only to stop the director from releasing the one queued
    // enemy, which would empty the queue.
    sm->meeting = true;  // keep the queue
    StepPhysics(13);
    EXPECT_FALSE(gp->completed) << "queue not empty";
    sm->enemies.clear();
    sm->sceneCountEnemies = 1;
    // 13 ticks are 3.25 s, so at least two checks fall in this span and both must refuse.
    StepPhysics(13);
    EXPECT_FALSE(gp->completed) << "weight on screen";
    sm->sceneCountEnemies = 0;
    // Checks come every six ticks, so exactly one falls in this span, wherever the previous one
    // was.
    StepPhysics(6);
    EXPECT_TRUE(gp->completed);
}

TEST_F(SceneManagerTest, MalformedLevelKeyIsRegeneratedWithoutACrash) {
    // Apart from the first two, each key breaks the format at a single point: a field too few or
    // too many, text or a fraction where a whole number belongs, a zero, a value out of range, a
    // doubled dash or a trailing space.
    const char* bad[] = {"",
                         "abc",
                         "10-6-8-6-7-8-3-1-0-1-11-1-0-0",
                         "10-6-8-6-7-8-3-1-0-1-11-1-0-0-5-1",
                         "x-6-8-6-7-8-3-1-0-1-11-1-0-0-5",
                         "10-6-8-6-7-8-3-1-0-9-11-1-0-0-5",
                         "10-6-8-6-7-8-3-1-0-0-11-1-0-0-5",
                         "10-6-8-6-7-8-3-1-0-1-11-1-12-0-5",
                         "10-6-8-6-7-8-3-1-0-1-11-1-31-0-5",
                         "10-6-8-6-7-8-3-1-0-1-11-1-0-99-5",
                         "10-6-8-6-7-8-3-1-0-1-11-1-0-0-9",
                         "10-6-8-6-7-8-3-1-0-1-11-1-0-0-4",
                         "10-6-8-6-7-8-3-1-0-1-0-1-0-0-5",
                         "10-6-8-6-7-8-3-1-0-1-11-0-0-0-5",
                         "inf-6-8-6-7-8-3-1-0-1-11-1-0-0-5",
                         "10-6-8-6-7-8-3-1.5-0-1-11-1-0-0-5",
                         "10-6-8-6-7-2000000000-3-1-0-3-11-1-0-0-5",
                         "10-6-8-6-7-8--3-1-0-1-11-1-0-0-5",
                         "10-6-8-6-7-8-3-1-0-1-11-1-0-0-5 "};
    // Level 0 is repaired as level 1, hence the two sets of expected numbers.
    for (int level : {3, 0}) {
        for (const char* key : bad) {
            NewWorld();
            Saved(level, key);
            AddVars();
            AddCatalogue();
            SceneManager* sm = SpawnDirector();
            SCOPED_TRACE(std::string("\"") + key + "\" at level " + std::to_string(level));
            // With a VarsManager present the new key is written back to the store, so the store is
            // where the repair is checked.
            const std::string stored = store->GetString("KeyLevel");
            // The level key of max(1, LevelIndex), stored in place of the broken one.
            EXPECT_EQ(Prefix(stored, 12),
                      level == 3 ? "10-6-8-6-7-10-4-2-0-1-11-1" : "10-6-8-6-7-8-3-1-0-1-11-1");
            EXPECT_EQ(hd::SplitRecord(stored).size(), 15u);
            EXPECT_EQ(LinesWith("regenerated"), 1);
            EXPECT_EQ(sm->countLow, level == 3 ? 10 : 8);
            EXPECT_EQ(sm->typeLevel, 1);
            EXPECT_FALSE(store->HasUnsavedChanges()) << "the repair is saved";
            StepPhysics(40);
            EXPECT_LT(sm->enemies.size(), level == 3 ? 17u : 12u);
        }
    }
}

// Without the generator nothing is written back: the broken key stays in the store, and the
// director plays with level 1 numbers (8, 3, 1, 0) although the level is 7.
TEST_F(SceneManagerTest, MalformedLevelKeyWithoutVarsManagerPlaysALevelOneKey) {
    Saved(7, "abc");
    SceneManager* sm = SpawnDirector();
    EXPECT_EQ(store->GetString("KeyLevel"), "abc");
    EXPECT_EQ(LinesWith("KeyLevel"), 1);
    EXPECT_EQ(std::vector<int>({sm->countLow, sm->countMedium, sm->countHigh, sm->countElite}),
              std::vector<int>({8, 3, 1, 0}));
    EXPECT_FLOAT_EQ(sm->hpMultiplier, 1.0f);
    EXPECT_EQ(sm->typeLevel, 1);
    EXPECT_EQ(sm->maxSceneCountEnemies, 11);
    EXPECT_FLOAT_EQ(sm->otherMultiplier, 1.0f);
}

// Mini keys hold fifteen part indices below the generator's limit for the level (or the one
// it holds now, which only grows); anything else is regenerated, stored and logged.
TEST_F(SceneManagerTest, BrokenMiniKeysAreRegeneratedForTheLevel) {
    const std::string good = "7-7-7-7-7-7-7-7-7-7-7-7-7-7-7";
    struct Case {
        int level;
        std::string key;
        bool kept;
    } cases[] = {
        {5, good, true},
        {5, "8-7-7-7-7-7-7-7-7-7-7-7-7-7-7", false},   // 8 is past the level-5 limit of 8 parts
        {55, "16-7-7-7-7-7-7-7-7-7-7-7-7-7-7", true},  // but not from level 55
        {55, "17-7-7-7-7-7-7-7-7-7-7-7-7-7-7", false},
        {5, "7-7-7-7-7-7-7-7-7-7-7-7-7-7", false},  // 14 fields
        {5, good + "-7", false},
        {5, "", false},
        {5, "7-7-7-7-7-7-7-x-7-7-7-7-7-7-7", false},
        {5, "7-7-7-7-7-7-7--7-7-7-7-7-7-7", false},
        {5, "-1-7-7-7-7-7-7-7-7-7-7-7-7-7", false},
        {5, "99999999999-7-7-7-7-7-7-7-7-7-7-7-7-7-7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " at level " + std::to_string(c.level));
        NewWorld();
        Saved(c.level, "10-6-8-6-7-10-5-3-0-5-11-1-0-0-5");
        store->SetString("MiniKey", c.key);
        // A valid list beside the one under test. It must come through unchanged, which shows that
        // each key is repaired on its own.
        store->SetString("UnderMiniKey", "6-6-6-6-6-6-6-6-6-6-6-6-6-6-6");
        AddVars();
        SceneManager* sm = SpawnDirector();
        const std::string stored = store->GetString("MiniKey");
        EXPECT_EQ(hd::JoinRecord(sm->miniCodes), stored);
        // A good key stays exactly as stored; a bad one must have been replaced by something else.
        EXPECT_EQ(stored == c.key, c.kept);
        EXPECT_EQ(LinesWith("MiniKey \"" + c.key + "\" is not a part list: regenerated"), c.kept ? 0 : 1);
        // Part indices start at 0, so a limit of 8 allows 0 to 7 and a limit of 17 allows 0 to 16.
        const int limit = c.level >= 55 ? 17 : 8;
        ASSERT_EQ(sm->miniCodes.size(), 15u);
        for (const std::string& f : sm->miniCodes) EXPECT_LT(std::stoi(f), limit);
        EXPECT_EQ(store->GetString("UnderMiniKey"), "6-6-6-6-6-6-6-6-6-6-6-6-6-6-6");
    }
}

TEST_F(SceneManagerTest, FuzzedLevelKeysNeverCrash) {
    // A fixed seed makes every run produce the same 150 keys, so a failure can be repeated.
    hd::Random fuzz(99);
    const std::string alphabet = "0123456789--.x";
    for (int i = 0; i < 150; ++i) {
        NewWorld(static_cast<uint64_t>(i));
        std::string key = kLevel1;
        // Overwrites one to four characters and keeps the length. The dash appears twice in the
        // alphabet, which makes broken field boundaries more frequent.
        for (int m = fuzz.RandomInt(1, 4); m > 0; --m) {
            size_t at = static_cast<size_t>(fuzz.RandomInt(0, static_cast<int>(key.size())));
            key[at] = alphabet[static_cast<size_t>(fuzz.RandomInt(0, static_cast<int>(alphabet.size())))];
        }
        Saved(fuzz.RandomInt(0, 80), key);
        store->SetString("MiniKey", key);
        // Alternates between worlds that can generate a new key and worlds that have to manage
        // without one.
        if (i % 2) AddVars();
        AddCatalogue();
        AddRun();
        SceneManager* sm = SpawnDirector();
        StepPhysics(60);
        // Whatever the key held, the director must end up with one of the five known types.
        EXPECT_GE(sm->typeLevel, 1) << key;
        EXPECT_LE(sm->typeLevel, 5) << key;
    }
}

TEST_F(SceneManagerTest, EmptyListsAreSkippedAndReportedOnce) {
    Saved(1, kLevel1);
    for (const char* list : {"others", "pointers", "audioObjs", "bosses", "rares", "unicue"})
        fields[list] = "[]";
    // Erased instead of emptied, because this is a single reference and not a list.
    fields.erase("voider");
    AddRun();
    SceneManager* sm = SpawnDirector();  // and no catalogue
    StepPhysics(1);
    // Covers each kind of code: 1 twice to show that a repeated gap is reported once, 5 for the
    // boss, 0 for the voider and 2 for another tier. Five releases need 12 + 4 * 4 = 28 ticks,
    // well within the 80.
    sm->enemies = {1, 1, 5, 0, 2};
    StepPhysics(80);
    EXPECT_TRUE(sm->enemies.empty()) << "skipped codes still leave the queue";
    EXPECT_FALSE(sm->pointer);
    for (const char* what : {"others", "pointers[0]", "audioObjs[0]", "bosses[1]", "voider",
                             "TotalEnemies[2][0]", "TotalEnemies[2][1]"})
        EXPECT_EQ(LinesWith(std::string("from ") + what + ","), 1) << what;
}
