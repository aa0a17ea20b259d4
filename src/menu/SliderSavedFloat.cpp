/*
 * Passes the slider's own value as the fallback, so a key that was not saved leaves the slider
 * where it stood.
 */
#include "menu/SliderSavedFloat.h"

#include "engine/store/SettingsStore.h"
#include "engine/ui/Slider.h"

namespace game {

void SliderSavedFloat::Describe(hd::ClassBuilder<SliderSavedFloat>& b) {
    b.Field("slider", &SliderSavedFloat::slider).Field("keyPP", &SliderSavedFloat::keyPP);
}

void SliderSavedFloat::OnCreate() {
    if (slider) slider->SetValueWithoutNotify(Store().GetFloat(keyPP, slider->value));
}

}  // namespace game
