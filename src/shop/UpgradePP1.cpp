/*
 * Runs a ShopItem from a button and passes its state to an optional animator. Each frame refreshes
 * the "Enought" flag and compares the saved language with shownLang_, so after creation the texts
 * are rewritten only on a switch or a successful press. Press picks the animator trigger from the
 * outcome of the deal.
 */
#include "shop/UpgradePP1.h"

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"

namespace game {

void UpgradePP1::Describe(hd::ClassBuilder<UpgradePP1>& b) {
    b.Field("keyMoney", &UpgradePP1::keyMoney)
        .Field("keyForPP", &UpgradePP1::keyForPP)
        .Field("priceList", &UpgradePP1::priceList)
        .Field("priceForBuy", &UpgradePP1::priceForBuy)
        .Field("maxLvl", &UpgradePP1::maxLvl)
        .Field("_textUpgrade", &UpgradePP1::_textUpgrade)
        .Field("anim", &UpgradePP1::anim)
        .Field("enought", &UpgradePP1::enought)
        .Method("Press", &UpgradePP1::Press);
}

// CanUpgrade needs the item owned, below maxLvl and within the balance: at a price of 40 the flag
// turns true from 40 up.
void UpgradePP1::ShowAffordable() {
    if (anim) anim->SetBool("Enought", Item().CanUpgrade(GetWorld()));
}

void UpgradePP1::OnCreate() {
    if (static_cast<int>(priceList.size()) < maxLvl + 1)
        Log("UpgradePP1 " + keyForPP + ": priceList needs " + std::to_string(maxLvl + 1) + " entries");
    ShowAffordable();
    UpdateText();
}

void UpgradePP1::OnFrame() {
    // Polled, since another button spending the same money can change the answer without telling
    // this one.
    ShowAffordable();
    // The caption is in the saved language; a switch made elsewhere shows at once.
    if (Store().GetString("Language") != shownLang_) UpdateText();
}

void UpgradePP1::UpdateText() {
    // Noted even when ShowTexts has no caption for this language, so OnFrame does not redraw on
    // every frame.
    shownLang_ = Store().GetString("Language");
    Item().ShowTexts(GetWorld(), Owner().GetComponent<hd::Text>(), _textUpgrade.Get());
}

void UpgradePP1::OnPointerDown(const hd::PointerEvent&) {
    Press();
}

void UpgradePP1::Press() {
    if (Item().Press(GetWorld()) != ShopItem::Outcome::Refused) {
        UpdateText();
        if (anim) anim->SetTrigger("Completed");
    } else if (anim) {
        anim->SetTrigger("Refused");  // the item shakes off the press
    }
}

}  // namespace game
