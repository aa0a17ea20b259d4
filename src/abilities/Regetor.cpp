#include "abilities/Regetor.h"

#include "combat/HPShip.h"
#include "core/Names.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace game {

void Regetor::Describe(hd::ClassBuilder<Regetor>& b) {
    b.Field("explosion", &Regetor::explosion)
        .Field("fastExplosion", &Regetor::fastExplosion)
        .Field("reloadRegeneration", &Regetor::reloadRegeneration)
        .Method("Use", &Regetor::Use);
}

void Regetor::OnCreate() {
    shipLevel = SavedKeys::ReadInt(*this, "ShipUpgrade");
}

void Regetor::OnStart() {
    reloadRegeneration = shipLevel >= 2 ? 1.1f : 1.5f;
    mainShip = FindWithTag(hd::tags::kPlayer);
    if (mainShip) _shipHP = mainShip->GetComponent<HPShip>();
}

void Regetor::OnFrame() {
    reloading -= Time().delta;
    HPShip* hp = _shipHP.Get();
    if (!hp || reloading > 0) return;
    // A ship at 0 is dead or about to be, whichever of us ticks first: never mend it back.
    if (hp->hitPoints <= 0 || hp->died) return;
    if (hp->maxhp > static_cast<float>(hp->hitPoints)) {
        hp->hitPoints += 1;
        reloading = reloadRegeneration;
    }
}

void Regetor::Use() {
    hd::GameObject* ship = mainShip.Get();
    if (!ship) return;
    Spawn(shipLevel >= 8 ? fastExplosion : explosion, ship->transform.Position(), 0, ship);
    // Paid straight from the armour, past the ship's own damage handling: it can be fatal.
    if (HPShip* hp = _shipHP.Get()) hp->hitPoints -= shipLevel >= 8 ? 12 : 15;
}

}  // namespace game
