#pragma once
#include <vector>

#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Component.h"

namespace hd {

// A polyline through points given in the object's local space: the line moves, turns and
// scales with its object. The width is in world units and does not scale.
class LineRenderer : public Component {
public:
    static constexpr int kDrawKind = 3;  // see ClassInfo::drawKind
    PooledVector<Vec3> points;           // pooled: lines (lasers) are spawned in play
    float width = 0.1f;
    Rgba color{1, 1, 1, 1};
    int order = 0;
    bool additive = false;

    int PointCount() const { return static_cast<int>(points.size()); }
    // Sets point i, growing the list when i is past its end; a negative index is ignored.
    void SetPoint(int i, Vec3 local);
    // Point i in world space; the origin of the object for an index out of range.
    Vec3 WorldPoint(int i) const;
    // All points in world space; 'out' is reused, so a warm caller does not allocate.
    void WorldPoints(std::vector<Vec3>& out) const;

    static void Describe(ClassBuilder<LineRenderer>& b);
};

}  // namespace hd
