#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Parallax layer: repeats a share of the camera movement.
class CameraObjects : public hd::Component {
public:
    hd::Ref<hd::GameObject> cameraTransform;
    float paralaxSpeed = 0;
    float lastCameraX = 0;
    float lastCameraY = 0;

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<CameraObjects>& b);
};

}  // namespace game
