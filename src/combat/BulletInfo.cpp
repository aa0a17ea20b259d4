/*
 * Decides what a projectile does to the object it enters, by the projectile's side and the
 * target's tag. OnStart scales the player's damage once; OnTriggerEnter then sorts the contact,
 * hands enemies to HitEnemy and the ship to HitShip, and removes the projectile where the contact
 * stops it. Both hit methods deal the direct damage first and pass on the status effects whose
 * field is not zero.
 */
#include "combat/BulletInfo.h"

#include <climits>
#include <cmath>

#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "core/Names.h"
#include "core/Rounding.h"
#include "enemies/AIMoveStepsDown.h"
#include "enemies/TowerFire.h"
#include "engine/physics/Collider.h"
#include "engine/store/SettingsStore.h"
#include "ship/Player.h"
#include "state/SavedKeys.h"

namespace game {

namespace {

// Armour points of a hit on the ship; a value no int can hold is clamped rather than trusted.
// Cryo slowing takes 70 % of a mover's speed.
constexpr float kShipCryoReduction = 0.7f;

// The bounds are tested before the conversion because a float outside the int range has no defined
// result as an int. INT_MAX becomes 2147483648 as a float, one more than an int holds, so the test
// has to be >= and not >. NaN fails both comparisons and needs its own test.
int ShipDamage(float damage) {
    if (std::isnan(damage)) return 0;
    if (damage >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (damage <= static_cast<float>(INT_MIN)) return INT_MIN;
    return hd::RoundHalfEven(damage);
}

}  // namespace

void BulletInfo::Describe(hd::ClassBuilder<BulletInfo>& b) {
    b.Field("damage", &BulletInfo::damage)
        .Field("isPlayer", &BulletInfo::isPlayer)
        .Field("penetrate", &BulletInfo::penetrate)
        .Field("immuneToShield", &BulletInfo::immuneToShield)
        .Field("time", &BulletInfo::time)
        .Field("fire", &BulletInfo::fire)
        .Field("corrosive", &BulletInfo::corrosive)
        .Field("annihilation", &BulletInfo::annihilation)
        .Field("dR", &BulletInfo::dR)
        .Field("cryoSlowing", &BulletInfo::cryoSlowing)
        .Field("hyperForcing", &BulletInfo::hyperForcing)
        .Field("safety", &BulletInfo::safety)
        .Field("currentSafety", &BulletInfo::currentSafety);
}

void BulletInfo::OnStart() {
    // Enemy projectiles keep multiplierPP at 0, so HitShip passes a fixed 1 to the effects
    // instead.
    if (!isPlayer) return;
    const int level = SavedKeys::ReadInt(*this, "DamageUpgrade");
    // Linear, with level 1 as the neutral point: level 0 gives 0.95, level 1 gives 1 and level 5
    // gives 1.2.
    multiplierPP = 0.05f * static_cast<float>(level) + 0.95f;
    damage = damage * multiplierPP;
}

void BulletInfo::OnTriggerEnter(hd::Collider& other) {
    hd::GameObject& target = other.Owner();
    // Either flag lets the projectile through a shield, but only penetrate lets it survive a hit
    // on an enemy or the ship.
    const bool shieldStops = !penetrate && !immuneToShield;

    if (isPlayer) {
        if (target.CompareTag(hd::tags::kEnemy) || target.CompareTag(hd::tags::kMeteore)) {
            HitEnemy(target);
            if (!penetrate) Destroy(&Owner());
        } else if (target.CompareTag(hd::tags::kEnemyTower) && cryoSlowing != 0) {
            // The same field is seconds against ships and a fraction against turrets: a value that
            // is no fraction slows the turret as much as a cryo shot slows a ship's engines.
            const float fraction = cryoSlowing > 0 && cryoSlowing < 1 ? cryoSlowing : kShipCryoReduction;
            if (TowerFire* turret = target.GetComponent<TowerFire>()) turret->Cryonize(time, fraction);
            Log("-firerate");
        } else if (target.CompareTag(hd::tags::kEnemyShield) && shieldStops) {
            Destroy(&Owner());
        }
        // Ends the player's side here, so the player's own projectile can never reach the ship and
        // shield tests below.
        return;
    }

    if (target.CompareTag(hd::tags::kPlayer)) {
        HitShip(target);
        if (!penetrate) Destroy(&Owner());
    } else if (target.CompareTag(hd::tags::kShield) && shieldStops) {
        Destroy(&Owner());
    }
}

void BulletInfo::HitEnemy(hd::GameObject& target) {
    // Set before the health lookup, so a contact counts even when the target has no HPEnemy.
    if (safety) currentSafety = true;
    // A tagged object without its health behaviour still stops the projectile, unharmed.
    HPEnemy* hp = target.GetComponent<HPEnemy>();
    if (!hp) return;
    // Dealt before Destabilize, so the hit that destabilises a target is not itself raised; only
    // later ones are.
    hp->TakeDamage(damage);
    if (fire != 0) hp->Arson(fire, multiplierPP);
    if (corrosive != 0) hp->MakeCorrosive(corrosive, multiplierPP);
    // Twice the multiplier, where the damaging area passes it once: at level 1 each annihilation
    // tick costs 2 points.
    if (annihilation != 0) hp->MakeAnnihilation(annihilation, 2 * multiplierPP);
    if (dR != 0) hp->Destabilize(dR, 1.5f);
    if (cryoSlowing != 0 && target.CompareTag(hd::tags::kEnemy)) {
        if (AIMoveStepsDown* mover = target.GetComponent<AIMoveStepsDown>())
            mover->Cryonize(cryoSlowing, kShipCryoReduction);
    }
}

void BulletInfo::HitShip(hd::GameObject& target) {
    HPShip* hp = target.GetComponent<HPShip>();
    if (hp) hp->TakeDamage(ShipDamage(damage));
    if (safety) currentSafety = true;
    if (hp) {
        if (fire != 0) hp->Arson(fire, 1);
        if (corrosive != 0) hp->MakeCorrosive(corrosive, 1);
        if (dR != 0) hp->Destabilize(dR, 1.5f);
    }
    // Engine effects belong to Player and not to HPShip, so they are applied even when the target
    // has no health behaviour.
    if (Player* ship = target.GetComponent<Player>()) {
        if (cryoSlowing != 0) ship->Cryonize(cryoSlowing, kShipCryoReduction);
        if (hyperForcing != 0) ship->HyperOxide(time, hyperForcing);
    }
}

}  // namespace game
