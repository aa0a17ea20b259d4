/*
 * Checks the ship's hit points by spawning a ship from JSON, calling its damage methods and
 * stepping the world by frames. Settings come from the store and are read as the ship starts, so a
 * test writes them before it calls Ship(). Results are read from the ship's own fields, from the
 * lifetimes of its effect emitters, from the HUD objects, and from the run state and level
 * director that some tests put in place. Those two are optional, and several tests run without
 * them.
 */
#include <climits>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "combat/HPShip.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/SceneManager.h"
#include "state/GameProcesses.h"

using game::GameProcesses;
using game::HPShip;
using game::SceneManager;

namespace {

// Counts the passes of the damage flash through an animation event.
class FlashCounter : public hd::Component {
public:
    // Shared by all instances and kept between tests in the same process, so SetUp puts it back to
    // 0.
    static inline int count = 0;
    void Flash() { ++count; }
    static void Describe(hd::ClassBuilder<FlashCounter>& b) { b.Method("Flash", &FlashCounter::Flash); }
};

// The names matter: the HUD test looks up "Canvas/Panel/HPLabel" and "Canvas/Panel/backbar/bar" by
// path.
constexpr const char* kHud = R"({"name": "Canvas", "canvas": {}, "children": [
    {"name": "Panel", "rect": {}, "children": [
        {"name": "HPLabel", "rect": {}, "text": {"text": ""}},
        {"name": "backbar", "rect": {}, "children": [{"name": "bar", "rect": {}, "image": {}}]}]}]})";

constexpr const char* kFlash = R"({"name": "DamageTake", "components": [{"class": "FlashCounter"}],
    "animator": {
        "parameters": [{"name": "takeDamage", "type": "trigger"}],
        "states": [{"name": "Idle"},
                   {"name": "Flash", "clip": {"length": 0.25, "events": [{"time": 0, "method": "Flash"}]}}],
        "transitions": [{"from": "any", "to": "Flash", "conditions": [{"trigger": "takeDamage"}]},
                        {"from": "Flash", "to": "Idle", "exitTime": true}]}})";

}  // namespace

class HPShipTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The flash JSON names this class, so it has to be registered before that JSON is spawned.
        hd::ClassRegistry::Get().Add<FlashCounter>("FlashCounter");
        FlashCounter::count = 0;
        // With Meeting at 0 the ship gets 150 points whatever its list says, so 1 is the default
        // that lets the tier list count. Ship 2 has neither the corrosion immunity tested for ship
        // 1 nor the second chance tested for ship 4.
        store->SetInt("Meeting", 1);
        store->SetInt("CodeShip", 2);
    }

    // The ship with points 100, 120, 140, 160 by tier and its three effect emitters.
    HPShip* Ship(const std::string& fields = "") {
        // The extra fields are pasted into the component's JSON object after a comma, so they are
        // written as bare "key": value pairs without braces.
        hd::GameObject* go = SpawnJson(
            R"({"name": "Ship", "tag": "Player", "components": [{"class": "HPShip",
                "hpUpgrades": [100, 120, 140, 160], "firePS": "#Fire", "corrosivePS": "#Acid",
                "multipliingPS": "#Unstable")" +
            (fields.empty() ? "" : ", " + fields) + R"(}],
                "children": [{"name": "Fire", "particles": {"startLifetime": 0}},
                             {"name": "Acid", "particles": {"startLifetime": 0}},
                             {"name": "Unstable", "particles": {"startLifetime": 0}}]})");
        // Hit points are final only after this step; a store value changed later is too late for
        // this ship.
        StepFrames(1);  // start step
        return go->GetComponent<HPShip>();
    }
    // Run state and level director live on inactive objects: only their fields take part.
    GameProcesses* RunState() {
        // The object is switched off before the component is added, so the component never sits on
        // an active object. That is why the instance pointer is set by hand here.
        hd::GameObject* go = world->CreateObject("RunState");
        go->SetActive(false);
        GameProcesses* gp = go->AddComponent<GameProcesses>();
        GameProcesses::instance = gp;
        return gp;
    }
    SceneManager* Director() {
        hd::GameObject* go = world->CreateObject("EnemyManager");
        go->SetActive(false);
        SceneManager* sm = go->AddComponent<SceneManager>();
        SceneManager::instance = sm;
        return sm;
    }
    // The name is set again after spawning, so that lookups by name find the root under exactly
    // this name.
    hd::GameObject* Named(const char* json, const char* name) {
        hd::GameObject* go = SpawnJson(json);
        go->SetName(name);
        return go;
    }
    // An emitter's start lifetime tells whether its effect shows: the children are spawned with 0,
    // and 0 again means the effect is over.
    static float Lifetime(const HPShip* ship, const char* child) {
        return ship->Owner().FindChild(child)->GetComponent<hd::ParticleEmitter>()->startLifetime;
    }
};

