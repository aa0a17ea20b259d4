/*
 * Runs once at start: spawns go at a fixed point and then, only with goBoss, overwrites KeyLevel
 * and KeyBoss in the store with keys from VarsManager. Without a manager both keys stay untouched.
 */
#include "level/SpawnInvoke.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/VarsManager.h"

namespace game {

void SpawnInvoke::Describe(hd::ClassBuilder<SpawnInvoke>& b) {
    b.Field("go", &SpawnInvoke::go).Field("goBoss", &SpawnInvoke::goBoss);
}

void SpawnInvoke::OnStart() {
    if (go) Spawn(go, {0, 13.5f, 0});
    if (!goBoss) return;
    VarsManager* vm = VarsManager::instance.Get();
    if (!vm) {
        Log("SpawnInvoke: no VarsManager, the level key stays as it is");
        return;
    }
    Store().SetString("KeyLevel", vm->KreateKey(5));
    Store().SetString("KeyBoss", vm->CreateBossKey());
}

}  // namespace game
