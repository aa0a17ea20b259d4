#pragma once
#include <string>

#include "core/Math.h"
#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// A vector shape from data/shapes drawn at the object, tinted by 'color'. A shape point (x, y)
// lands at (x * size.x, y * size.y) in the object's local space, so the object's scale and
// rotation apply on top of the drawn size. Hidden while the component is disabled.
class SpriteRenderer : public Component {
public:
    static constexpr int kDrawKind = 1;  // see ClassInfo::drawKind
    Name shape;  // "ships/scout" names data/shapes/ships/scout.json; empty draws nothing
    Rgba color{1, 1, 1, 1};
    Vec2 size{1, 1};
    int order = 0;          // sorting order: higher draws later (on top)
    bool additive = false;  // additive blending, for glows

    // Drawn size in world units (size times the object's scale).
    Vec2 WorldSize() const;
    // A point of the shape in world space.
    Vec3 ShapeToWorld(Vec2 shapePoint) const;

    static void Describe(ClassBuilder<SpriteRenderer>& b);
};

}  // namespace hd
