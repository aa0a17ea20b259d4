/*
 * Switches a mounted turret between two modes by overwriting its firing fields. SetupTurret writes
 * the normal mode at start; Use writes a burst mode, then schedules SetupTurret to end it. Without
 * a turret both do nothing.
 */
#include "abilities/Narwal.h"

#include "enemies/TowerFire.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace game {

void Narwal::Describe(hd::ClassBuilder<Narwal>& b) {
    b.Field("cmnRocket", &Narwal::cmnRocket)
        .Field("laserRocket", &Narwal::laserRocket)
        .Field("_turret", &Narwal::_turret)
        .Method("Use", &Narwal::Use)
        .Method("SetupTurret", &Narwal::SetupTurret);
}

void Narwal::OnCreate() {
    shipLevel = SavedKeys::ReadInt(*this, "ShipUpgrade");
}

void Narwal::OnStart() {
    SetupTurret();
}

void Narwal::SetupTurret() {
    TowerFire* t = _turret.Get();
    if (!t) return;
    t->firerate = shipLevel >= 2 ? 0.5f : 1.0f;
    // The burst under way goes back to the turret's own length too, not only the next ones.
    t->series = t->curSeries = shipLevel >= 2 ? 4 : 3;
    t->bullet = cmnRocket;
    t->spread = 0;
}

void Narwal::Use() {
    TowerFire* t = _turret.Get();
    if (!t) return;
    t->firerate = 0.1f;
    t->series = t->curSeries = shipLevel >= 8 ? 11 : 7;
    t->bullet = laserRocket;
    t->spread = 0.1f;
    t->reloadingBetweenSeries = 0.3f;
    // The string has to match the name registered in Describe. The button's shortest reload for
    // this ship is 11, so the burst is over before the next press.
    Invoke("SetupTurret", 2.5f);
}

}  // namespace game
