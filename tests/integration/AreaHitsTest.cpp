/*
 * Checks areas that hurt whatever overlaps them, for both sides: burning and ticking damage on
 * enemies, and rounded damage and lowered resistance on the ship. Each test places an AuraDamage
 * area over its target at the origin. Physics steps make the contact, while frames run the timers
 * for ticks and burning, so the two are stepped separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "Integration.h"

using game::HPEnemy;
using game::HPShip;

namespace {

class AreaHits : public Integration {
protected:
    // `fields` must not be empty, because it follows a comma in the JSON. The layer decides which
    // side the area can touch.
    hd::GameObject* Area(bool isPlayer, const std::string& fields, hd::Vec3 pos = {}) {
        const char* layer = isPlayer ? "PlayerBullet" : "EnemyBullet";
        return SpawnJson(
            std::string(R"({"name": "Area", "layer": ")") + layer +
                R"(", "collider": {"circle": 1}, "components": [{"class": "AuraDamage", "isPlayer": )" +
                (isPlayer ? "true" : "false") + ", " + fields + "}]}",
            pos);
    }
};

TEST_F(AreaHits, PlayerAreaBurnsEnemiesAndKeepsThemBurningAfterTheyLeave) {
    // The factor is 1.3225, so damage 2 becomes 2.645 and fire 1 becomes 1.3225.
    store->SetInt("DamageUpgrade", 2);  // 1.15 squared
    HPEnemy* foe = Enemy();
    HPEnemy* meteor = Enemy({0.5f, 0, 0}, "Meteore");
    Area(true, R"("damage": 2, "fire": 1, "tick": 0.1)");
    StepPhysics(1);
    // One timer for the area: the enemy (first in order) takes the tick, the meteor only burns.
    EXPECT_NEAR(100 - foe->hitPoints, 2.645f, 1e-4);
    EXPECT_FLOAT_EQ(meteor->hitPoints, 100);
    for (HPEnemy* e : {foe, meteor}) {
        EXPECT_FLOAT_EQ(e->onFire, 1);
        EXPECT_NEAR(e->fireDamage, 1.3225f, 1e-5);
    }

    StepFrames(30);
    foe->Owner().transform.SetPosition({10, 0, 0});
    StepFrames(1);
    const float left = foe->hitPoints;
    StepFrames(30);
    EXPECT_LT(foe->hitPoints, left) << "still burning after leaving the area";
    StepFrames(60);
    const float burntOut = foe->hitPoints;
    StepFrames(60);
    EXPECT_FLOAT_EQ(foe->hitPoints, burntOut) << "the burning ends a second after the last touch";
}

// Damage of 0.2 is rounded up to 1 per tick. Sixty frames at a tick of 0.1 s give about ten ticks,
// with one either way allowed for timing.
TEST_F(AreaHits, EnemyAreaCostsTheShipItsDamageRoundedUpOnEachTick) {
    HPShip* ship = Ship();
    Area(false, R"("damage": 0.2, "tick": 0.1)");
    StepPhysics(1);
    EXPECT_EQ(ship->hitPoints, 99);
    StepFrames(59);  // the area's timer runs on frames
    EXPECT_GE(100 - ship->hitPoints, 9);
    EXPECT_LE(100 - ship->hitPoints, 11);
}

TEST_F(AreaHits, DestabilisingAreaStacksOnTheShipUntilItRunsOut) {
    HPShip* ship = Ship();
    hd::GameObject* area = Area(false, R"("damage": 0, "dR": 1)");
    StepPhysics(3);  // three steps of overlap: the reduction falls by 1.5 on each
    // The area has to be gone before the shot lands, or further overlap would lower the reduction
    // again and change the 55.
    area->transform.SetPosition({20, 0, 0});
    StepPhysics(1);
    EXPECT_EQ(ship->hitPoints, 100) << "an area of damage 0 costs nothing";
    Shot(false, R"("damage": 10)");
    StepPhysics(1);
    EXPECT_EQ(100 - ship->hitPoints, 55) << "(1 + 3 x 1.5) x 10";
    StepFrames(70);
    const int before = ship->hitPoints;
    Shot(false, R"("damage": 10)");
    StepPhysics(1);
    EXPECT_EQ(before - ship->hitPoints, 10) << "back to normal once the destabilisation is over";
}

}  // namespace
