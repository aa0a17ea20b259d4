#include "abilities/Aura.h"

#include "combat/AuraDamage.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace game {

void Aura::Describe(hd::ClassBuilder<Aura>& b) {
    b.Field("minAura", &Aura::minAura).Field("maxAura", &Aura::maxAura).Method("Use", &Aura::Use);
}

void Aura::OnCreate() {
    shipLevel = SavedKeys::ReadInt(*this, "ShipUpgrade");
}

// Both changes land before the aura's own start step, which adds the damage upgrade on top.
void Aura::OnStart() {
    hd::GameObject* a = Spawn(minAura, Position(), 0, &Owner());
    if (!a) return;
    if (auto* d = a->GetComponentInChildren<AuraDamage>(); d && shipLevel >= 2) d->damage *= 2;
}

void Aura::Use() {
    hd::GameObject* a = Spawn(maxAura, Position(), 0, &Owner());
    if (!a) return;
    if (auto* d = a->GetComponentInChildren<AuraDamage>(); d && shipLevel >= 8) {
        d->fire = 3;
        d->damage *= 1.5f;
    }
}

}  // namespace game
