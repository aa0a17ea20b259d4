/*
 * Spawns another object where its own is destroyed, provided the game state exists and allows
 * instantiating.
 */
#include "enhancers/DropOnce.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/GameProcesses.h"

namespace game {

void DropOnce::Describe(hd::ClassBuilder<DropOnce>& b) {
    b.Field("keyPP", &DropOnce::keyPP).Field("droppingObj", &DropOnce::droppingObj);
}

void DropOnce::OnDestroy() {
    if (!GameProcesses::instance || !GameProcesses::instance->canInstantiate) return;
    // The key is only tested, never written here, so drops repeat until other code saves it.
    if (!Store().HasKey(keyPP)) Spawn(droppingObj, Position(), 0);
}

}  // namespace game
