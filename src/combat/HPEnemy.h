/*
 * Weapons change this state through the public damage and status calls, and the frame step works
 * it off: it runs the countdowns, takes the periodic damage and starts the death. The start step
 * scales the hit points, so their final value is known only after it.
 */
#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Image;
class ParticleEmitter;
class Text;
}  // namespace hd

namespace game {

class SceneManager;

// Hit points, status effects, death and reward of an enemy, meteor or boss.
class HPEnemy : public hd::Component {
public:
    float hitPoints = 0;
    hd::Ref<SceneManager> _sceneManager;
    // Added to the level's count at the start and taken out at removal, so it must not change in
    // between.
    int priceForManager = 0;
    int moneyReward = 0;
    bool isDamaging = false;
    float timerTick = 0;
    float takeTickDamage = 0;
    // Seconds of burning left; it runs on below zero once the fire is out.
    float onFire = 0;
    float fireDamage = 0;
    float corrosion = 0;
    float corrosionDamage = 0;
    float instability = 0;
    // Share of a hit that is held back; a negative value adds damage.
    float damageReduction = 0;
    float annihilation = 0;
    float annihilationDamage = 0;
    float timerTickFire = 0;
    float timerTickCorrosion = 0;
    float timerAnnihilate = 0;
    hd::Ref<hd::GameObject> enhancePickup;
    // Percent: 25 drops the pickup on rolls from 1 to 25.
    int chanceEnhance = 0;
    bool immuniteFire = false;
    bool immuniteCorrosive = false;
    bool immuniteAnnigilation = false;
    bool immuniteMultiplying = false;
    hd::Ref<hd::GameObject> firePS;
    hd::Ref<hd::GameObject> corrosivePS;
    hd::Ref<hd::GameObject> annigilationPS;
    hd::Ref<hd::GameObject> multipliingPS;
    hd::Ref<hd::ParticleEmitter> firePSM;
    hd::Ref<hd::ParticleEmitter> corrosivePSM;
    hd::Ref<hd::ParticleEmitter> multipliingPSM;
    hd::Ref<hd::ParticleEmitter> annihilationPSM;
    bool bossHP = false;
    hd::Ref<hd::GameObject> bossDeath;
    bool died = false;
    hd::Ref<hd::Image> bar;
    float maxhp = 0;
    hd::Ref<hd::Text> textHP;
    hd::Ref<hd::GameObject> bossBarObj;

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(hd::Collider& other) override;
    void OnDestroy() override;

    void TakeDamage(float damage);
    void Arson(float time, float damage);
    void MakeCorrosive(float time, float damage);
    void MakeAnnihilation(float time, float damage);
    void Destabilize(float time, float dR);

    static void Describe(hd::ClassBuilder<HPEnemy>& b);

private:
    void CheckBossHPReward(int lvl);
    void Death();
    static void Disarm(hd::GameObject& part);
};

}  // namespace game
