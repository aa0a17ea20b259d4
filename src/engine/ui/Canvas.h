#pragma once
#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace hd {

// Root of a screen-space interface. Its elements are laid out in reference units on a
// 1080 x 1920 portrait area, which is scaled uniformly to fit the window and centred, leaving
// bars on the long side (letterbox).
class Canvas : public Component {
public:
    static constexpr int kDrawKind = 5;  // see ClassInfo::drawKind
    static constexpr Vec2 kReferenceSize{1080, 1920};

    // Canvases are drawn, and hit, in this order (higher on top), then in creation order.
    int sortingOrder = 0;

    struct Fit {
        float scale = 1;  // window pixels per reference unit
        Vec2 offset{};    // window position of the reference area's top-left corner
    };
    static Fit FitTo(Vec2 screenSize);
    Fit CurrentFit() const;  // for the world's current window size

    // Reference units (y up, origin bottom-left) <-> window pixels (y down, origin top-left).
    static Vec2 ReferenceToScreen(Vec2 ref, const Fit& fit);
    static Vec2 ScreenToReference(Vec2 px, const Fit& fit);
    static Rect ReferenceToScreen(const Rect& ref, const Fit& fit);
    static Rect ReferenceArea() { return Rect{{0, 0}, kReferenceSize}; }

    // The canvas an interface object belongs to: the nearest Canvas on it or above it.
    static Canvas* Of(const GameObject& obj);

    static void Describe(ClassBuilder<Canvas>& b);
};

}  // namespace hd
