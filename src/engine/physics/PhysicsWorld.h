#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Math.h"
#include "engine/scene/Object.h"

namespace hd {

class World;
class GameObject;
class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point;
    float distance = 0;  // from the ray's origin
    Vec2 normal;         // surface normal at the hit point
};

// Trigger physics of one world: every enabled collider of an active object, grouped by layer;
// only pairs of layers that collide (project collision matrix) are tested. The world calls
// Step() after every physics tick's OnPhysics and ForgetObject() for every object of a destroy
// flush, before it is deleted. See docs/engine-physics.md for what a behaviour may rely on.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Detection: refreshes every world shape, finds this tick's overlapping pairs and sends
    // OnTriggerEnter / Stay / Exit to the components of both objects of each pair.
    void Step();
    // The object is being destroyed: its pairs are dropped without exit calls on either side.
    void ForgetObject(GameObject& obj);
    // Room for this many colliders at once (a scene's limit), made now instead of in play.
    void Reserve(size_t colliders);
    // A tap at a world point: OnTap on the components of the collider under it (the one created
    // last when several overlap). Returns whether one was hit.
    bool TapAt(Vec2 worldPoint);

    // Nearest collider of a layer in layerMask along the segment origin + direction * [0, length].
    // Shapes the origin lies inside are not hit. Shapes are taken where their objects are now.
    bool Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, RaycastHit* hit);
    // The collider of a layer in layerMask containing p, the one created last when several do.
    Collider* OverlapPoint(Vec2 p, uint32_t layerMask = ~0u);
    // The same answers found by testing every collider: what the grid behind the two above is
    // checked and measured against.
    bool RaycastLinear(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, RaycastHit* hit);
    Collider* OverlapPointLinear(Vec2 p, uint32_t layerMask = ~0u);
    // Bit of the named layer for layer masks; 0 for an unknown name.
    uint32_t LayerMask(const std::string& layerName) const;

    // Called by Collider when it is enabled on an active object / disabled or deactivated.
    // A silent removal (destroyed object) drops its pairs without exit calls.
    void Register(Collider& c);
    void Unregister(Collider& c, bool silent = false);
    // Changes the queries must see: a watched transform's first change in its channel's epoch
    // (Transform), a watched object's layer (GameObject::SetLayer), a collider's shape.
    void NoteMoved(GameObject& obj, int channel);
    void LayerChanged(GameObject& obj);
    void ShapeChanged(Collider& c);
    // A component was added to a watched object: who hears triggers there may have changed.
    void ComponentAdded(GameObject& obj);

    // Overlapping pairs found by the last Step().
    size_t PairCount() const;
    size_t ColliderCount() const;

    struct State;

private:
    void Watch(Collider& c);
    void Dispatch();
    // Which of an object's first `of` components hear triggers (bit i for component i).
    struct Hearing {
        uint64_t bits = ~uint64_t{0};
        uint32_t of = 0;
    };
    Hearing Heard(GameObject& obj, Collider& c, uint64_t hearing, uint32_t heard);
    // Nobody on obj hears triggers, as of now.
    static bool Quiet(const GameObject& obj, const Hearing& h);
    // `mine` is me's object while validAt holds.
    void Deliver(int kind, const Handle& self, const Handle& other, Collider* me, Collider* them,
                 GameObject& mine, Hearing hearing, uint64_t validAt);
    Collider* Resolve(const Handle& h) const;

    World& world_;
    std::unique_ptr<State> s_;
};

}  // namespace hd
