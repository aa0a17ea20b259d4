#pragma once
#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

namespace hd {

// Places an interface element inside its parent's rectangle (the canvas's is the whole
// reference area). Reference units, y up. The element's pivot sits at the parent's anchor point
// plus anchoredPosition; its rectangle is 'size' around the pivot, scaled about the pivot by the
// object's local scale (x and y). Scale carries down to children; rotation is ignored.
class RectTransform : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  // 0..1 inside the parent rect
    Vec2 pivot{0.5f, 0.5f};   // 0..1 inside the own rect
    Vec2 anchoredPosition{};
    Vec2 size{100, 100};

    // Maps the element's local space (origin at its pivot, unscaled reference units) to
    // reference units: ref = origin + scale * local.
    struct Frame {
        Vec2 origin{};
        Vec2 scale{1, 1};
        Rect local{};  // own rectangle in local space
    };
    Frame GetFrame() const;
    // The element's frame inside its parent's, as GetFrame finds the parent's (no Canvas here).
    Frame FrameIn(const Frame& parent) const;
    // The rectangle of a frame in reference units, min = bottom-left.
    static Rect RectOf(const Frame& f);
    static Frame CanvasFrame() { return Frame{{}, {1, 1}, Canvas::ReferenceArea()}; }
    // The frame children are laid out in: that of the nearest RectTransform or Canvas above
    // 'obj' (objects without either are passed through); the reference area at the root.
    static Frame ParentFrameOf(const GameObject& obj);

    Rect ReferenceRect() const;  // reference units, min = bottom-left
    Rect ScreenRect() const;     // window pixels, min = top-left
    bool ContainsScreenPoint(Vec2 px) const;

    static void Describe(ClassBuilder<RectTransform>& b);
};

}  // namespace hd
