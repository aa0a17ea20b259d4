/*
 * Detaches the drone from its parent at start, then eases it toward its target plus offset.
 */
#include "abilities/DroneScript.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace game {

void DroneScript::Describe(hd::ClassBuilder<DroneScript>& b) {
    b.Field("minLength", &DroneScript::minLength)
        .Field("target", &DroneScript::target)
        .Field("speed", &DroneScript::speed)
        .Field("offset", &DroneScript::offset);
}

void DroneScript::OnStart() {
    Tf().SetParent(nullptr, true);
}

void DroneScript::OnFrame() {
    if (!target) return;
    const hd::Vec3 at = target->transform.Position();
    const hd::Vec3 me = Position();
    // Measured to the target itself, not to the offset goal.
    if (hd::Distance(at, me) <= minLength) return;
    const hd::Vec3 goal{at.x + offset.x, at.y + offset.y, me.z};
    // Speed 3 and a 0.02 s frame cover 6% of the gap; the clamp keeps long frames from
    // overshooting.
    const float t = std::clamp(speed * Time().delta, 0.0f, 1.0f);
    SetPosition(me + (goal - me) * t);
}

}  // namespace game
