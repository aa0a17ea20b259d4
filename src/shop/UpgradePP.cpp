/*
 * Puts a ShopItem behind a button in the scene. Presses and redraws go through a fresh Item(),
 * which views the fields of this component. Texts are redrawn at the start, after a successful
 * press and when the saved language differs from shownLang_.
 */
#include "shop/UpgradePP.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"

namespace game {

void UpgradePP::Describe(hd::ClassBuilder<UpgradePP>& b) {
    b.Field("keyMoney", &UpgradePP::keyMoney)
        .Field("keyForPP", &UpgradePP::keyForPP)
        .Field("priceList", &UpgradePP::priceList)
        .Field("priceForBuy", &UpgradePP::priceForBuy)
        .Field("maxLvl", &UpgradePP::maxLvl)
        .Field("_textUpgrade", &UpgradePP::_textUpgrade)
        .Field("doubleText", &UpgradePP::doubleText)
        .Method("Press", &UpgradePP::Press);
}

void UpgradePP::OnStart() {
    // A short list is only logged; an upgrade from a level without a price is refused when
    // pressed.
    if (static_cast<int>(priceList.size()) < maxLvl + 1)
        Log("UpgradePP " + keyForPP + ": priceList needs " + std::to_string(maxLvl + 1) + " entries");
    UpdateText();
}

void UpgradePP::OnFrame() {
    // A language switched on another panel shows as soon as the shop is open again.
    if (Store().GetString("Language") != shownLang_) UpdateText();
}

void UpgradePP::UpdateText() {
    shownLang_ = Store().GetString("Language");
    auto* own = Owner().GetComponent<hd::Text>();
    // With doubleText the price goes on the button's own text and the caption on _textUpgrade;
    // otherwise _textUpgrade takes the price and no caption is written.
    hd::Text* price = doubleText ? own : _textUpgrade.Get();
    hd::Text* caption = doubleText ? _textUpgrade.Get() : nullptr;
    Item().ShowTexts(GetWorld(), price, caption);
}

void UpgradePP::OnPointerDown(const hd::PointerEvent&) {
    Press();
}

void UpgradePP::Press() {
    if (Item().Press(GetWorld()) != ShopItem::Outcome::Refused) UpdateText();
}

}  // namespace game
