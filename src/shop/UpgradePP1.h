#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "shop/ShopItem.h"

namespace hd {
class Text;
class Animator;
}  // namespace hd

namespace game {

// A shop button with an animator: "Enought" tells whether the next step is affordable,
// "Completed" plays when a step was bought.
class UpgradePP1 : public hd::Component {
public:
    std::string keyMoney;
    std::string keyForPP;
    std::vector<int> priceList;
    int priceForBuy = 0;
    int maxLvl = 0;
    hd::Ref<hd::Text> _textUpgrade;
    hd::Ref<hd::Animator> anim;
    bool enought = false;

    void OnCreate() override;
    void OnFrame() override;
    unsigned PointerEvents() const override { return hd::kHandlesPointerDown; }
    void OnPointerDown(const hd::PointerEvent& e) override;
    void Press();
    void UpdateText();

    static void Describe(hd::ClassBuilder<UpgradePP1>& b);

private:
    ShopItem Item() const { return {keyMoney, keyForPP, priceList, priceForBuy, maxLvl}; }
    void ShowAffordable();
    std::string shownLang_;
};

}  // namespace game
