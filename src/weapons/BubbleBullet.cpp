/*
 * Moves a bubble along its own up axis in two phases: a slowing drift until pingTime runs out,
 * then flight at a constant speed toward a heading taken from the target. OnStart schedules the
 * removal of the owner, so one lifetime covers both phases.
 */
#include "weapons/BubbleBullet.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace game {

void BubbleBullet::Describe(hd::ClassBuilder<BubbleBullet>& b) {
    b.Field("speed", &BubbleBullet::speed)
        .Field("lifetime", &BubbleBullet::lifetime)
        .Field("pingTime", &BubbleBullet::pingTime)
        .Field("startSpeed", &BubbleBullet::startSpeed)
        .Field("slowingStep", &BubbleBullet::slowingStep)
        .Field("targetTag", &BubbleBullet::targetTag);
}

void BubbleBullet::OnStart() {
    Destroy(&Owner(), lifetime);
}

void BubbleBullet::OnFrame() {
    const float dt = Time().delta;
    pingTime -= dt;
    if (pingTime > 0) {
        // The floor of 0 keeps a slowed bubble from drifting backward: startSpeed 2 with
        // slowingStep 4 stands still after half a second.
        startSpeed = std::max(startSpeed - slowingStep * dt, 0.0f);
        Tf().TranslateLocal({0, startSpeed * dt, 0});
        return;
    }
    // The heading is chosen once; until a target turns up the bubble keeps its own.
    if (direction == hd::Vec3{})
        if (hd::GameObject* found = FindWithTag(targetTag)) {
            // A zero vector marks "not locked yet", so once this is nonzero the search is not
            // repeated.
            direction = found->transform.Position() - Position();
            Tf().SetUp(direction);
        }
    Tf().TranslateLocal({0, speed * dt, 0});
}

}  // namespace game
