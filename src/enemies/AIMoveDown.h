#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Simple drifter: a constant velocity drawn at start, with optional spinning.
class AIMoveDown : public hd::Component {
public:
    float minSpeed = 0;
    float maxSpeed = 0;
    float speed = 0;
    hd::Vec3 direction;
    bool randomDirection = false;
    bool randomStartRotate = false;
    bool endlessRotate = false;
    float speedRotate = 0;
    bool turnToDirection = false;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<AIMoveDown>& b);
};

}  // namespace game
