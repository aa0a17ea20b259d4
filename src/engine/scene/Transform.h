#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "engine/scene/BlockPool.h"

namespace hd {

class GameObject;

// Change reports for whoever keeps world shapes between steps (the physics world's query grid).
// A watched transform (one with a collider on it or below it) belongs to a channel and reports
// its first change after each time its channel's reports were taken; taking them moves the
// channel's epoch on. Per thread, like the worlds that use them.
struct TransformNotes {
    static constexpr int kChannels = 34;
    static constexpr uint8_t kParents = 32;  // transforms with watched ones below them
    static constexpr uint8_t kIgnored = 33;  // watched, but nobody takes the reports
    static constexpr uint8_t kUnwatched = 0xFF;
    static constexpr uint64_t kNever = ~uint64_t{0};  // reported in no epoch yet
    static inline constinit thread_local uint64_t epoch[kChannels] = {};
    static void Advance(int channel) { ++epoch[channel]; }
};

// Position, rotation about z (degrees) and scale relative to the parent. World values are
// computed through the parent chain on demand; the local values change only through the setters,
// so the physics world hears of every change.
class Transform {
public:
    // Pooled: objects spawned under a parent in play (a turret's beam, a boss's parts) grow its list.
    using ChildList = PooledVector<GameObject*>;

    const Vec3& LocalPosition() const { return localPosition; }
    float LocalRotation() const { return localRotation; }  // degrees about the screen normal
    const Vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 p) {
        localPosition = p;
        Changed();
    }
    void SetLocalRotation(float degrees) {
        localRotation = degrees;
        Changed();
    }
    void SetLocalScale(Vec3 s) {
        localScale = s;
        Changed();
    }

    GameObject& Owner() const { return *owner_; }
    GameObject* Parent() const { return parent_; }
    const ChildList& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject* Child(int i) const { return children_.at(static_cast<size_t>(i)); }

    // keepWorld: the object keeps its world position, rotation and scale.
    void SetParent(GameObject* parent, bool keepWorld = true);

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;  // world rotation, degrees
    void SetRotation(float worldDegrees);
    Vec3 LossyScale() const;

    Vec3 Up() const;     // world up axis, unit length
    Vec3 Right() const;  // world right axis
    Vec3 Down() const { return -Up(); }
    // Turns the object about z so its world up axis points along v (no change when v is zero).
    void SetUp(Vec3 v);
    void Rotate(float degrees) { SetLocalRotation(localRotation + degrees); }
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
    // Moves along the object's own axes (local +y is forward for projectiles).
    void TranslateLocal(Vec3 d);
    // Orbits 'pivot' by 'degrees'; the object's own rotation turns by the same angle.
    void RotateAround(Vec3 pivot, float degrees);

    Vec3 TransformPoint(Vec3 local) const;         // local space -> world
    Vec3 InverseTransformPoint(Vec3 world) const;  // world -> local space
    Vec3 TransformDirection(Vec3 local) const;     // rotation only
    Vec3 InverseTransformDirection(Vec3 world) const;

private:
    friend class GameObject;
    friend class World;
    friend class ObjectBuilder;
    friend class PhysicsWorld;
    // Friends write the fields directly only while building objects that are not in the scene yet.
    Vec3 localPosition{};
    float localRotation = 0;
    Vec3 localScale{1, 1, 1};
    uint32_t channel_ : 8 = TransformNotes::kUnwatched;
    uint32_t slot_ : 24 = kNoSlot;             // the physics world's slot of the object's one collider
    uint64_t noted_ = TransformNotes::kNever;  // epoch of the last report

    void Changed() {
        if (channel_ != TransformNotes::kUnwatched && noted_ != TransformNotes::epoch[channel_]) Report();
    }
    void Report();
    static constexpr uint32_t kNoSlot = (1u << 24) - 1;  // none, or several
    void Watch(uint8_t channel);
    void WatchAsParent() { Watch(TransformNotes::kParents); }
    GameObject* owner_ = nullptr;
    GameObject* parent_ = nullptr;
    ChildList children_;
};

}  // namespace hd
