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

// The fire gate of every gun, in its order: the screen held, the countdown run out, then the run
// alive. Nothing fires before the first frame tick has found the barrels. Without a GameProcesses
// (a bare test scene) nothing can end the run, so the run counts as alive.
bool GunGateOpen(const hd::Component& gun, const std::vector<hd::Ref<hd::GameObject>>& barrels,
                 float countdown);

// World position of barrel `index`, moved by `offset`.
hd::Vec3 BarrelAt(const std::vector<hd::Ref<hd::GameObject>>& barrels, int index, hd::Vec3 offset = {});

// A shot spawned at `at` with identity rotation, then turned so its up axis points along `dir`.
// A template that spawns nothing (null) is skipped without a crash.
hd::GameObject* SpawnAlong(const hd::Component& gun, const hd::Ref<hd::GameObject>& tpl, hd::Vec3 at,
                           hd::Vec3 dir);

}  // namespace game
