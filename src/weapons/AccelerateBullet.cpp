#include "weapons/AccelerateBullet.h"

namespace game {

void AccelerateBullet::Describe(hd::ClassBuilder<AccelerateBullet>& b) {
    b.Field("stepAccelerate", &AccelerateBullet::stepAccelerate)
        .Field("lifetime", &AccelerateBullet::lifetime)
        .Field("immortality", &AccelerateBullet::immortality)
        .Field("typeOfExplosive", &AccelerateBullet::typeOfExplosive)
        .Field("startSpeed", &AccelerateBullet::startSpeed)
        .Field("positiveAcceleration", &AccelerateBullet::positiveAcceleration)
        .Field("maxSpeed", &AccelerateBullet::maxSpeed)
        .Field("explosionOrBullets", &AccelerateBullet::explosionOrBullets)
        .Field("countShots", &AccelerateBullet::countShots)
        .Field("angleStep", &AccelerateBullet::angleStep)
        .Field("startAngle", &AccelerateBullet::startAngle)
        .Field("homing", &AccelerateBullet::homing)
        .Field("targetTag", &AccelerateBullet::targetTag)
        .Field("invokeHoming", &AccelerateBullet::invokeHoming)
        .Field("speedRotation", &AccelerateBullet::speedRotation);
}

void AccelerateBullet::OnStart() {}
void AccelerateBullet::OnFrame() {}
void AccelerateBullet::OnDestroy() {}

}  // namespace game
