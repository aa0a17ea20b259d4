#pragma once
#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class HPShip;

// Shakes the camera it sits on when the ship loses a lot of armour at once, harder for a heavier
// hit. Put it after the camera's follower: it takes back its own offset before adding the next.
class CameraShake : public hd::Component {
public:
    int threshold = 8;         // armour lost in one frame that shakes
    float strength = 0.03f;    // world units per point of armour lost
    float maxStrength = 0.5f;  // world units
    float duration = 0.3f;     // seconds of real time

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<CameraShake>& b);

private:
    hd::Ref<HPShip> ship_;
    int last_ = 0;
    float left_ = 0;
    float amplitude_ = 0;
    float phase_ = 0;
    hd::Vec3 applied_;
};

}  // namespace game
