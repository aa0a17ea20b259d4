/*
 * Takes speedSnap per second off the trail time of the owner's TrailRenderer, found in OnStart;
 * without one, OnFrame does nothing.
 */
#include "weapons/SnapParent.h"

#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"

namespace game {

void SnapParent::Describe(hd::ClassBuilder<SnapParent>& b) {
    b.Field("speedSnap", &SnapParent::speedSnap);
}

void SnapParent::OnStart() {
    tr = Owner().GetComponent<hd::TrailRenderer>();
}

void SnapParent::OnFrame() {
    if (tr) tr->time -= speedSnap * Time().delta;
}

}  // namespace game
