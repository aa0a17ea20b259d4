#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Damaging area: keeps status effects on the other side inside it and deals damage on a tick.
class AuraDamage : public hd::Component {
public:
    float tick = 0.1f;
    float timer = 0;
    bool isPlayer = false;
    float time = 0;
    float damage = 0;
    float fire = 0;
    float corrosive = 0;
    float annihilation = 0;
    float dR = 0;
    float cryoSlowing = 0;
    float hyperForcing = 0;
    float multiplierPP = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerStay(hd::Collider& other) override;

    static void Describe(hd::ClassBuilder<AuraDamage>& b);
};

}  // namespace game
