/*
 * Fires single shots into small hand-built scenes and checks what each costs its target, which
 * effects it leaves behind and whether the shot itself survives. A typical case resets with Fresh,
 * stores the upgrade level, spawns the target, spawns the shot and then steps the world.
 * StepPhysics is enough for a hit to land, while status effects wait for StepFrames, so the tests
 * use the two to tell the damage of the hit from that of later ticks.
 */
#include <gtest/gtest.h>

#include <string>

#include "Integration.h"
#include "enemies/AIMoveStepsDown.h"
#include "enemies/TowerFire.h"
#include "ship/Player.h"
#include "ship/TargetController.h"

using game::BulletInfo;
using game::HPEnemy;
using game::HPShip;

namespace {

class ProjectileHits : public Integration {};

TEST_F(ProjectileHits, PlayerShotsDealTheirDamageTimesTheUpgrade) {
    struct Case {
        int level;
        float dealt;
    };
    // The expected values rise by 0.05 of the damage per level: the multiplier is 0.95 at level 0,
    // exactly 1 at level 1 and 1.2 at level 5, where 10 becomes 12. Tests below that store no
    // level therefore expect 9.5 from a shot of 10.
    for (const Case& c : {Case{0, 9.5f}, Case{1, 10}, Case{3, 11}, Case{5, 12}}) {
        Fresh();
        store->SetInt("DamageUpgrade", c.level);
        HPEnemy* foe = Enemy();
        Shot(true, R"("damage": 10)");
        StepPhysics(1);
        EXPECT_NEAR(100 - foe->hitPoints, c.dealt, 1e-4) << "DamageUpgrade " << c.level;
    }
}

// Halves go to the even neighbour, so 2.5 costs 2 while 3.5 costs 4, and a shot of 0.5 costs
// nothing.
TEST_F(ProjectileHits, EnemyShotsCostTheShipTheirRoundedDamage) {
    struct Case {
        float damage;
        float reduction;
        int cost;
    };
    // Rounded to whole points before the ship's own reduction, which rounds again: 2.6 -> 3 -> 1.5 -> 2.
    for (const Case& c : {Case{2.5f, 0, 2}, Case{3.5f, 0, 4}, Case{0.5f, 0, 0}, Case{2.6f, 0.5f, 2}}) {
        Fresh();
        HPShip* ship = Ship({}, R"("damageReduction": )" + std::to_string(c.reduction));
        Shot(false, R"("damage": )" + std::to_string(c.damage));
        StepPhysics(1);
        EXPECT_EQ(100 - ship->hitPoints, c.cost) << c.damage << " at reduction " << c.reduction;
    }
}

TEST_F(ProjectileHits, PenetratingShotDamagesEachOfThreeEnemiesOnce) {
    for (bool penetrate : {true, false}) {
        SCOPED_TRACE(penetrate ? "penetrating" : "ordinary");
        Fresh();
        HPEnemy* foes[] = {Enemy({0, 2, 0}), Enemy({0, 4, 0}), Enemy({0, 6, 0})};
        // Held in a Ref because an ordinary shot is gone after its first enemy: the Ref then reads
        // as null, which the last check of the loop relies on.
        hd::Ref<BulletInfo> shot =
            Shot(true, std::string(R"("damage": 10, "penetrate": )") + (penetrate ? "true" : "false"), {}, 0,
                 0.1f);
        StepPhysics(90);  // nine units: through all three, several ticks inside each
        // The loss has to be one hit of 9.5 and no multiple of it, although the overlap lasts for
        // several ticks.
        EXPECT_NEAR(100 - foes[0]->hitPoints, 9.5f, 1e-4);
        EXPECT_NEAR(100 - foes[1]->hitPoints, penetrate ? 9.5f : 0, 1e-4);
        EXPECT_NEAR(100 - foes[2]->hitPoints, penetrate ? 9.5f : 0, 1e-4);
        EXPECT_EQ(shot != nullptr, penetrate);
    }
}

TEST_F(ProjectileHits, StatusEffectsStartWithTheUpgradeMultiplierAndTickOnTheEnemy) {
    struct Case {
        const char* fields;
        // Pointers to members let one loop check both effects: the seconds left and the damage per
        // tick live in different fields of HPEnemy for fire and for annihilation.
        float HPEnemy::*remaining;
        float HPEnemy::*perTick;
        float duration, tick;
    };
    // "DamageUpgrade" 1: multiplier 1, so a hit does 10, burning 1 a tick, annihilation twice that.
    const Case cases[] = {
        {R"("fire": 3)", &HPEnemy::onFire, &HPEnemy::fireDamage, 3, 1},
        {R"("annihilation": 2)", &HPEnemy::annihilation, &HPEnemy::annihilationDamage, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Fresh();
        store->SetInt("DamageUpgrade", 1);
        HPEnemy* foe = Enemy();
        Shot(true, std::string(R"("damage": 10, )") + c.fields);
        // The physics step applies the hit and starts the effect, but takes no tick yet: 100 - 10
        // = 90.
        StepPhysics(1);
        EXPECT_FLOAT_EQ(foe->*c.remaining, c.duration);
        EXPECT_FLOAT_EQ(foe->*c.perTick, c.tick);
        EXPECT_FLOAT_EQ(foe->hitPoints, 90);
        StepFrames(1);  // a new effect ticks on the next frame
        EXPECT_FLOAT_EQ(foe->hitPoints, 90 - c.tick);
        // Runs half a second past the duration, 210 frames for the fire and 150 for the
        // annihilation. The points read next are the baseline for one more second without loss.
        StepFrames(static_cast<int>(c.duration * 60) + 30);
        const float afterwards = foe->hitPoints;
        StepFrames(60);
        EXPECT_FLOAT_EQ(foe->hitPoints, afterwards) << "the effect ends with its duration";
    }
    // Three seconds of burning tick every 0.4 s: eight ticks in all.
    Fresh();
    store->SetInt("DamageUpgrade", 1);
    HPEnemy* burning = Enemy();
    Shot(true, R"("damage": 10, "fire": 3)");
    // Four seconds outlast the burn. With the first tick at its start, ticks fall at 0, 0.4 and so
    // on up to 2.8 s, so 10 from the hit and 8 from the fire leave 82.
    StepFrames(4 * 60);
    EXPECT_FLOAT_EQ(burning->hitPoints, 90 - 8);
}

// Both rounds build the same object with the same mover, so the tag alone decides whether the
// speed drops from 2 to 0.6.
TEST_F(ProjectileHits, CryoSlowsAnEnemysMoverButNotAMeteor) {
    for (const char* tag : {"Enemy", "Meteore"}) {
        SCOPED_TRACE(tag);
        Fresh();
        HPEnemy* foe = Enemy({}, tag, "", R"({"class": "AIMoveStepsDown", "typeMove": 0, "speed": 2})");
        auto* mover = foe->Owner().GetComponent<game::AIMoveStepsDown>();
        Shot(true, R"("damage": 10, "cryoSlowing": 1.5)");
        StepPhysics(1);
        EXPECT_NEAR(100 - foe->hitPoints, 9.5f, 1e-4) << "a meteor is still damaged";
        const bool slowed = std::string(tag) == "Enemy";
        EXPECT_FLOAT_EQ(mover->speed, slowed ? 2 * 0.3f : 2);
        // 100 frames are about 1.67 s, just past the 1.5 s of slowing.
        StepFrames(100);
        EXPECT_FLOAT_EQ(mover->speed, 2) << "the slowing wears off";
    }
}

TEST_F(ProjectileHits, CryoOnATurretStretchesItsFireAndTheShotStays) {
    // Registered before the tower is spawned, because the tower's bullet field refers to this
    // template by name.
    AddTemplate("test/Pellet", R"({"name": "Pellet"})");
    hd::GameObject* tower = SpawnJson(R"({"name": "Tower", "tag": "EnemyTower", "layer": "Enemy",
        "collider": {"circle": 0.5},
        "components": [{"class": "TowerFire", "type": 1, "firerate": 1, "bullet": "@test/Pellet",
                        "targetTag": "Player", "barrels": ["#Muzzle"]}],
        "children": [{"name": "Muzzle"}]})");
    auto* turret = tower->GetComponent<game::TowerFire>();
    hd::Ref<BulletInfo> shot = Shot(true, R"("damage": 10, "cryoSlowing": 0.5, "time": 4)");
    StepPhysics(3);  // entered once, then only stays inside
    EXPECT_TRUE(shot);
    // Three physics steps overlap the tower but leave one log line, so the slowing is applied on
    // entry and not again while the shot stays inside.
    EXPECT_EQ(world->Log().Count("-firerate"), 1);
    // A larger firerate means a longer wait between shots, so slowing the turret raises the value
    // from 1 to 2.
    EXPECT_FLOAT_EQ(turret->firerate, 2);
    StepFrames(4 * 60 + 2);
    EXPECT_FLOAT_EQ(turret->firerate, 1) << "undone by its delayed call";
}

TEST_F(ProjectileHits, EnemyAnnihilationHasNoEffectOnTheShip) {
    HPShip* ship = Ship();
    Shot(false, R"("damage": 4, "annihilation": 5)");
    StepFrames(1);
    EXPECT_EQ(ship->hitPoints, 96);
    // The effect would last 5 s if it were taken up as on an enemy, so three seconds without a
    // loss show that no tick reaches the ship.
    StepFrames(3 * 60);
    EXPECT_EQ(ship->hitPoints, 96);
}

TEST_F(ProjectileHits, CryoAndHyperOxideReachTheShipsControl) {
    hd::GameObject* panel = SpawnJson(R"({"components": [{"class": "TargetController",
        "BorderUp": 5, "BorderDown": -5, "BorderLeft": -5, "BorderRight": 5}]})");
    panel->SetName("Panel");  // the ship finds its control panel by name
    auto* control = panel->GetComponent<game::TargetController>();
    hd::GameObject* target = world->CreateObject("target");
    target->transform.SetPosition({0, -3, 0});
    HPShip* ship = Ship({0, -3, 0});
    // Gives the panel, the target and the ship one frame to start before the shot appears on top
    // of the ship.
    StepFrames(1);
    Shot(false, R"("damage": 0, "cryoSlowing": 2, "hyperForcing": 0.05, "time": 1)", {0, -3, 0});
    StepFrames(1);
    // The multiplier is the inverse of the remaining speed: 1 / 0.3 is about 3.33, and 1 means
    // normal control.
    EXPECT_NEAR(control->moveMulti, 1 / 0.3f, 1e-4) << "drags move the target at 30 %";
    const float y = target->transform.Position().y;
    StepFrames(10);
    EXPECT_NEAR(target->transform.Position().y - y, 0.5f, 1e-4) << "pushed up 0.05 a frame";
    // The ship trails the target by one frame's push, hence the 0.05 between them while the push
    // lasts.
    EXPECT_NEAR(ship->Position().y, target->transform.Position().y - 0.05f, 1e-4) << "the ship follows";
    // Together with the 11 frames already run since the shot appeared this makes 131, about 2.2 s,
    // which is past the 2 s of cryoSlowing.
    StepFrames(2 * 60);
    const float settled = target->transform.Position().y;
    StepFrames(10);
    EXPECT_FLOAT_EQ(target->transform.Position().y, settled) << "hyper-oxide is over";
    EXPECT_NEAR(control->moveMulti, 1, 1e-5) << "and so is the cryo slowing";
}

