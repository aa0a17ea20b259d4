#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class AIMoveStepsDown;

// Second mover: follows the ship at an offset or orbits a point, at its AIMoveStepsDown's speed.
class DifficultMoving : public hd::Component {
public:
    int typeMove = 0;
    hd::Ref<AIMoveStepsDown> _commonMoving;
    bool noLerp = false;
    hd::Ref<hd::GameObject> mainTransform;
    hd::Vec3 offset;
    float offsetDistance = 0;
    float setSpeedRotation = 0;
    float speedRotation = 0;
    float timeRotate = 0;
    float timerRotation = 0;
    float speed = 0;
    bool move = false;
    bool rotate = false;
    hd::Vec3 movePoint;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<DifficultMoving>& b);

private:
    void AddRandomPoint();
};

}  // namespace game
