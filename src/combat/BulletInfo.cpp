#include "combat/BulletInfo.h"

namespace game {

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

void BulletInfo::OnStart() {}
void BulletInfo::OnTriggerEnter(hd::Collider& other) {}

}  // namespace game
