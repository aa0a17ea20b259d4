/*
 * Reads the ship's upgrade level once on creation and tests it against two thresholds: from level
 * 2 the mounted defence drone gets a new fire rate at start, and from level 8 each use adds a
 * rocket drone.
 */
#include "abilities/Motherboard.h"

#include "abilities/DroneScript.h"
#include "enemies/TowerFire.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace game {

void Motherboard::Describe(hd::ClassBuilder<Motherboard>& b) {
    b.Field("shotgunDrone", &Motherboard::shotgunDrone)
        .Field("soliderDrone", &Motherboard::soliderDrone)
        .Field("shieldDrone", &Motherboard::shieldDrone)
        .Field("rocketDrone", &Motherboard::rocketDrone)
        .Field("_defenceDrone", &Motherboard::_defenceDrone)
        .Method("Use", &Motherboard::Use);
}

void Motherboard::OnCreate() {
    shipLevel = SavedKeys::ReadInt(*this, "ShipUpgrade");
}

void Motherboard::OnStart() {
    if (shipLevel >= 2 && _defenceDrone) _defenceDrone->firerate = 3.25f;
}

// The new drone is told to follow this ship through its DroneScript; a null spawn, or a drone
// without that script, is passed over quietly.
void Motherboard::Follower(const hd::Ref<hd::GameObject>& tpl) {
    hd::GameObject* d = Spawn(tpl, Position(), 0);
    if (!d) return;
    if (auto* f = d->GetComponent<DroneScript>()) f->target = &Owner();
}

void Motherboard::Use() {
    Spawn(shotgunDrone, Position(), 0);
    Spawn(soliderDrone, Position(), 0);
    Follower(shieldDrone);
    if (shipLevel >= 8) Follower(rocketDrone);
}

}  // namespace game
