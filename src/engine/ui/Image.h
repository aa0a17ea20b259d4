#pragma once
#include <string>

#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace hd {

// A shape drawn over its element's rectangle, tinted, optionally only partly ("filled") for
// bars and timers.
class Image : public Component {
public:
    std::string sprite;  // shape name, as for SpriteRenderer; empty: a plain rectangle
    Rgba color{1, 1, 1, 1};
    float fillAmount = 1;
    std::string fillMethod = "none";  // "none", "horizontal", "vertical", "radial"
    // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
    // radial: where the sweep starts, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool raycastTarget = true;  // false: pointers pass through this element

    enum class FillKind { None, Horizontal, Vertical, Radial };
    // What of the rectangle to draw. For none/horizontal/vertical: 'rect' is the drawn part.
    // For radial: 'rect' is the whole rectangle and the drawn part is the pie slice from
    // startDegrees sweeping sweepDegrees clockwise as seen on screen; angles count clockwise
    // from straight up.
    struct Fill {
        FillKind kind = FillKind::None;
        Rect rect{};
        float startDegrees = 0;
        float sweepDegrees = 360;
    };
    // 'rect' in reference units (yDown false) or window pixels (yDown true).
    Fill FilledRegion(const Rect& rect, bool yDown) const;
    // Of the own element in reference units (the whole reference area without a RectTransform).
    Fill FilledRegion() const;
    FillKind Kind() const;

    void OnCreate() override;
    static void Describe(ClassBuilder<Image>& b);
};

}  // namespace hd
