/*
 * Schedules the projectile's removal at the start, then moves it along its own up axis each
 * physics tick. The target is looked up at the start and per frame, while the steering that uses
 * it runs in the tick.
 */
#include "weapons/bulletScript.h"

#include "core/Orientation.h"
#include "engine/scene/World.h"

namespace game {

void bulletScript::Describe(hd::ClassBuilder<bulletScript>& b) {
    b.Field("speed", &bulletScript::speed)
        .Field("lifetime", &bulletScript::lifetime)
        .Field("homing", &bulletScript::homing)
        .Field("targetTag", &bulletScript::targetTag)
        .Field("speedRotation", &bulletScript::speedRotation);
}

void bulletScript::OnStart() {
    Destroy(&Owner(), lifetime);
    if (homing)
        if (hd::GameObject* found = FindWithTag(targetTag)) target = found;
}

void bulletScript::OnFrame() {
    // A homing shot without a target keeps looking and flies straight until one turns up.
    if (homing && target == nullptr)
        if (hd::GameObject* found = FindWithTag(targetTag)) target = found;
}

void bulletScript::OnPhysics() {
    // Turn and step are per tick, not per second: the fixed step sets the projectile's pace.
    if (target) {
        // Only x and y of the result are used, which keeps the turn in the plane.
        hd::Vec3 up = hd::RotateTowards(Tf().Up(), target->transform.Position() - Position(), speedRotation);
        Tf().SetUp({up.x, up.y, 0});
    }
    Tf().TranslateLocal({0, speed, 0});
}

}  // namespace game
