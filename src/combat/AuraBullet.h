#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class AccelerateBullet;

// Slowing field for projectiles: slows them on entry and gives the speed back on exit.
class AuraBullet : public hd::Component {
public:
    float slowing = 0;
    bool isPlayer = false;
    bool all = false;

    void OnTriggerEnter(hd::Collider& other) override;
    void OnTriggerExit(hd::Collider& other) override;

    static void Describe(hd::ClassBuilder<AuraBullet>& b);

private:
    // The projectile's mover when this field acts on it; null otherwise.
    AccelerateBullet* Affected(hd::Collider& other) const;
};

}  // namespace game
