/*
 * Loads the saved sensitivity into the slider on creation, then lets the slider drive both label
 * and store every frame.
 */
#include "widgets/SliderScript.h"

#include "engine/store/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "widgets/DecimalText.h"

namespace game {

void SliderScript::Describe(hd::ClassBuilder<SliderScript>& b) {
    b.Field("slider", &SliderScript::slider).Field("valueCount", &SliderScript::valueCount);
}

void SliderScript::OnCreate() {
    const float saved = Store().GetFloat("Sensivity");
    if (slider) slider->SetValueWithoutNotify(saved * 10.0f);
    Log("Sensivity " + DecimalText(saved));
    Store().Save();
}

void SliderScript::OnFrame() {
    if (!slider) return;
    // The label runs 0.1 above the stored value: saved 0.5 puts the slider at 5, shows 0.6 and
    // stores 0.5 again.
    valueSlider = slider->value * 0.1f + 0.1f;
    if (valueCount) valueCount->text = DecimalText(valueSlider);
    Store().SetFloat("Sensivity", valueSlider - 0.1f);
}

}  // namespace game
