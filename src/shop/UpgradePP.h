#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "shop/ShopItem.h"

namespace hd {
class Text;
}

namespace game {

// A shop button: buys its item, then upgrades it level by level (see ShopItem).
class UpgradePP : public hd::Component {
public:
    std::string keyMoney;
    std::string keyForPP;
    std::vector<int> priceList;
    int priceForBuy = 0;
    int maxLvl = 0;
    hd::Ref<hd::Text> _textUpgrade;
    bool doubleText = true;

    void OnStart() override;
    void OnFrame() override;
    unsigned PointerEvents() const override { return hd::kHandlesPointerDown; }
    void OnPointerDown(const hd::PointerEvent& e) override;
    // The press, for the keyboard and for bindings.
    void Press();
    void UpdateText();

    static void Describe(hd::ClassBuilder<UpgradePP>& b);

private:
    ShopItem Item() const { return {keyMoney, keyForPP, priceList, priceForBuy, maxLvl}; }
    std::string shownLang_;
};

}  // namespace game
