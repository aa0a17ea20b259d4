#include "widgets/ColorScheme.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void ColorScheme::Describe(hd::ClassBuilder<ColorScheme>& b) {
    b.Field("alpha", &ColorScheme::alpha).Field("istext", &ColorScheme::istext).Field("PS", &ColorScheme::PS);
}

void ColorScheme::OnFrame() {
    r = Store().GetFloat("CSR") / 255.0f;
    g = Store().GetFloat("CSG") / 255.0f;
    b = Store().GetFloat("CSB") / 255.0f;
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
