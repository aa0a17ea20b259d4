/*
 * Works out the next step of a shop item from its prices and the store, and carries it out. Deal
 * does the trade, with CanUpgrade and NextPrice deciding whether and at what cost, and Press
 * counts its outcome. The balance and level are not kept here, so each call sees what the last one
 * wrote.
 */
#include "shop/ShopItem.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

bool ShopItem::Owned(hd::World& w) const {
    return w.Store().HasKey(keyForPP);
}
int ShopItem::Level(hd::World& w) const {
    return w.Store().GetInt(keyForPP);
}

bool ShopItem::AtMax(hd::World& w) const {
    return Owned(w) && Level(w) >= maxLvl;
}

// An unowned item costs priceForBuy; an owned one is priced by its current level. With maxLvl 3
// and prices {10, 20, 30}, level 0 costs 10, level 2 costs 30 and level 3 gives -1.
int ShopItem::NextPrice(hd::World& w) const {
    if (!Owned(w)) return priceForBuy;
    if (AtMax(w)) return -1;
    const int level = Level(w);
    if (level < 0 || static_cast<size_t>(level) >= priceList.size()) return -1;
    return priceList[static_cast<size_t>(level)];
}

bool ShopItem::CanUpgrade(hd::World& w) const {
    if (!Owned(w) || AtMax(w)) return false;
    const int price = NextPrice(w);
    return price >= 0 && w.Store().GetInt(keyMoney) >= price;
}

bool ShopItem::CanAfford(hd::World& w) const {
    const int price = NextPrice(w);
    return price >= 0 && w.Store().GetInt(keyMoney) >= price;
}

ShopItem::Outcome ShopItem::Press(hd::World& w) const {
    const Outcome outcome = Deal(w);
    // A purchase and a refusal each have their own sound.
    if (outcome == Outcome::Refused)
        ++refusals;
    else
        ++purchases;
    return outcome;
}

ShopItem::Outcome ShopItem::Deal(hd::World& w) const {
    hd::SettingsStore& store = w.Store();
    int money = store.GetInt(keyMoney);
    w.Log(std::to_string(money));
    Outcome outcome = Outcome::Refused;
    if (CanUpgrade(w)) {
        money -= NextPrice(w);
        const int level = Level(w) + 1;
        store.SetInt(keyMoney, money);
        store.SetInt(keyForPP, level);
        w.Log(std::to_string(level));
        outcome = Outcome::Upgraded;
    } else if (Owned(w) || money < priceForBuy) {
        // An owned item that cannot be upgraded ends here too, so a second purchase never sets its
        // level back to 0.
        store.Save();
        return Outcome::Refused;
    } else {
        money -= priceForBuy;
        store.SetInt(keyMoney, money);
        // Ownership is the presence of the key, so level 0 is enough to mark it; the first upgrade
        // then costs priceList[0].
        store.SetInt(keyForPP, 0);
        w.Log("succesed");
        outcome = Outcome::Bought;
    }
    w.Log(std::to_string(money) + " now");
    store.Save();
    return outcome;
}

void ShopItem::ShowTexts(hd::World& w, hd::Text* price, hd::Text* caption) const {
    const std::string lang = w.Store().GetString("Language");
    const bool known = lang == "en" || lang == "ru";
    if (AtMax(w)) {
        if (price) price->text.assign(TextView(w, "shop.max", lang));
        if (caption && known) caption->text.clear();
        return;
    }
    // A missing price (-1) is shown as 0.
    if (price) price->text = std::to_string(NextPrice(w) < 0 ? 0 : NextPrice(w));
    if (caption && known) caption->text.assign(TextView(w, Owned(w) ? "shop.upgrade" : "shop.buy", lang));
}

}  // namespace game
