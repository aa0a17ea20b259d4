/*
 * Works out where an element lies by composing frames from the canvas down, then turns the result
 * into reference units or window pixels. GetFrame and ParentFrameOf call each other up the
 * hierarchy until a canvas or the root gives the reference area, so each call costs a walk over
 * the ancestors; FrameIn does a single step for callers that already hold the parent's frame.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/World.h"

namespace hd {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

using Frame = RectTransform::Frame;

Frame CanvasFrame() {
    return RectTransform::CanvasFrame();
}

// Frame of one object as a layout parent, or false when it is neither an element nor a canvas.
bool FrameOf(const GameObject& obj, RectTransform::Frame& out) {
    // Tested before RectTransform, so an object with both acts as a canvas and its own placement
    // is ignored.
    if (obj.GetComponent<Canvas>()) {
        out = CanvasFrame();
        return true;
    }
    if (auto* rt = obj.GetComponent<RectTransform>()) {
        out = rt->GetFrame();
        return true;
    }
    return false;
}

}  // namespace

void RectTransform::Describe(ClassBuilder<RectTransform>& b) {
    b.Field("anchor", &RectTransform::anchor)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("size", &RectTransform::size);
}

RectTransform::Frame RectTransform::ParentFrameOf(const GameObject& obj) {
    RectTransform::Frame f;
    for (const GameObject* p = obj.transform.Parent(); p; p = p->transform.Parent())
        if (FrameOf(*p, f)) return f;
    return CanvasFrame();
}

RectTransform::Frame RectTransform::GetFrame() const {
    if (Owner().GetComponent<Canvas>()) return CanvasFrame();
    return FrameIn(ParentFrameOf(Owner()));
}

// In the 1080 x 1920 area, anchor and pivot (0.5, 0.5), anchoredPosition (0, 100) and size (200,
// 100) put the pivot at (540, 1060). The local rectangle starts at (-100, -50), so at scale 1 the
// element's min is (440, 1010). The own scale enters only f.scale, so it resizes about the pivot
// without moving it.
RectTransform::Frame RectTransform::FrameIn(const Frame& parent) const {
    Vec2 anchorPoint = parent.local.min + Mul(anchor, parent.local.size);
    Vec2 pivotPoint = anchorPoint + anchoredPosition;
    Vec3 ls = Owner().transform.LocalScale();
    Frame f;
    f.origin = parent.origin + Mul(parent.scale, pivotPoint);
    f.scale = Mul(parent.scale, Vec2{ls.x, ls.y});
    f.local = Rect{-Mul(pivot, size), size};
    return f;
}

Rect RectTransform::ReferenceRect() const {
    return RectOf(GetFrame());
}

Rect RectTransform::RectOf(const Frame& f) {
    Vec2 a = f.origin + Mul(f.scale, f.local.min);
    Vec2 b = f.origin + Mul(f.scale, f.local.Max());
    // Negative scales or sizes mirror the rectangle; keep min as the bottom-left corner.
    Vec2 lo{std::fmin(a.x, b.x), std::fmin(a.y, b.y)};
    return Rect{lo, Vec2{std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

Rect RectTransform::ScreenRect() const {
    return Canvas::ReferenceToScreen(ReferenceRect(), Canvas::FitTo(GetWorld().ScreenSize()));
}

bool RectTransform::ContainsScreenPoint(Vec2 px) const {
    Canvas::Fit fit = Canvas::FitTo(GetWorld().ScreenSize());
    if (fit.scale <= 0) return false;
    return ReferenceRect().Contains(Canvas::ScreenToReference(px, fit));
}

}  // namespace hd
