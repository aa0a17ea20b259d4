/*
 * Paints one component of its owner every frame in the saved interface colour, which is cached and
 * read again only when the store's revision has moved.
 */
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
    // The sliders write the store rarely; reading three keys every frame for every tinted widget did not pay.
    const hd::SettingsStore& store = Store();
    if (store.Revision() != readAt_) {
        const hd::Rgba scheme = SavedKeys::InterfaceColour(store);
        r = scheme.r;
        g = scheme.g;
        b = scheme.b;
        readAt_ = store.Revision();
    }
    // alpha is not cached, so a change to it shows on the next frame without a store write.
    const hd::Rgba c{r, g, b, alpha};
    // istext wins over PS, and a flag whose component is absent tints nothing rather than falling
    // back to the image.
    if (istext) {
        if (auto* text = Owner().GetComponent<hd::Text>()) text->color = c;
    } else if (PS) {
        if (auto* ps = Owner().GetComponent<hd::ParticleEmitter>()) ps->startColor = c;
    } else if (auto* image = Owner().GetComponent<hd::Image>()) {
        image->color = c;
    }
}

}  // namespace game