TEST_F(HPShipTest, UpgradeLevelSelectsTheTierOfThePointList) {
    // The tier changes at levels 1, 4 and 7. The pairs take both sides of the later steps (3 and
    // 4, 6 and 7), and level 20 stays on the last tier instead of running past the list.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {20, 3}};
    const int points[] = {100, 120, 140, 160};
    for (auto [level, tier] : cases) {
        store->SetInt("ShipUpgrade", level);
        HPShip* ship = Ship();
        EXPECT_EQ(ship->hpBoost, tier) << "ShipUpgrade " << level;
        EXPECT_EQ(ship->hitPoints, points[tier]) << "ShipUpgrade " << level;
        EXPECT_EQ(ship->maxhp, points[tier]);
    }
}

TEST_F(HPShipTest, FirstEncounterShipHas150PointsWhateverItsList) {
    store->SetInt("Meeting", 0);
    // Level 7 would pick 160 from the list, so a result of 150 can't have come from there.
    store->SetInt("ShipUpgrade", 7);
    HPShip* ship = Ship();
    EXPECT_EQ(ship->hitPoints, 150);
    EXPECT_EQ(ship->maxhp, 150);
}

TEST_F(HPShipTest, EasyDoublesTheShipsArmourHardTakesAFifth) {
    // From a base of 100, difficulty 1 gives 200 and difficulty 2 gives 80, while 0 and 3 leave it
    // alone. The maximum is scaled too, or the bar would not start full.
    const std::vector<std::pair<int, int>> cases = {{0, 100}, {1, 200}, {2, 80}, {3, 100}};
    store->SetInt("ShipUpgrade", 0);
    for (auto [difficulty, points] : cases) {
        store->SetInt("Difficulty", difficulty);
        HPShip* ship = Ship();
        EXPECT_EQ(ship->hitPoints, points) << "difficulty " << difficulty;
        EXPECT_EQ(ship->maxhp, points) << "the bar is full at the start";
    }
}

TEST_F(HPShipTest, ReductionRoundsHalfToEven) {
    struct Case {
        float reduction;
        int damage, cost;
    };
    // Half of 5 is 2.5 and costs 2, half of 7 is 3.5 and costs 4. Both are needed: rounding halves
    // up would give 3 for the first, cutting off would give 3 for the second.
    for (Case c : {Case{0.2f, 5, 4}, Case{0.2f, 3, 2}, Case{0.5f, 5, 2}, Case{0.5f, 7, 4}}) {
        HPShip* ship = Ship(R"("damageReduction": )" + std::to_string(c.reduction));
        ship->TakeDamage(c.damage);
        EXPECT_EQ(ship->hitPoints, 100 - c.cost) << c.reduction << " x " << c.damage;
    }
}

TEST_F(HPShipTest, HitWithoutLevelDirectorStillCosts) {
    ASSERT_FALSE(SceneManager::instance);
    HPShip* ship = Ship();
    ship->TakeDamage(30);
    ship->TakeDamage(200);
    EXPECT_EQ(ship->hitPoints, 0);  // never below 0 from a hit
}

TEST_F(HPShipTest, HugeHitKillsAndNeverWrapsIntoAHeal) {
    // A destabilised ship (negative reduction) multiplies the hit past the int range.
    for (float reduction : {0.0f, 0.5f, -0.5f, -3.0f}) {
        // With a reduction of -0.5 the hit is 1.5 x INT_MAX, about 3.2e9, which no int can hold. A
        // wrapped negative cost would add points instead of taking them.
        HPShip* ship = Ship(R"("damageReduction": )" + std::to_string(reduction));
        ship->TakeDamage(INT_MAX);
        EXPECT_EQ(ship->hitPoints, 0) << reduction;
    }
}