TEST_F(ProjectileHits, ShieldsStopShotsUnlessTheyPenetrateOrAreImmune) {
    struct Case {
        bool isPlayer;
        const char* fields;
        // The first flag says whether the target behind the shield loses points, the second
        // whether the shot still exists at the end. Immunity only gets a shot past the shield, so
        // it is then spent on the target, while a penetrating shot outlives both.
        bool reaches, survives;
    };
    const Case cases[] = {
        {true, "", false, false},
        {true, R"("penetrate": true)", true, true},
        {true, R"("immuneToShield": true)", true, false},
        {false, "", false, false},
        {false, R"("penetrate": true)", true, true},
        {false, R"("immuneToShield": true)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isPlayer ? "player " : "enemy ") + c.fields);
        Fresh();
        // Player shots fly up through an enemy shield, enemy shots down through the ship's.
        HPEnemy* foe = nullptr;
        HPShip* ship = nullptr;
        if (c.isPlayer) {
            foe = Enemy({0, 4, 0});
            SpawnJson(
                R"({"name": "Guard", "tag": "EnemyShield", "layer": "Enemy", "collider": {"circle": 0.5}})",
                {0, 2, 0});
        } else {
            ship = Ship({0, -4, 0});
            SpawnJson(R"({"name": "Guard", "tag": "Shield", "layer": "Player", "collider": {"circle": 0.5}})",
                      {0, -2, 0});
        }
        // The comma is added only when a field follows, since a trailing one would break the JSON.
        std::string fields = std::string(R"("damage": 10)") + (*c.fields ? ", " : "") + c.fields;
        hd::Ref<BulletInfo> shot = Shot(c.isPlayer, fields, {}, c.isPlayer ? 0 : 180, 0.1f);
        // 60 steps of 0.1 make six units, enough to pass the guard two units away and the target
        // four units away.
        StepPhysics(60);
        // Just one of the two pointers is set in a case, so foe also tells whose points to read.
        const float left = foe ? foe->hitPoints : static_cast<float>(ship->hitPoints);
        EXPECT_EQ(left < 100, c.reaches);
        EXPECT_EQ(shot != nullptr, c.survives);
    }
}

}  // namespace
