/*
 * Declares the component that keeps the player ship's hit points together with the state of its
 * timed effects. Damage and effects enter through four public calls, and the three effect calls
 * take a time along with a strength. The start and frame hooks are overridden here, and the fields
 * they share are public.
 */
#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Component.h"

namespace hd {
class Animator;
class Image;
class ParticleEmitter;
class Text;
}  // namespace hd

namespace game {

// Armour of the player ship: hits, burning, corrosion, destabilisation, berserk mode and death.
class HPShip : public hd::Component {
public:
    int hitPoints = 0;
    hd::PooledVector<int> hpUpgrades;
    int hpBoost = 0;
    float onFire = 0;
    int fireDamage = 0;
    float corrosion = 0;
    int corrosionDamage = 0;
    float instability = 0;
    float damageReduction = 0;
    float timerTickFire = 0;
    float timerTickCorrosion = 0;
    float normalDR = 0;
    bool berserk = false;
    hd::Ref<hd::Image> bar;
    float maxhp = 0;
    hd::Ref<hd::Text> textHP;
    bool chance = true;
    hd::Ref<hd::GameObject> firePS;
    hd::Ref<hd::GameObject> corrosivePS;
    hd::Ref<hd::GameObject> multipliingPS;
    hd::Ref<hd::ParticleEmitter> firePSM;
    hd::Ref<hd::ParticleEmitter> corrosivePSM;
    hd::Ref<hd::ParticleEmitter> multipliingPSM;
    bool died = false;
    int shipType = 0;
    hd::Ref<hd::Animator> _damageAnim;
    float canAnim = 0;

    void OnStart() override;
    void OnFrame() override;

    void TakeDamage(int damage);
    void Arson(float time, int damage);
    void MakeCorrosive(float time, int damage);
    void Destabilize(float time, float dR);

    static void Describe(hd::ClassBuilder<HPShip>& b);

private:
    // No real match at first: hitPoints starts at 0, so -1 differs from it.
    int shownHitPoints_ = -1;  // what the armour label shows; formatted again only on a change
    // An untyped address can be compared but not dereferenced, and it keeps nothing alive.
    const void* shownOn_ = nullptr;
    bool shownRussian_ = false;
    void SetMaxHP();
    void Death();
};

}  // namespace game
