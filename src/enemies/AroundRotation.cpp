/*
 * Turns an object around its parent's live position; the parent is taken once at start, so later
 * reparenting does not change the centre.
 */
#include "enemies/AroundRotation.h"

#include "engine/scene/World.h"

namespace game {

void AroundRotation::Describe(hd::ClassBuilder<AroundRotation>& b) {
    b.Field("speedROtation", &AroundRotation::speedROtation);
}

void AroundRotation::OnStart() {
    mainTransform = Tf().Parent();
}

void AroundRotation::OnFrame() {
    hd::GameObject* parent = mainTransform.Get();
    if (!parent) return;
    Tf().RotateAround(parent->transform.Position(), speedROtation * Time().delta);
}

}  // namespace game
