#pragma once
#include <vector>

#include "core/Math.h"
#include "engine/scene/BlockPool.h"

namespace hd {

class GameObject;

// Position, rotation about z (degrees) and scale relative to the parent. World values are
// computed through the parent chain on demand; nothing is cached, so direct writes to the
// local fields are always safe.
class Transform {
public:
    // Pooled: objects spawned under a parent in play (a turret's beam, a boss's parts) grow its list.
    using ChildList = PooledVector<GameObject*>;

    Vec3 localPosition{};
    float localRotation = 0;  // degrees about the screen normal
    Vec3 localScale{1, 1, 1};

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
    void Rotate(float degrees) { localRotation += degrees; }
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
    // Moves along the object's own axes (local +y is forward for projectiles).
    void TranslateLocal(Vec3 d);
    // Orbits 'pivot' by 'degrees'; the object's own rotation turns by the same angle.
    void RotateAround(Vec3 pivot, float degrees);

    Vec3 TransformPoint(Vec3 local) const;          // local space -> world
    Vec3 InverseTransformPoint(Vec3 world) const;   // world -> local space
    Vec3 TransformDirection(Vec3 local) const;      // rotation only
    Vec3 InverseTransformDirection(Vec3 world) const;

private:
    friend class GameObject;
    friend class World;
    friend class ObjectBuilder;
    friend class ObjectCopier;
    GameObject* owner_ = nullptr;
    GameObject* parent_ = nullptr;
    ChildList children_;
};

}  // namespace hd
