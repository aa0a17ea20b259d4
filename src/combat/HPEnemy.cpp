#include "combat/HPEnemy.h"

namespace game {

void HPEnemy::Describe(hd::ClassBuilder<HPEnemy>& b) {
    b.Field("hitPoints", &HPEnemy::hitPoints)
        .Field("priceForManager", &HPEnemy::priceForManager)
        .Field("moneyReward", &HPEnemy::moneyReward)
        .Field("isDamaging", &HPEnemy::isDamaging)
        .Field("takeTickDamage", &HPEnemy::takeTickDamage)
        .Field("onFire", &HPEnemy::onFire)
        .Field("fireDamage", &HPEnemy::fireDamage)
        .Field("corrosion", &HPEnemy::corrosion)
        .Field("corrosionDamage", &HPEnemy::corrosionDamage)
        .Field("instability", &HPEnemy::instability)
        .Field("damageReduction", &HPEnemy::damageReduction)
        .Field("annihilation", &HPEnemy::annihilation)
        .Field("annihilationDamage", &HPEnemy::annihilationDamage)
        .Field("enhancePickup", &HPEnemy::enhancePickup)
        .Field("chanceEnhance", &HPEnemy::chanceEnhance)
        .Field("immuniteFire", &HPEnemy::immuniteFire)
        .Field("immuniteCorrosive", &HPEnemy::immuniteCorrosive)
        .Field("immuniteAnnigilation", &HPEnemy::immuniteAnnigilation)
        .Field("immuniteMultiplying", &HPEnemy::immuniteMultiplying)
        .Field("firePS", &HPEnemy::firePS)
        .Field("corrosivePS", &HPEnemy::corrosivePS)
        .Field("annigilationPS", &HPEnemy::annigilationPS)
        .Field("multipliingPS", &HPEnemy::multipliingPS)
        .Field("bossHP", &HPEnemy::bossHP)
        .Field("bossDeath", &HPEnemy::bossDeath)
        .Method("TakeDamage", &HPEnemy::TakeDamage);
}

void HPEnemy::OnStart() {}
void HPEnemy::OnFrame() {}
void HPEnemy::OnTriggerEnter(hd::Collider& other) {}
void HPEnemy::OnDestroy() {}
void HPEnemy::TakeDamage(float damage) {}
void HPEnemy::Arson(float time, float damage) {}
void HPEnemy::MakeCorrosive(float time, float damage) {}
void HPEnemy::MakeAnnihilation(float time, float damage) {}
void HPEnemy::Destabilize(float time, float dR) {}
void HPEnemy::CheckBossHPReward(int lvl) {}
void HPEnemy::Death() {}

}  // namespace game
