#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Component.h"

namespace hd {
class SpriteRenderer;
}  // namespace hd

namespace game {

class TowerLaser;

// The enhancer the ship carries: one of eight one-off weapons, fired from its slow-motion button.
class Enhancers : public hd::Component {
public:
    int type = 0;
    hd::Ref<hd::GameObject> stormBullet;
    hd::Ref<hd::GameObject> sphericLightning;
    hd::Ref<hd::GameObject> endothermicRocket;
    hd::Ref<hd::GameObject> corrosiveMine;
    hd::Ref<hd::GameObject> protoneDetonation;
    hd::Ref<hd::GameObject> shield;
    hd::Ref<hd::GameObject> cloneBullet;
    hd::Ref<hd::GameObject> animatedStorm;
    hd::PooledVector<hd::Name> sprites;  // pooled, as the buttons: an enhancer comes with each pickup
    float firerate = 0;
    float timerFirerate = 0;
    int series = 0;
    hd::Ref<TowerLaser> _laserscript;
    bool right = false;
    hd::PooledVector<hd::Ref<hd::GameObject>> buttons;
    hd::Ref<hd::GameObject> currentBtn;
    hd::Ref<hd::SpriteRenderer> currentSprite;
    hd::Ref<hd::GameObject> camTransform;
    float timeLive = 0;
    bool firing = false;

    void OnStart() override;
    void OnFrame() override;
    void Use();
    void Death();
    void DisableLaser();

    static void Describe(hd::ClassBuilder<Enhancers>& b);

private:
    void Shoot();
    void ScheduleDeath();
    bool deathScheduled_ = false;
};

}  // namespace game
