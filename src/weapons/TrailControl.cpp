#include "weapons/TrailControl.h"

namespace game {

void TrailControl::Describe(hd::ClassBuilder<TrailControl>& b) {
    b.Field("timeDestroy", &TrailControl::timeDestroy).Field("offset", &TrailControl::offset);
}

void TrailControl::OnStart() {
    // Detached, the trail survives its projectile and can fade where it was left.
    hd::GameObject* parent = Tf().Parent();
    if (!parent) return;
    Tf().SetRotation(parent->transform.Rotation());
    parentThis = parent;
    Tf().SetParent(nullptr, true);
}

void TrailControl::OnFrame() {
    if (parentThis) {
        SetPosition(parentThis->transform.TransformPoint(offset));
        return;
    }
    // Asked again every frame; the first request is the one that counts.
    Destroy(&Owner(), timeDestroy);
}

}  // namespace game