TEST_F(HPShipTest, BerserkLosesOnePointPerHitAndIgnoresBurningAndCorrosion) {
    HPShip* ship = Ship(R"("berserk": true)");
    ship->TakeDamage(40);
    EXPECT_EQ(ship->hitPoints, 99);
    // The single point is charged only for a hit that does damage; a hit of 0 costs nothing.
    ship->TakeDamage(0);
    EXPECT_EQ(ship->hitPoints, 99);
    ship->Arson(3, 5);
    ship->MakeCorrosive(3, 5);
    StepFrames(60);
    EXPECT_EQ(ship->hitPoints, 99);
    EXPECT_EQ(Lifetime(ship, "Fire"), 0);

    // Full reduction leaves nothing of the 40, so not even the one berserk point is lost.
    HPShip* armoured = Ship(R"("berserk": true, "damageReduction": 1)");
    armoured->TakeDamage(40);
    EXPECT_EQ(armoured->hitPoints, 100);
}

TEST_F(HPShipTest, ShipOneIgnoresCorrosionButBurns) {
    store->SetInt("CodeShip", 1);
    HPShip* ship = Ship();
    ship->MakeCorrosive(3, 5);
    StepFrames(30);
    EXPECT_EQ(ship->hitPoints, 100);
    EXPECT_EQ(Lifetime(ship, "Acid"), 0);
    ship->Arson(1, 2);
    EXPECT_EQ(Lifetime(ship, "Fire"), 0.75f);
    StepFrames(30);
    EXPECT_LT(ship->hitPoints, 100);
}

TEST_F(HPShipTest, CorrosionTicksOnOtherShips) {
    // A reduction of 0.9 would round a tick of 3 down to 0. The full 3 points lost show that
    // corrosion passes by the armour.
    HPShip* ship = Ship(R"("damageReduction": 0.9)");
    ship->MakeCorrosive(1.5f, 3);
    EXPECT_EQ(Lifetime(ship, "Acid"), 1);
    StepFrames(6, 0.1);  // first tick at once, the next a second later
    EXPECT_EQ(ship->hitPoints, 97);
    // The second tick comes at about 1 s; a third would be due at 2 s, past the 1.5 s duration, so
    // the total stays at two ticks, 100 - 6 = 94.
    StepFrames(30, 0.1);
    EXPECT_EQ(ship->hitPoints, 94);
    EXPECT_EQ(Lifetime(ship, "Acid"), 0);
}

TEST_F(HPShipTest, DestabilisationStacksUntilTheLongerDurationRunsOut) {
    HPShip* ship = Ship();
    // Each call lowers the reduction by 1.5, so two bring it to -3 and a hit counts 1 + 3 = 4
    // times.
    ship->Destabilize(2, 1.5f);
    ship->Destabilize(1, 1.5f);
    EXPECT_EQ(Lifetime(ship, "Unstable"), 0.85f);
    ship->TakeDamage(10);
    EXPECT_EQ(ship->hitPoints, 60);  // 4 x 10
    StepFrames(15, 0.1);             // 1.5 s: the shorter one is over, the longer one holds
    // The shorter effect keeps its share until the longer one ends: the hit of 1 still costs 4,
    // not 2.5 rounded.
    ship->TakeDamage(1);
    EXPECT_EQ(ship->hitPoints, 56);
    StepFrames(10, 0.1);
    EXPECT_EQ(ship->damageReduction, 0);
    EXPECT_EQ(Lifetime(ship, "Unstable"), 0);
    ship->TakeDamage(10);
    EXPECT_EQ(ship->hitPoints, 46);
}

TEST_F(HPShipTest, FlashAtMostOncePerQuarterSecondAndZeroHitsOnlyClearNoDamage) {
    Named(kFlash, "DamageTake");
    SceneManager* director = Director();
    // Cleared before the ship exists, so that the true seen below must come from the ship's start
    // step.
    director->noDamage = false;
    HPShip* ship = Ship();
    EXPECT_TRUE(director->noDamage);  // a new attempt starts damage-free

    ship->TakeDamage(0);
    StepFrames(2);
    EXPECT_FALSE(director->noDamage);
    EXPECT_EQ(FlashCounter::count, 0);

    // Five hits in one frame, and a sixth 0.12 s later, share one flash, yet each of them costs
    // its point.
    for (int i = 0; i < 5; ++i) ship->TakeDamage(1);
    StepFrames(6, 0.02);  // 0.12 s
    ship->TakeDamage(1);
    StepFrames(2, 0.02);
    EXPECT_EQ(FlashCounter::count, 1);

    // By now 0.32 s have passed, so the pause is over and the zero hit fails to flash only because
    // it is zero. The next real hit flashes, and 5 + 1 + 1 points are gone, leaving 93.
    StepFrames(8, 0.02);  // past 0.25 s since the first flash
    ship->TakeDamage(0);
    StepFrames(2, 0.02);
    EXPECT_EQ(FlashCounter::count, 1);
    ship->TakeDamage(1);
    StepFrames(2, 0.02);
    EXPECT_EQ(FlashCounter::count, 2);
    EXPECT_EQ(ship->hitPoints, 93);
}

