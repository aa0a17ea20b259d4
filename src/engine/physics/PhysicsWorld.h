#pragma once

#include "core/Math.h"

namespace hd {

class World;
class GameObject;

// Trigger physics of one world. The world calls Step() after every physics tick's OnPhysics
// and ForgetObject() for every object of a destroy flush, before it is deleted.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world) : world_(world) {}
    ~PhysicsWorld();
    void Step();
    void ForgetObject(GameObject& obj);
    // A tap at a world point: OnTap on the components of the collider under it. Returns whether
    // one was hit.
    bool TapAt(Vec2 worldPoint);

private:
    World& world_;
};

}  // namespace hd
