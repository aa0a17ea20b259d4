#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Damage record of a projectile: what it does to what it touches, by side and tag.
class BulletInfo : public hd::Component {
public:
    float damage = 0;
    bool isPlayer = false;
    bool penetrate = false;
    bool immuneToShield = false;
    float time = 0;
    float fire = 0;
    float corrosive = 0;
    float annihilation = 0;
    float dR = 0;
    float cryoSlowing = 0;
    float hyperForcing = 0;
    float multiplierPP = 0;
    bool safety = true;
    bool currentSafety = false;

    void OnStart() override;
    void OnTriggerEnter(hd::Collider& other) override;

    static void Describe(hd::ClassBuilder<BulletInfo>& b);

private:
    void HitEnemy(hd::GameObject& target);
    void HitShip(hd::GameObject& target);
};

}  // namespace game
