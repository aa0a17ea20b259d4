/*
 * Computes world placement by walking the parent chain, with nothing cached: a point passes
 * through scale, rotation about z and offset at each level, and the inverse runs from the root
 * down. World setters turn their value into a local one and end in the local setters, whose
 * Changed call reports to the physics world. SetParent relinks the child lists, has the new
 * parents watched where needed, and then restores the world values.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "core/Orientation.h"
#include "core/Trig.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace hd {

namespace {
// Point of a child's local space expressed in its parent's space.
Vec3 LocalToParent(const Transform& t, Vec3 p) {
    // Scale, then rotation, then offset: (1, 0) with scale 2, rotation 90 and position (5, 0)
    // becomes (2, 0), (0, 2) and at last (5, 2).
    const Vec3& ls = t.LocalScale();
    const Vec3& lp = t.LocalPosition();
    Vec3 s{p.x * ls.x, p.y * ls.y, p.z * ls.z};
    float r = t.LocalRotation() * kDeg2Rad;
    float c, sn;
    hd::SinCos(r, sn, c);
    return {lp.x + s.x * c - s.y * sn, lp.y + s.x * sn + s.y * c, lp.z + s.z};
}
// Undoes LocalToParent in reverse order: (5, 2) from the same example goes back through (0, 2) and
// (2, 0) to (1, 0). An axis of zero scale has no inverse and gives 0.
Vec3 ParentToLocal(const Transform& t, Vec3 p) {
    Vec3 d = p - t.LocalPosition();
    float r = -t.LocalRotation() * kDeg2Rad;
    float c, sn;
    hd::SinCos(r, sn, c);
    Vec3 q{d.x * c - d.y * sn, d.x * sn + d.y * c, d.z};
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    const Vec3& ls = t.LocalScale();
    return {div(q.x, ls.x), div(q.y, ls.y), div(q.z, ls.z)};
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_ ? &t->parent_->transform : nullptr)
        p = LocalToParent(*t, p);
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Walk root -> this.
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = this; t && n < 64; t = t->parent_ ? &t->parent_->transform : nullptr)
        chain[n++] = t;
    Vec3 p = world;
    for (int i = n - 1; i >= 0; --i) p = ParentToLocal(*chain[i], p);
    return p;
}

Vec3 Transform::Position() const {
    return parent_ ? parent_->transform.TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->transform.InverseTransformPoint(world) : world);
}

float Transform::Rotation() const {
    float r = localRotation;
    for (GameObject* p = parent_; p; p = p->transform.parent_) r += p->transform.localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    // Rotations add up along the chain, so a world angle of 90 under a parent turned by 30 is
    // stored as 60.
    SetLocalRotation(worldDegrees - (parent_ ? parent_->transform.Rotation() : 0.0f));
}

Vec3 Transform::LossyScale() const {
    Vec3 s = localScale;
    for (GameObject* p = parent_; p; p = p->transform.parent_) {
        s.x *= p->transform.localScale.x;
        s.y *= p->transform.localScale.y;
        s.z *= p->transform.localScale.z;
    }
    return s;
}

Vec3 Transform::Up() const {
    return UpFromRotation(Rotation());
}
Vec3 Transform::Right() const {
    return RightFromRotation(Rotation());
}

void Transform::SetUp(Vec3 v) {
    if (v.x * v.x + v.y * v.y < 1e-20f) return;
    SetRotation(RotationForUp(v));
}

void Transform::TranslateLocal(Vec3 d) {
    float r = Rotation() * kDeg2Rad;
    float c, s;
    hd::SinCos(r, s, c);
    const Vec3 step{d.x * c - d.y * s, d.x * s + d.y * c, d.z};
    // Most projectiles fly at the root, where world and local positions are one.
    if (!parent_)
        SetLocalPosition(localPosition + step);
    else
        Translate(step);
}

void Transform::RotateAround(Vec3 pivot, float degrees) {
    SetPosition(OrbitPoint(Position(), pivot, degrees));
    Rotate(degrees);
}

Vec3 Transform::TransformDirection(Vec3 local) const {
    float r = Rotation() * kDeg2Rad;
    float c, s;
    hd::SinCos(r, s, c);
    return {local.x * c - local.y * s, local.x * s + local.y * c, local.z};
}

Vec3 Transform::InverseTransformDirection(Vec3 world) const {
    float r = -Rotation() * kDeg2Rad;
    float c, s;
    hd::SinCos(r, s, c);
    return {world.x * c - world.y * s, world.x * s + world.y * c, world.z};
}

void Transform::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Refuse cycles.
    for (GameObject* p = parent; p; p = p->transform.parent_)
        if (p == owner_) return;
    // Read before relinking, since all three come through the old parent chain.
    Vec3 wp = Position();
    float wr = Rotation();
    Vec3 ws = LossyScale();
    if (parent_) {
        auto& ch = parent_->transform.children_;
        ch.erase(std::remove(ch.begin(), ch.end(), owner_), ch.end());
    }
    // Asked while parent_ is still the old one: leaving a template's tree changes it as much as
    // joining one.
    if (owner_->HasWorld() &&
        (owner_->isTemplate_ || (parent_ && parent_->isTemplate_) || (parent && parent->isTemplate_)))
        owner_->GetWorld().OnTemplateTreeChanged();
    parent_ = parent;
    if (parent_) parent_->transform.children_.push_back(owner_);
    // Colliders on or below this object now move with the new parents too.
    if (channel_ != TransformNotes::kUnwatched)
        for (GameObject* p = parent_; p; p = p->transform.parent_) p->transform.WatchAsParent();
    // The local values are the same, but the world place may not be; without keepWorld no setter
    // runs that would report it.
    Changed();
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->transform.LossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // World scale 6 under a parent scale of 3 is stored as 2; a parent scale of 0 leaves the 6
        // as it is.
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    owner_->OnParentChanged();
}

void Transform::Report() {
    // Noting the epoch keeps Changed quiet until the channel's reports are taken and its epoch
    // moves on.
    noted_ = TransformNotes::epoch[channel_];
    if (owner_ && owner_->InScene()) owner_->GetWorld().Physics().NoteMoved(*owner_, channel_);
}

void Transform::Watch(uint8_t channel) {
    if (channel_ == channel) return;
    channel_ = channel;
    // A report made on the former channel does not count for the new one, so the next change is
    // reported.
    noted_ = TransformNotes::kNever;
}

}  // namespace hd
