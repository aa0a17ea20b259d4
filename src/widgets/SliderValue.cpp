/*
 * Loads the slider once from the saved int, after which the slider is the source and the store
 * follows.
 */
#include "widgets/SliderValue.h"

#include "core/Rounding.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Slider.h"

namespace game {

void SliderValue::Describe(hd::ClassBuilder<SliderValue>& b) {
    b.Field("slider", &SliderValue::slider).Field("keyPP", &SliderValue::keyPP);
}

void SliderValue::OnStart() {
    if (slider) slider->SetValueWithoutNotify(static_cast<float>(Store().GetInt(keyPP)));
}

void SliderValue::OnPhysics() {
    if (!slider) return;
    const int v = static_cast<int>(hd::RoundHalfEven(slider->value));
    // Writes only on a change, or when the key is missing, so that a default equal to v still gets
    // saved.
    if (Store().GetInt(keyPP) != v || !Store().HasKey(keyPP)) Store().SetInt(keyPP, v);
}

}  // namespace game
