/*
 * Maps between a fixed portrait reference area and window pixels. FitTo derives one uniform scale
 * and a centring offset, and the conversions apply or undo that Fit while flipping the y axis.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace hd {

void Canvas::Describe(ClassBuilder<Canvas>& b) {
    b.Field("sortingOrder", &Canvas::sortingOrder);
}

// The smaller ratio wins, so the whole area stays visible. A 1080 x 2400 window gives scale 1 and
// offset (0, 240); reference y 0 then lands at pixel 2160.
Canvas::Fit Canvas::FitTo(Vec2 screen) {
    Fit f;
    float w = std::max(screen.x, 0.0f), h = std::max(screen.y, 0.0f);
    f.scale = std::min(w / kReferenceSize.x, h / kReferenceSize.y);
    f.offset = {(w - kReferenceSize.x * f.scale) * 0.5f, (h - kReferenceSize.y * f.scale) * 0.5f};
    return f;
}

Canvas::Fit Canvas::CurrentFit() const {
    return FitTo(GetWorld().ScreenSize());
}

Vec2 Canvas::ReferenceToScreen(Vec2 ref, const Fit& fit) {
    return {fit.offset.x + ref.x * fit.scale, fit.offset.y + (kReferenceSize.y - ref.y) * fit.scale};
}

Vec2 Canvas::ScreenToReference(Vec2 px, const Fit& fit) {
    // An empty window has scale 0, which would divide by zero below.
    if (fit.scale <= 0) return {};
    return {(px.x - fit.offset.x) / fit.scale, kReferenceSize.y - (px.y - fit.offset.y) / fit.scale};
}

Rect Canvas::ReferenceToScreen(const Rect& ref, const Fit& fit) {
    // The top edge in reference units becomes the min (top) edge in pixels.
    Vec2 topLeft = ReferenceToScreen(Vec2{ref.min.x, ref.min.y + ref.size.y}, fit);
    return Rect{topLeft, ref.size * fit.scale};
}

Canvas* Canvas::Of(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->transform.Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace hd
