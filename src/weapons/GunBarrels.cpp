/*
 * Shared barrel lookup, fire gate and aimed spawn for the guns. A gun fills its list on a frame
 * tick and asks the gate on a physics tick before it touches a barrel.
 */
#include "weapons/GunBarrels.h"

#include <string>
#include <utility>

#include "engine/input/InputFrame.h"
#include "state/GameProcesses.h"

namespace game {

void FindBarrels(const hd::Component& gun, std::vector<hd::Ref<hd::GameObject>>& barrels, int count) {
    if (!barrels.empty()) return;
    // Collected aside, so an early return leaves the caller's list empty.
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
    // A destroyed barrel leaves the list non-empty, so FindBarrels does not refill it and the gate
    // stays shut from then on.
    for (const auto& barrel : barrels)
        if (!barrel) return false;
    return true;
}

bool GunGateOpen(const hd::Component& gun, const std::vector<hd::Ref<hd::GameObject>>& barrels,
                 float countdown) {
    if (!gun.Input().held || countdown > 0 || !BarrelsReady(barrels)) return false;
    return !GameProcesses::instance || GameProcesses::instance->alive;
}

hd::Vec3 BarrelAt(const std::vector<hd::Ref<hd::GameObject>>& barrels, int index, hd::Vec3 offset) {
    // Neither the index nor the Ref is checked here; callers pass GunGateOpen first.
    return barrels[static_cast<size_t>(index)]->transform.Position() + offset;
}

hd::GameObject* SpawnAlong(const hd::Component& gun, const hd::Ref<hd::GameObject>& tpl, hd::Vec3 at,
                           hd::Vec3 dir) {
    hd::GameObject* shot = gun.Spawn(tpl, at);
    if (shot) shot->transform.SetUp(dir.Normalized());
    return shot;
}

}  // namespace game
