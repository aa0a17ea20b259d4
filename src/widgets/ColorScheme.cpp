#include "widgets/ColorScheme.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "state/SavedKeys.h"

namespace game {

void ColorScheme::Describe(hd::ClassBuilder<ColorScheme>& b) {
    b.Field("alpha", &ColorScheme::alpha).Field("istext", &ColorScheme::istext).Field("PS", &ColorScheme::PS);
}

void ColorScheme::OnFrame() {
    const hd::Rgba scheme = SavedKeys::InterfaceColour(Store());
    r = scheme.r;
    g = scheme.g;
    b = scheme.b;
    const hd::Rgba c{r, g, b, alpha};
    if (istext) {
        if (auto* text = Owner().GetComponent<hd::Text>()) text->color = c;
    } else if (PS) {
        if (auto* ps = Owner().GetComponent<hd::ParticleEmitter>()) ps->startColor = c;
    } else if (auto* image = Owner().GetComponent<hd::Image>()) {
        image->color = c;
    }
}

}  // namespace game
