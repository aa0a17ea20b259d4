/*
 * Flies a projectile along its own up axis, changes its speed, turns it towards a tagged target
 * after a delay and spawns a burst when it is destroyed. Each frame updates the speed and heading
 * before the move, so the move already uses both. OnDestroy depends on the BulletInfo that OnStart
 * looked up; without one there is no burst.
 */
#include "weapons/AccelerateBullet.h"

#include "combat/BulletInfo.h"
#include "core/Orientation.h"
#include "engine/scene/World.h"
#include "state/GameProcesses.h"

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

void AccelerateBullet::OnStart() {
    _infoScript = Owner().GetComponent<BulletInfo>();
    // immortality only drops the timed end; destruction from elsewhere still reaches OnDestroy.
    if (!immortality) Destroy(&Owner(), lifetime);
    if (homing)
        if (hd::GameObject* found = FindWithTag(targetTag)) target = found;
}

// The speed may pass its limit by part of one step: at 9.9 with limit 10, step 20 and a 0.02 s
// frame it becomes 10.3 and then stays there.
void AccelerateBullet::OnFrame() {
    const float dt = Time().delta;
    if (homing && target == nullptr)
        if (hd::GameObject* found = FindWithTag(targetTag)) target = found;

    // Runs down even with no target, so one found late is followed at once.
    invokeHoming -= dt;

    // The bound is tested before the step and the result is left unclamped.
    if (stepAccelerate != 0 && ((positiveAcceleration && startSpeed < maxSpeed) ||
                                (!positiveAcceleration && startSpeed > -maxSpeed)))
        startSpeed += stepAccelerate * dt;

    if (target && invokeHoming < 0) {
        // The turn is limited per frame, which gives a curve instead of a snap to the target.
        rotating =
            hd::RotateTowards(Tf().Up(), target->transform.Position() - Position(), speedRotation * dt);
        Tf().SetUp({rotating.x, rotating.y, 0});
    }
    Tf().TranslateLocal({0, startSpeed * dt, 0});
}

void AccelerateBullet::OnDestroy() {
    // A safe hit, or a scene being left, ends the projectile without its burst.
    if (!_infoScript || _infoScript->currentSafety) return;
    if (!GameProcesses::instance || !GameProcesses::instance->canInstantiate) return;

    const hd::Vec3 at = Position();
    const float h = Tf().Rotation();
    switch (typeOfExplosive) {
        case 1:
            // A single spawn at angle 0, whatever the heading.
            secondBullet = Spawn(explosionOrBullets, at, 0);
            break;
        case 2:
            // An even fan: three shots with startAngle -10 and angleStep 10 leave at h - 10, h and
            // h + 10.
            for (int k = 0; k < countShots; ++k)
                secondBullet =
                    Spawn(explosionOrBullets, at, h + startAngle + static_cast<float>(k) * angleStep);
            break;
        case 3:
            // Each shot draws its own angle within angleStep either side of the heading, so the
            // spacing is uneven.
            for (int k = 0; k < countShots; ++k)
                secondBullet = Spawn(explosionOrBullets, at, RandomFloat(h - angleStep, h + angleStep));
            break;
        default:
            break;
    }
}

}  // namespace game
