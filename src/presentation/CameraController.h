#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Level camera: trails the ship with damping, a little ahead of it, inside a rectangle of limits.
class CameraController : public hd::Component {
public:
    float dumping = 0;
    hd::Ref<hd::GameObject> player;
    float leftLimit = 0;
    float rightLimit = 0;
    float bottomLimit = 0;
    float upperLimit = 0;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<CameraController>& b);

private:
    void FindPlayer();
};

}  // namespace game
