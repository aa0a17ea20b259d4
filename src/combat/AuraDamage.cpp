#include "combat/AuraDamage.h"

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

void AuraDamage::OnStart() {}
void AuraDamage::OnFrame() {}
void AuraDamage::OnTriggerStay(hd::Collider& other) {}

}  // namespace game
