/*
 * Holds the settings and running state of an accelerating, optionally homing projectile;
 * startSpeed and invokeHoming are both, as they change in flight.
 */
#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class BulletInfo;

// Projectile mover with changing speed and delayed homing; bursts into further spawns when destroyed.
class AccelerateBullet : public hd::Component {
public:
    float stepAccelerate = 0;
    float lifetime = 0;
    bool immortality = false;
    // 1 spawns once, 2 an even fan, 3 a random spread; other values spawn nothing.
    int typeOfExplosive = 1;
    float startSpeed = 0;
    // Selects which limit is checked; the sign of stepAccelerate still decides the direction of
    // change.
    bool positiveAcceleration = true;
    float maxSpeed = 0;
    hd::Ref<hd::GameObject> explosionOrBullets;
    int countShots = 0;
    float angleStep = 0;
    float startAngle = 0;
    bool homing = false;
    std::string targetTag;
    float invokeHoming = 0;
    float speedRotation = 0;
    hd::Ref<hd::GameObject> target;
    hd::Ref<BulletInfo> _infoScript;
    hd::Ref<hd::GameObject> secondBullet;
    hd::Vec3 rotating;

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    static void Describe(hd::ClassBuilder<AccelerateBullet>& b);
};

}  // namespace game
