/*
 * Applies the sprite's size on top of the object's transform, for its overall dimensions and for
 * single points of the shape.
 */
#include "engine/render/SpriteRenderer.h"

namespace hd {

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& b) {
    b.Field("shape", &SpriteRenderer::shape)
        .Field("color", &SpriteRenderer::color)
        .Field("size", &SpriteRenderer::size)
        .Field("order", &SpriteRenderer::order)
        .Field("additive", &SpriteRenderer::additive);
}

Vec2 SpriteRenderer::WorldSize() const {
    Vec3 s = Tf().LossyScale();
    return {size.x * s.x, size.y * s.y};
}

// Size is applied first, in local space, so rotation and scale act on the already sized point.
Vec3 SpriteRenderer::ShapeToWorld(Vec2 p) const {
    return Tf().TransformPoint({p.x * size.x, p.y * size.y, 0});
}

}  // namespace hd
