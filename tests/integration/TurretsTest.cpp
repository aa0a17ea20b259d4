/*
 * Lets turrets fire the shipped projectiles at the shipped ship, and a player shot at shipped
 * enemies, and checks the timing and cost of the hits. SetUp loads the content and places the ship
 * at y = -3; each enemy turret is then spawned above it and turned by 180 degrees to face down.
 * Time advances only through StepFrames at 60 frames a second, so frame counts stand for the
 * turret's delays.
 */
#include <gtest/gtest.h>

#include <string>

#include "Integration.h"
#include "enemies/AIMoveStepsDown.h"
#include "enemies/TowerFire.h"
#include "enemies/TowerLaser.h"

using game::HPShip;

namespace {

// The game's ship and enemy projectiles, fired by turrets built here.
class Turrets : public Integration {
protected:
    // The content has to be in use before the ship is spawned, because the ship comes from one of
    // its templates.
    void SetUp() override {
        TestWorld::SetUp();
        UseContent();
        store->SetInt("Meeting", 1);
        ship = world->Spawn("ships/AuraShip", {0, -3, 0})->GetComponent<HPShip>();  // 110 points, a tenth off
    }
    HPShip* ship = nullptr;
};

TEST_F(Turrets, ConeShotsHitTheShipAndCostArmour) {
    // Three orbs 8 degrees apart from 2.6 units above the ship: all three reach it.
    SpawnJson(R"({"name": "Cone", "components": [{"class": "TowerFire", "type": 3, "targetTag": "Player",
        "bullet": "@projectiles/enemy/EnemyOrb", "firerate": 1, "countShots": 3, "angleStep": 8,
        "barrels": ["#Muzzle"]}], "children": [{"name": "Muzzle", "position": [0, 0.4]}]})",
              {0, 0, 0}, 180);
    // 50 frames are 0.83 s, short of the firerate of 1 s. At 100 frames the first volley has
    // landed, and at 160 the second: 110, then 98, then 86.
    StepFrames(50);
    EXPECT_EQ(ship->hitPoints, 110) << "nothing before the first volley";
    StepFrames(50);
    EXPECT_EQ(ship->hitPoints, 110 - 3 * 4) << "each orb of 5 costs 4 (4.5 to even)";
    // No orb may be left over, which shows that all three were used up on the ship.
    EXPECT_EQ(CountNamed("EnemyOrb(Clone)"), 0);
    StepFrames(60);
    EXPECT_EQ(ship->hitPoints, 110 - 6 * 4);
}

TEST_F(Turrets, LaserBeamDamagesTheShipOnlyWhileItIsShown) {
    hd::GameObject* tower = SpawnJson(R"({"name": "Laser", "line": {"points": [[0, 0.4], [0, 0.4]]},
        "components": [
          {"class": "TowerFire", "type": 5, "targetTag": "Player", "firerate": 2, "timeBetweenSeries": 4,
           "distanceDetection": 14, "_laserScript": "#", "barrels": ["#Muzzle"]},
          {"class": "TowerLaser", "_Lrenderer": "#", "preLaser": "@projectiles/enemy/LaserWarmup",
           "startLaser": "@projectiles/enemy/LaserFlash", "laseObj": "@projectiles/enemy/LaserBeam",
           "endLaser": "@projectiles/enemy/LaserImpact", "maxRange": 30, "_layerMask": "Player",
           "timeInvokeLaser": 0.8, "barrelPoint": "#Muzzle"}],
        "children": [{"name": "Muzzle", "position": [0, 0.4]}]})",
                                      {0, 2, 0}, 180);
    auto* laser = tower->GetComponent<game::TowerLaser>();
    int frames = 0;
    // The limit of ten seconds turns a beam that never appears into a failed check instead of an
    // endless loop.
    while (!laser->laser && frames < 10 * 60) {
        StepFrames(1);
        ++frames;
    }
    ASSERT_TRUE(laser->laser);
    // The recharge of 4 s and the warm-up of 0.8 s come one after the other, so the beam cannot
    // show within the first 240 frames.
    EXPECT_GT(frames, 4 * 60) << "attack after the recharge, beam after the warm-up";
    EXPECT_EQ(ship->hitPoints, 110) << "the warm-up does no harm";

    // Beam pieces tick 3 (rounded up, then less the ship's tenth: 2.7 -> 3) every 0.2 s.
    int shownFrames = 0;
    while (laser->laser && shownFrames < 5 * 60) {
        StepFrames(1);
        ++shownFrames;
    }
    // Every tick costs 3, so the loss must be a multiple of it. A tick is due every 12 frames; the
    // lower bound allows 13 for a late one, and the upper bound adds one for a tick at the start.
    // With 60 frames shown, the loss may be 12 to 18.
    const int lost = 110 - ship->hitPoints;
    EXPECT_EQ(lost % 3, 0);
    EXPECT_GE(lost, 3 * (shownFrames / 13)) << "about one tick per 0.2 s of beam";
    EXPECT_LE(lost, 3 * (shownFrames / 12 + 1));
    // 90 frames are 1.5 s, well inside the 2 s of firerate plus 0.8 s of warm-up before the next
    // beam.
    StepFrames(90);  // recharging: the next beam is 2.8 s away
    EXPECT_FALSE(laser->laser);
    EXPECT_EQ(110 - ship->hitPoints, lost);
}

TEST_F(Turrets, MachineGunFreezeShotSlowsAnEnemyTurretAndStillHitsTheHull) {
    for (const char* name : {"enemies/gelid/GelidHigh2", "enemies/additive/Additive17"}) {
        SCOPED_TRACE(name);
        hd::GameObject* enemy = world->Spawn(name, {0, 4, 0});
        ASSERT_NE(enemy, nullptr);
        auto* mover = enemy->GetComponent<game::AIMoveStepsDown>();
        // Not every enemy here needs to have this mover. Where there is one, it is stopped so that
        // the enemy stays in the line of the shot.
        if (mover) mover->SetEnabled(false);  // held in place
        game::TowerFire* turret = enemy->FindChild("Turret")->GetComponent<game::TowerFire>();
        game::HPEnemy* hull = enemy->GetComponent<game::HPEnemy>();
        StepFrames(1);
        // Read after the first frame, so that changes made while the enemy starts up are not taken
        // for the effect of the shot.
        const float rate = turret->firerate;
        const float hp = hull->hitPoints;
        world->Spawn("projectiles/player/MachineFreeze", {0, 0.5f, 0});
        StepFrames(40);
        EXPECT_GT(turret->firerate, rate * 2) << "the turret fires slower for a while";
        EXPECT_TRUE(Logged("-firerate"));
        EXPECT_LT(hull->hitPoints, hp) << "the shot goes on into the hull";
        // Removed, with a frame to complete it, before the next enemy is spawned at the same
        // place.
        world->Destroy(enemy);
        StepFrames(1);
    }
}

}  // namespace