TEST_F(HPShipTest, BurningAloneKeepsNoDamage) {
    SceneManager* director = Director();
    HPShip* ship = Ship();
    // Burning takes points without going through what clears noDamage, unlike a hit, where even 0
    // clears it.
    ship->Arson(1, 1);
    StepFrames(70);
    EXPECT_LT(ship->hitPoints, 100);
    EXPECT_TRUE(director->noDamage);
    EXPECT_EQ(Lifetime(ship, "Fire"), 0);  // burnt out
}

TEST_F(HPShipTest, HudShowsArmourAndBar) {
    Named(kHud, "Canvas");
    HPShip* ship = Ship();
    ship->TakeDamage(25);
    StepFrames(1);
    EXPECT_EQ(world->FindPath("Canvas/Panel/HPLabel")->GetComponent<hd::Text>()->text, "ARM : 75");
    EXPECT_FLOAT_EQ(world->FindPath("Canvas/Panel/backbar/bar")->GetComponent<hd::Image>()->fillAmount,
                    0.75f);
}

TEST_F(HPShipTest, LabelFallsBackToTheFomPanel) {
    // The raw string needs its own delimiter J, because the text holds a closing bracket followed
    // by a quote after "Clone", which would end a plain one. There is no bar in this canvas, so
    // the ship must also cope without it.
    Named(R"J({"name": "Canvas", "canvas": {}, "children": [
        {"name": "FOMPANEL(Clone)", "rect": {}, "children": [{"name": "HPLabel", "rect": {}, "text": {}}]}]})J",
          "Canvas");
    HPShip* ship = Ship();
    ship->TakeDamage(1);
    StepFrames(1);
    EXPECT_EQ(world->FindPath("Canvas/FOMPANEL(Clone)/HPLabel")->GetComponent<hd::Text>()->text, "ARM : 99");
}

TEST_F(HPShipTest, ShipFourSecondChanceNeedsUpgradeFourteen) {
    for (int level : {14, 13}) {
        // A new run state for each pass, so the death in the first pass doesn't carry over into
        // the second.
        GameProcesses* gp = RunState();
        store->SetInt("CodeShip", 4);
        store->SetInt("ShipUpgrade", level);
        HPShip* ship = Ship();
        ship->TakeDamage(500);
        StepFrames(1);
        if (level == 14) {
            EXPECT_TRUE(gp->alive);
            EXPECT_EQ(ship->hitPoints, 1);
            // The second chance works once: the first 500 leaves 1 point, the second one kills.
            ship->TakeDamage(500);
            StepFrames(1);
        }
        EXPECT_FALSE(gp->alive) << "ShipUpgrade " << level;
        EXPECT_TRUE(ship->died);
        EXPECT_TRUE(ship->Owner().InScene());  // the ship object stays
    }
}

TEST_F(HPShipTest, NoDeathWhileInstantiationIsBlocked) {
    GameProcesses* gp = RunState();
    gp->canInstantiate = false;
    HPShip* ship = Ship();
    ship->Arson(1, 60);
    StepFrames(30);
    EXPECT_LT(ship->hitPoints, 0);  // burning may go below 0; the check is held back
    EXPECT_TRUE(gp->alive);
    EXPECT_FALSE(ship->died);
    // The held-back death is not lost; it is reported in the next frame after the block is lifted.
    gp->canInstantiate = true;
    StepFrames(1);
    EXPECT_FALSE(gp->alive);
    EXPECT_TRUE(ship->died);
}

TEST_F(HPShipTest, DeathIsReportedOnce) {
    GameProcesses* gp = RunState();
    HPShip* ship = Ship();
    ship->TakeDamage(100);
    StepFrames(1);
    ASSERT_FALSE(gp->alive);
    // The points stay at 0, so a check that didn't remember the death would fire again in the
    // following frames.
    gp->alive = true;  // a second report would clear it again
    StepFrames(5);
    EXPECT_TRUE(gp->alive);
    EXPECT_EQ(ship->hitPoints, 0);
}
