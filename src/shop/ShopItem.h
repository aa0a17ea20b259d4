#pragma once
#include <span>
#include <string_view>

namespace hd {
class World;
class Text;
}  // namespace hd

namespace game {

// What a shop button sells: an item named by a saved key (absent = not owned, else its level),
// bought once and then upgraded level by level with the currency under keyMoney.
// A view of the button's own fields: made for each use without copying them.
struct ShopItem {
    std::string_view keyMoney;
    std::string_view keyForPP;
    std::span<const int> priceList;  // price of the next level, by the current level
    int priceForBuy = 0;
    int maxLvl = 0;

    bool Owned(hd::World& w) const;
    int Level(hd::World& w) const;
    // Owned and at its top: nothing more to buy. Decided before any price is looked up, so a
    // level above the top (an unlock or a hand-edited save) never reads past the price list.
    bool AtMax(hd::World& w) const;
    // The price of the next step, or -1 when there is none.
    int NextPrice(hd::World& w) const;
    bool CanUpgrade(hd::World& w) const;
    bool CanAfford(hd::World& w) const;  // the next step, buy or upgrade, is within the balance

    enum class Outcome { Upgraded, Bought, Refused };
    // One press: upgrade if possible, else buy if not owned and affordable. Logs the balance
    // before and after, and saves the store.
    Outcome Press(hd::World& w) const;

    // Purchases made so far in this run; the menu's sound follows it.
    static inline long long purchases = 0;
    // Presses refused (not enough money, or nothing more to buy); the menu's refusal follows it.
    static inline long long refusals = 0;

private:
    Outcome Deal(hd::World& w) const;

public:
    // Writes the price (or "max") to `price` and the buy/upgrade caption to `caption` (may be
    // null); captions are written only when the saved language is "en" or "ru".
    void ShowTexts(hd::World& w, hd::Text* price, hd::Text* caption) const;
};

}  // namespace game
