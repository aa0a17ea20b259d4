#pragma once
#include <vector>

#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// A horizontal value control. Pressing or dragging on it sets the value from the pointer's x
// along its rectangle (left edge minValue, right edge maxValue).
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    // Called with the new value as a float argument each time the value changes. The loader
    // insists on an "arg" for methods that take one; any number will do, it is replaced.
    std::vector<Binding> onValueChanged;

    // Clamps into the range (and rounds, half to even, for wholeNumbers); calls onValueChanged
    // only when the value actually changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float Clamped(float v) const;
    // Position of the value in the range, 0..1 (0 for an empty range); the handle and fill of
    // the drawing follow it.
    float NormalizedValue() const;
    // Value under a window point, by its x along the slider's rectangle.
    float ValueAtScreenX(float px) const;

    unsigned PointerEvents() const override { return kHandlesPointerDown | kHandlesDrag; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDragBegin(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnCreate() override;

    static void Describe(ClassBuilder<Slider>& b);
};

}  // namespace hd
