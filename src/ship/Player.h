#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class ParticleEmitter;
}  // namespace hd

namespace game {

class TargetController;

// Keeps the ship on its target point; carries cryo slowing, hyper-oxide and the slow-motion trail.
class Player : public hd::Component {
public:
    hd::Ref<hd::GameObject> target;
    float cryonic = 0;
    float slowing = 0;
    float hyperoxide = 0;
    float forcing = 0;
    hd::Ref<TargetController> _targetController;
    hd::Ref<hd::GameObject> slowingPS;
    hd::Ref<hd::GameObject> hyperOxidePS;
    hd::Ref<hd::ParticleEmitter> slowingPSM;
    hd::Ref<hd::ParticleEmitter> timeTrail;
    bool nowTrail = true;
    float helpTrail = 0;

    void OnStart() override;
    void OnFrame() override;

    void Cryonize(float time, float reductionSpeed);
    void HyperOxide(float time, float force);
    void ControlTrail(bool isEnable);
    void DestroyTrail();

    static void Describe(hd::ClassBuilder<Player>& b);
};

}  // namespace game
