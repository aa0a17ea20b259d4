/*
 * Polls running counts of button presses, purchases and refusals, and plays a sound when one
 * differs from the value last seen. Several events of one kind within a frame give a single sound.
 */
#include "presentation/ButtonSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "shop/ShopItem.h"

namespace game {

void ButtonSounds::Describe(hd::ClassBuilder<ButtonSounds>& b) {
    b.Field("source", &ButtonSounds::source)
        .Field("sound", &ButtonSounds::sound)
        .Field("purchaseSound", &ButtonSounds::purchaseSound)
        .Field("refusalSound", &ButtonSounds::refusalSound);
}

void ButtonSounds::OnStart() {
    // Starts from the current counts: the shop's are static and may already hold events from
    // before this object started, which must not be heard now.
    seen_ = GetWorld().Events().ButtonPresses();
    seenPurchases_ = ShopItem::purchases;
    seenRefusals_ = ShopItem::refusals;
}

void ButtonSounds::OnFrame() {
    if (ShopItem::purchases != seenPurchases_) {
        seenPurchases_ = ShopItem::purchases;
        if (source && !purchaseSound.empty()) source->PlayOneShot(purchaseSound);
    }
    if (ShopItem::refusals != seenRefusals_) {
        seenRefusals_ = ShopItem::refusals;
        if (source) source->PlayOneShot(refusalSound.empty() ? sound : refusalSound);
    }
    const long long presses = GetWorld().Events().ButtonPresses();
    if (presses == seen_) return;
    seen_ = presses;
    if (source) source->PlayOneShot(sound);
}

}  // namespace game
