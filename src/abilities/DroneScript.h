#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Keeps a drone near its target, easing toward it once it has fallen behind.
class DroneScript : public hd::Component {
public:
    float minLength = 0;
    hd::Ref<hd::GameObject> target;
    float speed = 0;
    hd::Vec3 offset;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<DroneScript>& b);
};

}  // namespace game
