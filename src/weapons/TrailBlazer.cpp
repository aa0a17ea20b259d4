/*
 * Each frame advances the charge held in timer, and a completed release spawns one rocket at each
 * barrel that still exists.
 */
#include "weapons/TrailBlazer.h"

#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "weapons/GunBarrels.h"
#include "weapons/LauncherCharge.h"

namespace game {

void TrailBlazer::Describe(hd::ClassBuilder<TrailBlazer>& b) {
    b.Field("rocket", &TrailBlazer::rocket).Field("reload", &TrailBlazer::reload);
}

void TrailBlazer::OnStart() {
    bar = FindChargeBar(*this);
}

void TrailBlazer::OnFrame() {
    // The search is repeated each frame while the list is empty, so it doesn't depend on the
    // barrels being there at the start.
    if (barrels.empty()) FindBarrels(*this, barrels, 3);
    if (ChargeAndRelease(*this, bar.Get(), reload, timer)) Launch();
}

void TrailBlazer::Launch() {
    // Barrels that went with the ship launch nothing.
    for (const auto& barrel : barrels)
        if (barrel) Spawn(rocket, barrel->transform.Position());
}

}  // namespace game
