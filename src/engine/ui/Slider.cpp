/*
 * Holds a value within a range and moves it with the pointer. Press, drag start and drag share one
 * path: ValueAtScreenX turns the pixel into a value, and SetValue limits it through Clamped,
 * stores it and calls the bindings. A direct write to the public `value` field skips both the
 * limit and the calls.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "core/Rounding.h"
#include "engine/ui/RectTransform.h"

namespace hd {

void Slider::Describe(ClassBuilder<Slider>& b) {
    b.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("onValueChanged", &Slider::onValueChanged);
    b.Method("SetValue", &Slider::SetValue).Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

void Slider::OnCreate() {
    // Brings the starting value into range without calling onValueChanged.
    value = Clamped(value);
}

float Slider::Clamped(float v) const {
    // The limits may be given in reverse order, so they are sorted before clamping.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = static_cast<float>(RoundHalfEven(v));
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    if (!std::isnan(v)) value = Clamped(v);
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) return;
    float next = Clamped(v);
    // Compared after clamping and rounding, so dragging beyond an end or within the same whole
    // number calls nothing.
    if (next == value) return;
    value = next;
    // Copied: a called method may change this slider's list or load a scene.
    std::vector<Binding> calls = onValueChanged;
    for (Binding& b : calls) {
        b.arg.kind = ArgValue::Kind::Number;
        // Each call gets `next` rather than `value`, so a called method that sets the slider again
        // does not change what the remaining ones receive.
        b.arg.number = next;
        CallBinding(b);
    }
}

float Slider::NormalizedValue() const {
    float range = maxValue - minValue;
    return range == 0 ? 0.0f : Clamp01((value - minValue) / range);
}

float Slider::ValueAtScreenX(float px) const {
    auto* rt = Owner().GetComponent<RectTransform>();
    if (!rt) return value;
    Rect r = rt->ScreenRect();
    // A rectangle without width gives 0, hence minValue, instead of a division by zero.
    float t = r.size.x > 0 ? Clamp01((px - r.min.x) / r.size.x) : 0.0f;
    // The signed range also serves reversed limits: from 10 down to 0, t 0.25 gives 10 + 0.25 *
    // -10 = 7.5, which NormalizedValue maps back to 0.25.
    return minValue + t * (maxValue - minValue);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (interactable) SetValue(ValueAtScreenX(e.position.x));
}

void Slider::OnDragBegin(const PointerEvent& e) {
    if (interactable) SetValue(ValueAtScreenX(e.position.x));
}

void Slider::OnDrag(const PointerEvent& e) {
    if (interactable) SetValue(ValueAtScreenX(e.position.x));
}

}  // namespace hd
