#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/scene/Ref.h"

namespace hd {
class World;
class Text;
class GameObject;
}  // namespace hd

namespace game {

// The bot's way through the menu, reading only what is drawn: the words on the controls in
// either language (compared with the localisation table's texts), the prices on the shop's
// buttons, the coin drawn beside each price and the balances at the top of the screen.
// Between levels it leaves the victory panel for the menu, opens the shop, buys the first item
// it can afford from the top (damage, then gun power, then ship systems, then guns), goes back
// and plays on. Without buying it only finds its way from the menu into the next level.
class AutoplayShopper {
public:
    AutoplayShopper(hd::World& world, bool buying);

    // A control to press now, in window pixels; false when the screen shows nothing of the menu
    // (the bot then looks for its own buttons). A control must stay put for two looks in a row.
    bool Choose(hd::Vec2& centre);

    int Purchases() const { return purchases_; }
    bool Buying() const { return buying_; }

private:
    struct Seen {
        hd::GameObject* obj;
        const hd::Text* label;
        enum class View { Unknown, Shown, Hidden };
        mutable View view = View::Unknown;  // on a canvas and within the window: see InView
        mutable hd::Vec2 centre{};
    };
    void Look();
    bool InView(const Seen& s) const;
    // A drawn control whose words are the table's text of `id` in either language.
    const Seen* Control(const char* id) const;
    bool Says(const std::string& text, const char* id) const;
    // The table's text of `id` in English and Russian, read once: the table does not change.
    struct Words {
        const char* at;  // the id's text as last asked for
        std::string id, en, ru;
    };
    const Words& WordsOf(const char* id) const;
    int Balance(const char* id) const;
    bool PickPurchase(hd::Vec2& centre);
    bool Settle(const hd::GameObject* obj, hd::Vec2 c, hd::Vec2& centre);

    hd::World& world_;
    bool buying_;
    std::vector<hd::Ref<hd::Text>> labels_;  // every label of the scene, shown or not
    uint64_t scene_ = 0;
    uint64_t labelsUpTo_ = 0;  // creation index of the newest object looked at
    int age_ = 0;
    std::vector<Seen> seen_;  // the labels shown on this look, in view or not

    bool wonSinceShop_ = true;  // a fresh start spends what it has, too
    int pressesInShop_ = 0;
    int purchases_ = 0;
    uint64_t candidate_ = 0;
    hd::Vec2 candidatePos_{};
    bool candidateSeen_ = false;
    mutable std::vector<Words> words_;
    std::string logLine_;
};

}  // namespace game
