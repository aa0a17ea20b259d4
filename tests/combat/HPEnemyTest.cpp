/*
 * Runs HPEnemy through its life: scaling of hit points and reward on the first frame, damage and
 * timed effects, and finally death with its drop, payment and count. Enemies come from the
 * fixture's Enemy(), and a frame has to pass before the scaled values can be read. The director
 * and the game variables are optional and are created only where a test needs them. Random results
 * are checked by copying the world's generator just before the draw and repeating the draw on the
 * copy, so the order of draws matters. Objects that may die during a test are held by Ref, which
 * turns null.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "core/Random.h"
#include "engine/data/Project.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using game::HPEnemy;
using game::SceneManager;
using game::VarsManager;
using hd::GameObject;
using hd::Vec3;

namespace {

// Length of one frame. Effects can tick only on a frame, so the time checks allow for a frame of
// delay.
constexpr double kDt = 1.0 / 60.0;

class HPEnemyTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        // Enemies refer to these templates as "@test/Pickup" and "@test/BossDeath". Their copies
        // appear in the world with "(Clone)" after the name.
        AddTemplate("test/Pickup", R"({"name": "Pickup"})");
        AddTemplate("test/BossDeath", R"({"name": "BossDeath"})");
    }
    static hd::ParticleEmitter* Emitter(HPEnemy* e, const char* child) {
        // The child must exist, since the result of the search isn't checked. Enemy() gives each
        // enemy the four that are used here.
        return e->Owner().FindChild(child)->GetComponent<hd::ParticleEmitter>();
    }
    // The heads-up display's boss bar: root, label and fill image.
    void BossHud() {
        // A boss finds these objects by name, so they must exist before its first frame.
        world->CreateObject("Bossbackbar");
        world->CreateObject("BossHPLabel")->AddComponent<hd::Text>();
        world->CreateObject("bossbar")->AddComponent<hd::Image>();
    }
    static std::string Label() { return "BossHPLabel"; }
    // Game times, from now, at which the hit points fell over `frames` frames.
    std::vector<double> TickTimes(const hd::Ref<HPEnemy>& e, int frames) {
        std::vector<double> out;
        double t0 = world->Time().time;
        // Stops early if the enemy dies, as the Ref then turns null.
        for (int i = 0; i < frames && e; ++i) {
            float hp = e->hitPoints;
            StepFrames(1);
            // Only a fall between two frames is seen. Two drains in the same frame give one entry,
            // so a test should run one effect at a time.
            if (e && e->hitPoints < hp) out.push_back(world->Time().time - t0);
        }
        return out;
    }
};

TEST_F(HPEnemyTest, HitPointsScaleByTheLevelExceptABoss) {
    Director(1.5f);
    store->SetInt("LevelIndex", 3);
    HPEnemy* e = Enemy(R"("hitPoints": 20)");
    // A copy of the generator, taken before the boss starts, so that it yields the same number as
    // the boss will draw.
    hd::Random rng = world->Rng();
    HPEnemy* boss = Enemy(R"("hitPoints": 20, "bossHP": true)");
    StepFrames(1);
    // 20 * 1.5 = 30. The boss takes neither its own 20 nor the 1.5: its points are a random factor
    // times the 400 of its level.
    EXPECT_EQ(e->hitPoints, 30);
    EXPECT_EQ(boss->hitPoints, std::floor(rng.RandomFloat(0.9f, 1.2f) * 400));
}

TEST_F(HPEnemyTest, WithoutADirectorNothingIsScaledOrCounted) {
    HPEnemy* e = Enemy(R"("hitPoints": 20, "priceForManager": 2, "moneyReward": 7)");
    StepFrames(1);
    EXPECT_EQ(e->hitPoints, 20);
    EXPECT_EQ(e->moneyReward, 7);
    // No director is found, so the enemy keeps a null pointer and must do without it from then on.
    EXPECT_EQ(e->_sceneManager, nullptr);
}

TEST_F(HPEnemyTest, RewardIsFlooredAfterTheMultiplier) {
    Director(1, 1.3f);
    HPEnemy* e = Enemy(R"("hitPoints": 5, "moneyReward": 7)");
    StepFrames(1);
    EXPECT_EQ(e->moneyReward, 9);  // 9.1
}

// One level with the boss values expected there: the base that is multiplied by a random 0.9 to
// 1.2, and the range of the reward.
struct BossCase {
    int level;
    float base;
    int rewardMin, rewardMax;  // max excluded
};

class BossTable : public HPEnemyTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossTable, HitPointsAndRewardByLevel) {
    const BossCase& c = GetParam();
    Director(1.5f, 2);  // both ignored by a boss
    BossHud();
    store->SetInt("LevelIndex", c.level);
    // Several seeds, so that the formula is compared for more than one random factor.
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        world->Rng().Seed(seed);
        hd::Random rng = world->Rng();
        HPEnemy* boss = Enemy(R"("hitPoints": 20, "moneyReward": 10, "bossHP": true)");
        StepFrames(1);
        // The two draws must come in this order, hit points first and reward second, because the
        // boss takes them so from the same sequence.
        float r = rng.RandomFloat(0.9f, 1.2f);
        int reward = rng.RandomInt(c.rewardMin, c.rewardMax);
        EXPECT_EQ(boss->hitPoints, std::floor(r * c.base));
        EXPECT_EQ(boss->moneyReward, reward);
        // The limits are checked apart from the repeated draw. For a base of 400 they are 360 and
        // 480.
        EXPECT_GE(boss->hitPoints, std::floor(0.9f * c.base));
        EXPECT_LE(boss->hitPoints, std::floor(1.2f * c.base));
        EXPECT_GE(boss->moneyReward, c.rewardMin);
        EXPECT_LT(boss->moneyReward, c.rewardMax);
        EXPECT_EQ(boss->maxhp, boss->hitPoints);
        EXPECT_EQ(boss->bossBarObj, world->Find("Bossbackbar"));
        EXPECT_EQ(boss->textHP->text, "HP : " + std::to_string(static_cast<int>(boss->hitPoints)));
        // Losing a quarter of the full points must leave the bar at 0.75, which is hitPoints
        // divided by maxhp. The reduced value need not be a whole number, hence the tolerance.
        boss->TakeDamage(boss->hitPoints / 4);
        StepFrames(1);
        EXPECT_NEAR(boss->bar->fillAmount, 0.75f, 1e-6f);
        // The old boss goes before the next seed, so that only one at a time drives the shared
        // display.
        world->Destroy(&boss->Owner());
        StepFrames(1);
    }
}

// The levels lie on both sides of each step in the table: 5 and 6, 20 and 21, 40 and 41, 55 and
// 56.
INSTANTIATE_TEST_SUITE_P(HPEnemy, BossTable,
                         ::testing::Values(BossCase{1, 400, 100, 150}, BossCase{5, 400, 100, 150},
                                           BossCase{6, 650, 150, 200}, BossCase{20, 650, 150, 200},
                                           BossCase{21, 950, 200, 250}, BossCase{40, 950, 200, 250},
                                           BossCase{41, 1150, 250, 300}, BossCase{55, 1150, 250, 300},
                                           BossCase{56, 1350, 300, 350}, BossCase{90, 1350, 300, 350}));

TEST_F(HPEnemyTest, BossLabelRoundsUp) {
    BossHud();
    store->SetInt("LevelIndex", 1);
    HPEnemy* boss = Enemy(R"("bossHP": true)");
    StepFrames(1);
    // Set directly, as a fraction is needed and the random start value is a whole number. Rounding
    // up means that a boss with a little life left doesn't show 0.
    boss->hitPoints = 12.2f;
    StepFrames(1);
    EXPECT_EQ(boss->textHP->text, "HP : 13");
}

TEST_F(HPEnemyTest, DestabilisedHitsHardHalfAgainUntilItEnds) {
    HPEnemy* e = Enemy(R"("hitPoints": 100)");
    StepFrames(1);
    // A factor of 1.5 is kept as a damageReduction of 1 - 1.5 = -0.5. The second, shorter call
    // must neither add another -0.5 nor cut the 2 seconds.
    e->Destabilize(2, 1.5f);
    e->Destabilize(1, 1.5f);  // set again, not stacked
    EXPECT_EQ(e->damageReduction, -0.5f);
    EXPECT_EQ(e->instability, 2);
    EXPECT_EQ(Emitter(e, "Destabilisation")->startLifetime, 0.85f);
    EXPECT_EQ(Emitter(e, "Destabilisation")->startSize, 0.4f);
    e->TakeDamage(10);
    // 10 * 1.5 = 15 points lost.
    EXPECT_EQ(e->hitPoints, 85);
    // The message is logged for a hit that was raised. The count must still be 1 after the plain
    // hit at the end.
    EXPECT_EQ(world->Log().Count("multiplie"), 1);

    // 125 frames are about 2.08 seconds, just past the 2 seconds of the effect.
    StepFrames(125);
    EXPECT_EQ(e->damageReduction, 0);
    EXPECT_EQ(Emitter(e, "Destabilisation")->startLifetime, 0);
    EXPECT_EQ(Emitter(e, "Destabilisation")->startSize, 0);
    e->TakeDamage(10);
    EXPECT_EQ(e->hitPoints, 75);
    EXPECT_EQ(world->Log().Count("multiplie"), 1);
}

TEST_F(HPEnemyTest, ALaterShorterBurningKeepsTheTimeAndTakesItsDamage) {
    HPEnemy* e = Enemy(R"("hitPoints": 100)");
    StepFrames(1);
    e->Arson(3, 2);
    e->Arson(1, 5);
    // The longer time wins, but the damage is the one given last, even though it came with the
    // shorter time.
    EXPECT_EQ(e->onFire, 3);
    EXPECT_EQ(e->fireDamage, 5);
    StepFrames(1);
    EXPECT_EQ(e->hitPoints, 95);
}

// With 0.4 seconds between ticks, one second has room for ticks at about 0, 0.4 and 0.8. The next
// would fall at 1.2, after the end.
TEST_F(HPEnemyTest, OneSecondOfBurningTicksThreeTimes) {
    hd::Ref<HPEnemy> e = Enemy(R"("hitPoints": 100)");
    // Time spent idle must not be made up for with extra ticks once the burning starts.
    StepFrames(10);  // idle timers run below zero meanwhile
    e->Arson(1, 1);
    std::vector<double> t = TickTimes(e, 120);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0], kDt, 1e-6);  // the next frame
    EXPECT_NEAR(t[1], 0.4 + kDt, kDt + 1e-6);
    // Each wait can end up to a frame late and the delays add up, so the third tick is allowed two
    // frames where the second has one.
    EXPECT_NEAR(t[2], 0.8 + kDt, 2 * kDt + 1e-6);
    EXPECT_EQ(e->hitPoints, 97);
    EXPECT_EQ(Emitter(e.Get(), "Fire")->startLifetime, 0);
}

// Describes one timed effect so that the same tests can run for all of them. `start` takes the
// time and the damage of a tick, `remaining` points to the member that holds the time left,
// `lifetime` and `size` are the emitter's values while it shows, and `period` is the time between
// ticks.
struct EffectCase {
    const char* name;
    std::function<void(HPEnemy&, float, float)> start;
    float HPEnemy::*remaining;
    const char* emitter;
    float lifetime, size, period;
    const char* immuneField;
};

class Effects : public HPEnemyTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(Effects, ShowTickAndHide) {
    const EffectCase& c = GetParam();
    hd::Ref<HPEnemy> e = Enemy(R"("hitPoints": 1000)");
    StepFrames(1);
    // 1.9 seconds isn't a multiple of any period in the table, so no tick falls due exactly at the
    // end.
    c.start(*e, 1.9f, 2);
    EXPECT_EQ(e.Get()->*c.remaining, 1.9f);
    // The emitter shows at once, in the call itself and not on the next frame.
    EXPECT_EQ(Emitter(e.Get(), c.emitter)->startLifetime, c.lifetime);
    EXPECT_EQ(Emitter(e.Get(), c.emitter)->startSize, c.size);

    std::vector<double> t = TickTimes(e, 150);
    ASSERT_FALSE(t.empty());
    EXPECT_NEAR(t.front(), kDt, 1e-6);
    for (size_t i = 1; i < t.size(); ++i) {
        // A tick may come up to a frame late but not early. The 1e-4 only takes up rounding.
        EXPECT_GE(t[i] - t[i - 1], c.period - 1e-4);
        EXPECT_LE(t[i] - t[i - 1], c.period + kDt + 1e-4);
    }
    EXPECT_LT(t.back(), 1.9);
    // The last tick lies within one period and a frame of the end, so the effect didn't stop too
    // soon.
    EXPECT_GT(t.back(), 1.9 - c.period - kDt);
    // Each tick takes the 2 points passed to `start`, and nothing else may take any.
    EXPECT_EQ(e->hitPoints, 1000 - 2.0f * static_cast<float>(t.size()));
    // Hidden means that both emitter values are back at 0, as the fixture made them.
    EXPECT_EQ(Emitter(e.Get(), c.emitter)->startLifetime, 0);
    EXPECT_EQ(Emitter(e.Get(), c.emitter)->startSize, 0);
}

TEST_P(Effects, ImmuneEnemyKeepsNone) {
    const EffectCase& c = GetParam();
    hd::Ref<HPEnemy> e = Enemy(R"("hitPoints": 1000, ")" + std::string(c.immuneField) + R"(": true)");
    StepFrames(1);
    c.start(*e, 1.9f, 2);
    // Not compared with exactly 0, because idle timers run below zero.
    EXPECT_LE(e.Get()->*c.remaining, 0);
    EXPECT_EQ(Emitter(e.Get(), c.emitter)->startLifetime, 0);
    EXPECT_EQ(Emitter(e.Get(), c.emitter)->startSize, 0);
    StepFrames(60);
    EXPECT_EQ(e->hitPoints, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    HPEnemy, Effects,
    ::testing::Values(
        EffectCase{"burning", [](HPEnemy& e, float time, float d) { e.Arson(time, d); }, &HPEnemy::onFire,
                   "Fire", 0.75f, 0.15f, 0.4f, "immuniteFire"},
        EffectCase{"corrosion", [](HPEnemy& e, float time, float d) { e.MakeCorrosive(time, d); },
                   &HPEnemy::corrosion, "Corrosion", 1, 0.25f, 1, "immuniteCorrosive"},
        EffectCase{"annihilation", [](HPEnemy& e, float time, float d) { e.MakeAnnihilation(time, d); },
                   &HPEnemy::annihilation, "Annihilation", 0.3f, 0.7f, 0.1f, "immuniteAnnigilation"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HPEnemyTest, ConstantDrainTicksEveryTenthOfASecond) {
    hd::Ref<HPEnemy> e = Enemy(R"("hitPoints": 1000, "isDamaging": true, "takeTickDamage": 2)");
    std::vector<double> t = TickTimes(e, 120);
    // 120 frames are 2 seconds. Even if each tick came a full frame late, about 0.117 seconds
    // apart, there would be some 17, so 15 leaves room.
    ASSERT_GE(t.size(), 15u);
    for (size_t i = 1; i < t.size(); ++i) {
        EXPECT_GE(t[i] - t[i - 1], 0.1 - 1e-4);
        EXPECT_LE(t[i] - t[i - 1], 0.1 + kDt + 1e-4);
    }
}

TEST_F(HPEnemyTest, HitPointsNeverGoBelowZero) {
    HPEnemy* e = Enemy(R"("hitPoints": 5)");
    StepFrames(1);
    // Raises the hit to 15 against 5 points, which would leave -10 without the limit.
    e->Destabilize(1, 1.5f);
    e->TakeDamage(10);
    EXPECT_EQ(e->hitPoints, 0);

    // A tick may overshoot within its frame; the boss, which outlives the frame, shows 0.
    store->SetInt("LevelIndex", 1);
    HPEnemy* boss = Enemy(R"("bossHP": true, "bossDeath": "@test/BossDeath")");
    StepFrames(1);
    // Less than one tick of 3, which would lead to -2.5.
    boss->hitPoints = 0.5f;
    boss->Arson(1, 3);
    StepFrames(1);
    EXPECT_EQ(boss->hitPoints, 0);
}

TEST_F(HPEnemyTest, DeadZoneKillsPaysAndDrops) {
    hd::Project& p = world->MutableProject();
    // The table below goes by position in this list: 1 is "Enemy" and 2 is "Zone". Both directions
    // are set, so that the pair is the same whichever side is asked.
    p.layers = {"Default", "Enemy", "Zone"};
    p.collides.assign(3, std::vector<bool>(3, false));
    p.collides[1][2] = p.collides[2][1] = true;
    Director();
    VarsManager* vars = Vars();
    hd::Ref<HPEnemy> e = Enemy(R"("hitPoints": 50, "moneyReward": 6, "chanceEnhance": 100,
                                  "enhancePickup": "@test/Pickup")",
                               {0, 3}, R"(, "layer": "Enemy", "collider": {"circle": 0.5})");
    SpawnJson(R"({"name": "Zone", "tag": "DeadZone", "layer": "Zone", "collider": {"box": [10, 1]}})",
              {0, -3});
    // The enemy starts well above the zone, so that it gets its first frame before it dies.
    StepFrames(1);
    ASSERT_TRUE(e);
    // 0.4 above the middle of the zone and so within the enemy's own radius of 0.5: they overlap.
    e->Tf().SetPosition({1, -2.6f});
    StepFrames(1);
    EXPECT_FALSE(e);
    EXPECT_EQ(vars->currentMoney, 6);
    ASSERT_EQ(CountNamed("Pickup(Clone)"), 1);
    // The pickup appears where the enemy died and not where it was spawned.
    EXPECT_EQ(FirstNamed("Pickup(Clone)")->transform.Position(), (Vec3{1, -2.6f}));
}

// What the saved difficulty changes in an enemy: on Hard it is tougher, and one that reaches the
// bottom leaves the screen (and the count) without paying or dropping; a value out of range is Normal.
TEST_F(HPEnemyTest, DifficultyScalesHitPointsAndHardEscapesPayNothing) {
    struct Case {
        int difficulty;
        float hitPoints;
        int money, drops;
    };
    // Difficulty 2 gives 50 * 1.75 = 87.5 points and no money or drop. 7 and -1 lie outside the
    // range on either side and must match 1.
    const Case cases[] = {{0, 50, 6, 1}, {1, 50, 6, 1}, {2, 87.5f, 0, 0}, {7, 50, 6, 1}, {-1, 50, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
        // The pickup template, layers, director and variables are all set up again for this new
        // world.
        MakeWorld("");
        AddTemplate("test/Pickup", R"({"name": "Pickup"})");
        store->SetInt("Difficulty", c.difficulty);
        hd::Project& p = world->MutableProject();
        p.layers = {"Default", "Enemy", "Zone"};
        p.collides.assign(3, std::vector<bool>(3, false));
        p.collides[1][2] = p.collides[2][1] = true;
        SceneManager* director = Director();
        VarsManager* vars = Vars();
        hd::Ref<HPEnemy> e =
            Enemy(R"("hitPoints": 50, "moneyReward": 6, "chanceEnhance": 100, "priceForManager": 1,
                                      "enhancePickup": "@test/Pickup")",
                  {0, 3}, R"(, "layer": "Enemy", "collider": {"circle": 0.5})");
        SpawnJson(R"({"name": "Zone", "tag": "DeadZone", "layer": "Zone", "collider": {"box": [10, 1]}})",
                  {0, -3});
        StepFrames(1);
        ASSERT_TRUE(e);
        EXPECT_FLOAT_EQ(e->hitPoints, c.hitPoints);
        EXPECT_EQ(director->sceneCountEnemies, 1);
        e->Tf().SetPosition({1, -2.6f});
        StepFrames(1);
        EXPECT_FALSE(e);
        EXPECT_EQ(vars->currentMoney, c.money);
        EXPECT_EQ(CountNamed("Pickup(Clone)"), c.drops);
        EXPECT_EQ(director->sceneCountEnemies, 0) << "gone from the level's count either way";
    }
}

// The limits hold over all eight seeds together. Whether a single kill drops is checked exactly,
// against the repeated draw.
struct DropCase {
    int chance;
    int minDrops, maxDrops;  // out of eight kills
};

class Drop : public HPEnemyTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, ChanceDecidesThePickup) {
    const DropCase& c = GetParam();
    int drops = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        world->Rng().Seed(seed);
        HPEnemy* e = Enemy(R"("hitPoints": 10, "enhancePickup": "@test/Pickup", "chanceEnhance": )" +
                               std::to_string(c.chance),
                           {2, 4});
        StepFrames(1);
        // Copied after the first frame, so that the next number drawn is the one for the drop.
        hd::Random rng = world->Rng();
        // Pickups of earlier seeds stay in the world, so only the difference counts.
        int before = CountNamed("Pickup(Clone)");
        e->TakeDamage(10);
        StepFrames(1);
        // The upper limit is excluded, so the draw is 1 to 100. A chance of 100 therefore always
        // drops and 0 never does.
        bool dropped = rng.RandomInt(1, 101) <= c.chance;
        ASSERT_EQ(CountNamed("Pickup(Clone)") - before, dropped ? 1 : 0);
        if (dropped) {
            ++drops;
            // New objects are added at the end, so the last one is the pickup just dropped.
            EXPECT_EQ(world->Objects().back()->transform.Position(), (Vec3{2, 4}));
        }
    }
    EXPECT_GE(drops, c.minDrops);
    EXPECT_LE(drops, c.maxDrops);
}

// For a chance of 50 the limits ask only that the eight seeds give neither all drops nor none.
INSTANTIATE_TEST_SUITE_P(HPEnemy, Drop,
                         ::testing::Values(DropCase{100, 8, 8}, DropCase{0, 0, 0}, DropCase{50, 1, 7}));

TEST_F(HPEnemyTest, ADyingBossStaysFiveSecondsThenLeavesAndUncounts) {
    SceneManager* director = Director();
    VarsManager* vars = Vars();
    BossHud();
    store->SetInt("LevelIndex", 12);
    hd::Ref<HPEnemy> boss =
        Enemy(R"("bossHP": true, "priceForManager": 3, "bossDeath": "@test/BossDeath")", {0, 5});
    StepFrames(1);
    EXPECT_EQ(director->sceneCountEnemies, 3);
    // Kept now, because the boss can't be asked once it is gone.
    int reward = boss->moneyReward;

    boss->TakeDamage(1e6f);
    StepFrames(1);
    EXPECT_TRUE(boss->died);
    EXPECT_EQ(boss->textHP->text, "HP : 0");
    // The effect hangs below the boss as a child, which is why it later goes with it.
    GameObject* effect = boss->Owner().FindChild("BossDeath(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform.Position(), (Vec3{0, 5}));

    // With the frame above this makes 291 frames or 4.85 seconds, just short of five. The 15
    // frames further down lead to 5.1.
    StepFrames(4 * 60 + 50);
    ASSERT_TRUE(boss);
    EXPECT_EQ(CountNamed("BossDeath(Clone)"), 1);
    // A dying boss still counts as an enemy and hasn't paid yet. Both happen when it leaves.
    EXPECT_EQ(director->sceneCountEnemies, 3);
    EXPECT_EQ(vars->currentMoney, 0);

    StepFrames(15);
    EXPECT_FALSE(boss);
    EXPECT_EQ(CountNamed("BossDeath(Clone)"), 0);  // removed with its boss
    EXPECT_EQ(director->sceneCountEnemies, 0);
    EXPECT_EQ(vars->currentMoney, reward);
}

TEST_F(HPEnemyTest, ADyingBossRollsItsDropOnEveryFrame) {
    store->SetInt("LevelIndex", 1);
    HPEnemy* boss = Enemy(
        R"("bossHP": true, "bossDeath": "@test/BossDeath", "chanceEnhance": 100, "enhancePickup": "@test/Pickup")");
    StepFrames(1);
    boss->TakeDamage(1e6f);
    StepFrames(10);
    // One pickup for each of the ten frames, the frame of death included, as a chance of 100
    // succeeds each time. The death effect is made only once.
    EXPECT_EQ(CountNamed("Pickup(Clone)"), 10);
    EXPECT_EQ(CountNamed("BossDeath(Clone)"), 1);
}

TEST_F(HPEnemyTest, OnScreenCountRisesAtStartAndFallsAtDestroyWhateverTheCause) {
    SceneManager* director = Director(1, 1);
    director->sceneCountEnemies = 4;
    VarsManager* vars = Vars();
    HPEnemy* a = Enemy(R"("hitPoints": 10, "priceForManager": 2, "moneyReward": 5)");
    HPEnemy* b = Enemy(R"("hitPoints": 10, "priceForManager": 1, "moneyReward": 3)");
    StepFrames(1);
    // The four already counted plus the priceForManager of both: 4 + 2 + 1 = 7.
    EXPECT_EQ(director->sceneCountEnemies, 7);

    // Removed directly, without any damage. The count still falls by its 2 and its reward of 5 is
    // paid.
    world->Destroy(&a->Owner());
    StepFrames(1);
    EXPECT_EQ(director->sceneCountEnemies, 5);
    EXPECT_EQ(vars->currentMoney, 5);

    // With the director gone the reward is still paid.
    world->Destroy(&director->Owner());
    // This frame completes the director's removal, so that the second enemy really goes without
    // one.
    StepFrames(1);
    world->Destroy(&b->Owner());
    StepFrames(1);
    EXPECT_EQ(vars->currentMoney, 8);
}

TEST_F(HPEnemyTest, DestroyWithoutGameVariablesDoesNotFail) {
    Director();
    hd::Ref<HPEnemy> e = Enemy(R"("hitPoints": 10, "priceForManager": 1, "moneyReward": 3)");
    StepFrames(1);
    world->Destroy(&e->Owner());
    StepFrames(1);
    EXPECT_FALSE(e);
    // Without game variables the reward goes nowhere, but the enemy must still take its 1 off the
    // count.
    EXPECT_EQ(SceneManager::instance->sceneCountEnemies, 0);
}

}  // namespace
