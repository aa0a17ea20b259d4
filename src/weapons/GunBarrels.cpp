#include "weapons/GunBarrels.h"

#include <string>
#include <utility>

namespace game {

void FindBarrels(const hd::Component& gun, std::vector<hd::Ref<hd::GameObject>>& barrels, int count) {
    if (!barrels.empty()) return;
    std::vector<hd::Ref<hd::GameObject>> found;
    for (int i = 0; i < count; ++i) {
        hd::GameObject* barrel = gun.Find("Barrel" + std::to_string(i));
        if (!barrel) return;
        found.emplace_back(barrel);
    }
    barrels = std::move(found);
}

bool BarrelsReady(const std::vector<hd::Ref<hd::GameObject>>& barrels) {
    if (barrels.empty()) return false;
    for (const auto& barrel : barrels)
        if (!barrel) return false;
    return true;
}

}  // namespace game
