#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Projectile mover at constant speed per physics tick, optionally homing.
class bulletScript : public hd::Component {
public:
    float speed = 0;
    float lifetime = 0;
    bool homing = false;
    std::string targetTag;
    float speedRotation = 0;
    hd::Ref<hd::GameObject> target;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    static void Describe(hd::ClassBuilder<bulletScript>& b);
};

}  // namespace game
