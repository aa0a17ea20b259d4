#pragma once
#include <vector>

#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// One vertex of a trail as drawn: oldest first, the object's current position last.
struct TrailVertex {
    Vec3 position;  // world space
    float age = 0;  // seconds of game time since the object passed here
    float width = 0;
    Rgba color;
};

// The path the object has travelled over the last 'time' seconds of game time. Positions are
// recorded in the frame tick, so a trail freezes with the time scale at 0. Colour and width go
// from 'color' and 'width' at the object to color * endColor and width * widthOverLife at the
// oldest end.
class TrailRenderer : public Component {
public:
    static constexpr int kDrawKind = 4;  // see ClassInfo::drawKind
    float time = 1.0f;  // seconds of history; 0 or below shows nothing (the game shortens it at run time)
    float width = 0.2f;
    Rgba color{1, 1, 1, 1};
    Rgba endColor{1, 1, 1, 0};  // multiplies 'color' at the oldest end; the default fades out
    float widthOverLife = 1.0f;
    float minVertexDistance = 0.1f;  // a new vertex once the object has moved this far
    int order = 0;
    bool additive = false;

    void Clear() { points_.clear(); }

    // Vertices to draw: the recorded points plus the object's current position.
    int VertexCount() const;
    TrailVertex VertexAt(int i) const;
    template <class F>
    void ForEachVertex(F&& f) const {
        for (int i = 0, n = VertexCount(); i < n; ++i) f(VertexAt(i));
    }

    void OnEnable() override;
    void OnFrame() override;

    static void Describe(ClassBuilder<TrailRenderer>& b);

private:
    struct Point {
        Vec3 position;
        double stamp;
    };
    bool HasHead() const;
    TrailVertex Make(Vec3 position, float age) const;

    PooledVector<Point> points_;  // oldest first; runtime state, never copied; pooled: trails come and go
    double clock_ = 0;
};

}  // namespace hd
