/*
 * Works out which part of an element's rectangle a partly filled shape covers. The FilledRegion
 * overload that takes a rectangle does the geometry for either y direction; the one without
 * arguments feeds it the element's own rectangle in y-up reference units. The fields are read
 * afresh on each call, so a changed fillAmount shows in the next result.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace hd {

void Image::Describe(ClassBuilder<Image>& b) {
    b.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("raycastTarget", &Image::raycastTarget);
}

void Image::OnCreate() {
    // "none" also maps to FillKind::None, so it is ruled out first to warn about unknown names
    // only.
    if (fillMethod != "none" && Kind() == FillKind::None)
        Log("Image on " + Owner().Path() + ": unknown fillMethod \"" + fillMethod + "\", drawn unfilled");
}

Image::FillKind Image::Kind() const {
    if (fillMethod == "horizontal") return FillKind::Horizontal;
    if (fillMethod == "vertical") return FillKind::Vertical;
    if (fillMethod == "radial") return FillKind::Radial;
    return FillKind::None;
}

Image::Fill Image::FilledRegion(const Rect& r, bool yDown) const {
    Fill f;
    f.kind = Kind();
    f.rect = r;
    // NaN counts as empty, and the limit to 0..1 keeps the drawn part inside the rectangle.
    float t = std::isnan(fillAmount) ? 0.0f : Clamp01(fillAmount);
    switch (f.kind) {
        case FillKind::None:
            break;
        case FillKind::Horizontal:
            f.rect.size.x = r.size.x * t;
            // Keeps the right edge fixed: min 10, width 200 and t 0.25 give width 50 and min 160,
            // still ending at 210.
            if (fillOrigin == 1) f.rect.min.x = r.min.x + r.size.x - f.rect.size.x;
            break;
        case FillKind::Vertical: {
            f.rect.size.y = r.size.y * t;
            // The origin edge is the bottom (0) or top (1) on screen; which end of min that is
            // depends on the y direction.
            bool fromMin = (fillOrigin == 1) == yDown;
            // With y up, origin 0 (bottom) keeps min; with y down, origin 1 (top) does. Otherwise
            // min moves so that the far edge stays put.
            if (!fromMin) f.rect.min.y = r.min.y + r.size.y - f.rect.size.y;
            break;
        }
        case FillKind::Radial: {
            static constexpr float kStart[] = {180, 90, 0, 270};  // bottom, right, top, left
            // In C++ the remainder keeps the sign, so 4 is added before the second one: -1 becomes
            // 3 (left) and 5 becomes 1 (right), both valid indices.
            int o = ((fillOrigin % 4) + 4) % 4;
            f.startDegrees = kStart[o];
            f.sweepDegrees = 360.0f * t;
            break;
        }
    }
    return f;
}

Image::Fill Image::FilledRegion() const {
    auto* rt = Owner().GetComponent<RectTransform>();
    return FilledRegion(rt ? rt->ReferenceRect() : Canvas::ReferenceArea(), false);
}

}  // namespace hd
