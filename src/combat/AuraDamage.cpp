/*
 * Applies status effects and timed damage to what stays inside a trigger area: enemies and meteors
 * when isPlayer is set, the ship otherwise. OnStart scales the player's damage, OnFrame runs one
 * shared timer down, and OnTriggerStay renews the effects on each call but takes hit points only
 * when that timer has run out.
 */
#include "combat/AuraDamage.h"

#include <cmath>

#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "core/Names.h"
#include "enemies/AIMoveStepsDown.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "ship/Player.h"
#include "state/SavedKeys.h"

namespace game {

void AuraDamage::Describe(hd::ClassBuilder<AuraDamage>& b) {
    b.Field("tick", &AuraDamage::tick)
        .Field("timer", &AuraDamage::timer)
        .Field("isPlayer", &AuraDamage::isPlayer)
        .Field("time", &AuraDamage::time)
        .Field("damage", &AuraDamage::damage)
        .Field("fire", &AuraDamage::fire)
        .Field("corrosive", &AuraDamage::corrosive)
        .Field("annihilation", &AuraDamage::annihilation)
        .Field("dR", &AuraDamage::dR)
        .Field("cryoSlowing", &AuraDamage::cryoSlowing)
        .Field("hyperForcing", &AuraDamage::hyperForcing);
}

void AuraDamage::OnStart() {
    // An enemy area keeps its damage, and its multiplierPP stays 0; the ship branch therefore
    // passes a fixed 1 to the effects.
    if (!isPlayer) return;
    // Exponential, unlike the linear multiplier of projectiles.
    multiplierPP = std::pow(1.15f, static_cast<float>(SavedKeys::ReadInt(*this, "DamageUpgrade")));
    // Upgrade 0 leaves the damage as it is; upgrade 5 about doubles it, since 1.15 to the fifth
    // power is 2.01.
    damage = damage * multiplierPP;
}

void AuraDamage::OnFrame() {
    timer -= Time().delta;
}

void AuraDamage::OnTriggerStay(hd::Collider& other) {
    hd::GameObject& obj = other.Owner();
    if (isPlayer && (obj.CompareTag(hd::tags::kEnemy) || obj.CompareTag(hd::tags::kMeteore))) {
        HPEnemy* hp = obj.GetComponent<HPEnemy>();
        if (!hp) return;
        if (fire != 0) hp->Arson(fire, multiplierPP);
        if (corrosive != 0) hp->MakeCorrosive(corrosive, multiplierPP);
        if (annihilation != 0) hp->MakeAnnihilation(annihilation, multiplierPP);
        // Comes before the damage below, so the tick is already raised: unless the target is
        // immune, 1.5 turns its reduction into -0.5 and a tick of 10 costs 15.
        if (dR != 0) hp->Destabilize(dR, 1.5f);
        // Meteors take the other effects but are not slowed.
        if (cryoSlowing != 0 && obj.CompareTag(hd::tags::kEnemy)) {
            if (AIMoveStepsDown* mover = obj.GetComponent<AIMoveStepsDown>())
                mover->Cryonize(cryoSlowing, 0.7f);
        }
        // One timer for the whole area: one target per tick however many overlap it.
        if (timer <= 0) {
            hp->TakeDamage(damage);
            timer = tick;
        }
    } else if (!isPlayer && obj.CompareTag(hd::tags::kPlayer)) {
        HPShip* ship = obj.GetComponent<HPShip>();
        Player* player = obj.GetComponent<Player>();
        if (ship) {
            if (fire != 0) ship->Arson(fire, 1);
            if (corrosive != 0) ship->MakeCorrosive(corrosive, 1);
            if (dR != 0) ship->Destabilize(dR, 1.5f);
        }
        if (player) {
            if (cryoSlowing != 0) player->Cryonize(cryoSlowing, 0.7f);
            if (hyperForcing != 0) player->HyperOxide(time, hyperForcing);
        }
        if (timer <= 0 && ship) {
            // Rounded up because the ship counts whole points: a damage of 0.2 goes in as 1.
            ship->TakeDamage(static_cast<int>(std::ceil(damage)));
            timer = tick;
        }
    }
}

}  // namespace game
