#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace game {

// Fills an empty barrel list with "Barrel0" .. "Barrel<count - 1>" of the scene, in that order.
// All or nothing: a list with a gap would shift every index a volley table relies on, so while one
// barrel is missing the list stays empty and the next frame tick looks again.
void FindBarrels(const hd::Component& gun, std::vector<hd::Ref<hd::GameObject>>& barrels, int count);

// The list has been filled and no barrel has been destroyed since (the ship may go before the gun).
bool BarrelsReady(const std::vector<hd::Ref<hd::GameObject>>& barrels);

}  // namespace game
