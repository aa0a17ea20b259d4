#pragma once
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"

namespace hd {

namespace physics {
constexpr int kMaxLayers = 32;      // layer masks are 32 bits
constexpr int kComponentBits = 12;  // order key: creation index, then place on the object

// Floor of a coordinate already divided by the cell size; far values are clamped.
inline int32_t CellOf(float v) {
    v = std::min(std::max(v, -1e9f), 1e9f);  // as std::clamp, NaN too, without its branches
    int32_t i = static_cast<int32_t>(v);
    return i - (v < static_cast<float>(i));
}
}  // namespace physics

enum class ProxyState : uint8_t { Free, Live, Exiting, Dead };
enum class ProxyShape : uint8_t { None, Circle, Polygon };

// A collider's slot in its physics world and its world shape as of the last refresh: what the
// trigger-pair finder and the query grid both read.
struct alignas(64) ColliderProxy {
    // Box and polygon in the collider's local frame with the lossy scale applied; rebuilt only
    // when the shape or the scale changes.
    struct PolyCache {
        b2PolygonShape shape;
        Collider::Kind kind = Collider::Kind::None;
        Vec2 scale, offset, box;
        std::vector<Vec2> points;
        bool valid = false;
    };

    // What making and sending the events reads, in one cache line.
    Collider* collider = nullptr;  // null once dead; never read unless Live or Exiting
    GameObject* owner = nullptr;   // the collider's object
    Handle handle;
    // Components of the object that hear triggers: bit i for component i, worked out over the
    // first `heard` components (components are only ever added, and the physics world is told).
    uint32_t heard = 0;
    uint64_t hearing = 0;

    // What a step reads to refresh the shape, in the next. The layer, transform and circle are
    // copies kept exact by the physics world (GameObject::SetLayer and the collider's setters
    // report every change), so a step reads no collider and no object to sort the shapes.
    alignas(64) ProxyState state = ProxyState::Free;
    ProxyShape kind = ProxyShape::None;  // as of the last refresh
    int layer = -1;
    const Transform* tf = nullptr;  // the object's
    Collider::Kind shape = Collider::Kind::None;
    float radius = 0;
    Vec2 offset;
    float rotation = std::numeric_limits<float>::quiet_NaN();  // degrees the cached q was made for
    b2Rot q;
    b2Transform xf;  // polygons

    // The world shape and what the step's lists take along with it, in one cache line (an
    // alignas on a list of declarators would give each of them a line of its own).
    alignas(64) float cx = 0;  // circles, world space; cy right after cx
    float cy = 0, r = 0;
    b2AABB aabb;
    uint32_t rank = 0;  // place in order among all proxies in use, renumbered when that changes
    bool quiet = true;  // nobody on the object hears triggers (`hearing` read here with the shape)
    uint64_t order = 0;
    std::unique_ptr<PolyCache> poly;

    // Takes the collider's shape, its object's layer and transform and who hears (at registration).
    void Adopt(Collider& c);
    void ShapeChanged() {
        shape = collider->ShapeKind();
        radius = collider->Circle();
        offset = collider->Offset();
    }
    // Brings `hearing` up to date with the object's components.
    void Listen();
    // The world shape from the collider and its object's transform now; false when it has none
    // that can be tested (no shape, a zero scale, not finite).
    bool Refresh();
    // Whether the refreshed shape contains p; its edge counts as inside.
    bool Contains(b2Vec2 p) const;
    // The ray against the refreshed shape; `ray` is the ray's bounds.
    bool CastAt(const b2RayCastInput& in, const b2AABB& ray, b2RayCastOutput* out) const;
    // Back to a free slot; the polygon cache stays for the slot's next collider.
    void Clear();
};

}  // namespace hd
