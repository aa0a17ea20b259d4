#pragma once
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

class LoadContext;

// A trigger shape on its object: one of circle, box or convex polygon, in the object's local
// space, moved by the object's world position, rotation and lossy scale. The layer is the
// object's layer. Data: "collider": {"circle": 0.45}, {"box": [1, 2], "offset": [0, 0.5]},
// {"polygon": [[0, 1], [-1, -1], [1, -1]]}.
class Collider final : public Component {
public:
    // A zero (or empty) value means "not this shape", so a template that extends a circle
    // collider turns it into a box with {"circle": 0, "box": [w, h]}. Changed through the
    // setters only, so the physics world's queries see the change at once.
    float Circle() const { return circle; }                       // radius
    Vec2 Box() const { return box; }                              // width, height
    const std::vector<Vec2>& Polygon() const { return polygon; }  // convex, 3 to 8 points
    Vec2 Offset() const { return offset; }  // shape centre in local space (before scale)
    void SetCircle(float radius);
    void SetBox(Vec2 size);
    void SetPolygon(std::vector<Vec2> points);
    void SetOffset(Vec2 centre);

    enum class Kind { None, Circle, Box, Polygon };
    // The shape in use; when code sets several, circle wins over box over polygon. A collider
    // without a usable shape (no shape, a concave polygon, a zero scale) takes part in nothing.
    Kind ShapeKind() const {
        if (circle > 0) return Kind::Circle;
        if (box.x > 0 && box.y > 0) return Kind::Box;
        if (!polygon.empty()) return Kind::Polygon;
        return Kind::None;
    }

    static constexpr int kMaxPolygonPoints = 8;
    // Convex, non-degenerate, at most kMaxPolygonPoints; `why` receives the reason otherwise.
    static bool IsValidPolygon(const std::vector<Vec2>& points, std::string* why = nullptr);

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    static void Describe(ClassBuilder<Collider>& b);
    // Load-time check: exactly one shape, with a usable size.
    static void Check(const Collider& c, LoadContext& ctx);

private:
    friend class PhysicsWorld;
    friend class QueryGrid;
    void ShapeChanged();
    float circle = 0;
    Vec2 box{0, 0};
    std::vector<Vec2> polygon;  // either winding
    Vec2 offset{0, 0};
    int proxy_ = -1;  // slot in the physics world while registered
};

}  // namespace hd
