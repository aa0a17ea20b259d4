/*
 * Declares the settings and running state of an enemy mover, with Cryonize as the outside entry
 * for slowing it for a time. Its speed has a second reader: a DifficultMoving on the same object
 * copies it every frame.
 */
#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class ParticleEmitter;
}  // namespace hd

namespace game {

// General enemy mover: eight movement types, facing, slow-motion immunity and cryo slowing.
class AIMoveStepsDown : public hd::Component {
public:
    int typeMove = 0;
    hd::Vec3 movePoint;
    bool immuneTimeStop = false;
    std::string targetTag = "Player";
    bool trueTarget = false;
    // Changing this also alters how fast a DifficultMoving on this object travels and orbits,
    // since both of its rates are derived from this value.
    float speed = 0;
    float pauseDuration = 0;
    bool rotateDirection = false;
    bool rotateToPlayer = false;
    float rotationSpeed = 0;
    float stepPosY = 0;
    float stepCoordX = 2.2f;
    float borderUp = 0;
    float borderDown = 0;
    float minDistanceToPlayer = 0;
    float maxDistanceToPlayer = 0;
    hd::Vec3 pointOne;
    float pauseMove = 0;
    hd::Ref<hd::GameObject> player;
    float cryonic = 0;
    float slowing = 0;
    bool immuniteSlowing = false;
    hd::Ref<hd::GameObject> slowingPS;
    hd::Ref<hd::ParticleEmitter> slowingPSM;

    void OnStart() override;
    void OnFrame() override;

    void Cryonize(float time, float reductionSpeed);

    static void Describe(hd::ClassBuilder<AIMoveStepsDown>& b);

private:
    void FindPlayer();
    void AddPointDownVertical();
    void AddPointDownHorizontal();
    void AddPointRandom();
    void AddPointHorizontal();
};

}  // namespace game
