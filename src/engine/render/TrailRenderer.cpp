/*
 * Records where the object has been and gives that path back as vertices that change width and
 * colour with age. OnFrame adds a point after enough movement and removes those older than 'time'.
 * The vertex methods read the stored points, oldest first, and add the object's current position
 * as a head when it has moved off the last point.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "core/Orientation.h"
#include "engine/scene/World.h"

namespace hd {

void TrailRenderer::Describe(ClassBuilder<TrailRenderer>& b) {
    b.Field("time", &TrailRenderer::time)
        .Field("width", &TrailRenderer::width)
        .Field("color", &TrailRenderer::color)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("widthOverLife", &TrailRenderer::widthOverLife)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("order", &TrailRenderer::order)
        .Field("additive", &TrailRenderer::additive)
        .Method("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::OnEnable() {
    // A trail re-enabled elsewhere must not draw a streak from where it was switched off.
    points_.clear();
    if (points_.capacity() < 64 && GetWorld().IsDrawing()) points_.reserve(64);
}

void TrailRenderer::OnFrame() {
    // Ages come from this summed frame delta, so a trail stops fading while the delta is 0.
    clock_ += Time().delta;
    if (time <= 0 || !GetWorld().IsDrawing()) {  // nothing to show, or nobody to show it to
        points_.clear();
        return;
    }
    Vec3 here = Tf().Position();
    float minDist = std::max(minVertexDistance, 0.0f);
    // Compares squared lengths to avoid a square root; a minimum distance of 0 adds a point every
    // frame.
    if (points_.empty() || (here - points_.back().position).SqrLength() >= minDist * minDist)
        points_.push_back({here, clock_});
    double oldest = clock_ - time;
    // Stamps never decrease along the list, so everything before the first young enough point has
    // expired.
    auto keep =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return p.stamp >= oldest; });
    points_.erase(points_.begin(), keep);
}

bool TrailRenderer::HasHead() const {
    return !points_.empty() && !PositionsEqual(points_.back().position, Tf().Position());
}

int TrailRenderer::VertexCount() const {
    if (time <= 0) return 0;
    return static_cast<int>(points_.size()) + (HasHead() ? 1 : 0);
}

TrailVertex TrailRenderer::Make(Vec3 position, float age) const {
    float t = time > 0 ? Clamp01(age / time) : 1.0f;
    TrailVertex v;
    v.position = position;
    v.age = age;
    // With widthOverLife 0 and time 2, a vertex of age 1 has half the width.
    v.width = width * (1 + (widthOverLife - 1) * t);
    auto mix = [t](float end) { return 1 + (end - 1) * t; };
    v.color = {color.r * mix(endColor.r), color.g * mix(endColor.g), color.b * mix(endColor.b),
               color.a * mix(endColor.a)};
    return v;
}

TrailVertex TrailRenderer::VertexAt(int i) const {
    if (i >= 0 && i < static_cast<int>(points_.size())) {
        const Point& p = points_[static_cast<size_t>(i)];
        return Make(p.position, static_cast<float>(clock_ - p.stamp));
    }
    // The index just past the stored points is the head, at age 0; other indices out of range give
    // the same vertex.
    return Make(Tf().Position(), 0);
}

}  // namespace hd
