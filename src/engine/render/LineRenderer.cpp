/*
 * Stores a polyline in local space and converts its points to world space through the object's
 * transform on request.
 */
#include "engine/render/LineRenderer.h"

namespace hd {

void LineRenderer::Describe(ClassBuilder<LineRenderer>& b) {
    b.Field("points", &LineRenderer::points)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Field("order", &LineRenderer::order)
        .Field("additive", &LineRenderer::additive);
}

void LineRenderer::SetPoint(int i, Vec3 local) {
    if (i < 0) return;
    auto n = static_cast<size_t>(i);
    // Setting index 3 of an empty list makes four points, the first three holding default values.
    if (n >= points.size()) points.resize(n + 1);
    points[n] = local;
}

Vec3 LineRenderer::WorldPoint(int i) const {
    if (i < 0 || i >= PointCount()) return Tf().Position();
    return Tf().TransformPoint(points[static_cast<size_t>(i)]);
}

void LineRenderer::WorldPoints(std::vector<Vec3>& out) const {
    out.clear();
    for (const Vec3& p : points) out.push_back(Tf().TransformPoint(p));
}

}  // namespace hd
