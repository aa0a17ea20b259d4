#include "combat/HPShip.h"

namespace game {

void HPShip::Describe(hd::ClassBuilder<HPShip>& b) {
    b.Field("hitPoints", &HPShip::hitPoints)
        .Field("hpUpgrades", &HPShip::hpUpgrades)
        .Field("instability", &HPShip::instability)
        .Field("damageReduction", &HPShip::damageReduction)
        .Field("normalDR", &HPShip::normalDR)
        .Field("berserk", &HPShip::berserk)
        .Field("maxhp", &HPShip::maxhp)
        .Field("firePS", &HPShip::firePS)
        .Field("corrosivePS", &HPShip::corrosivePS)
        .Field("multipliingPS", &HPShip::multipliingPS)
        .Method("TakeDamage", &HPShip::TakeDamage);
}

void HPShip::OnStart() {}
void HPShip::OnFrame() {}
void HPShip::TakeDamage(int damage) {}
void HPShip::Arson(float time, int damage) {}
void HPShip::MakeCorrosive(float time, int damage) {}
void HPShip::Destabilize(float time, float dR) {}
void HPShip::SetMaxHP() {}
void HPShip::Death() {}

}  // namespace game
