/*
 * Fires three copies of one template per volley, one from each barrel, with the side shots leaned
 * outward. Frame ticks find the barrels and run the countdown, physics ticks fire once the gate is
 * open, and Fire starts the next countdown.
 */
#include "weapons/ClarityGun.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "weapons/GunBarrels.h"

namespace game {

void ClarityGun::Describe(hd::ClassBuilder<ClarityGun>& b) {
    b.Field("bullet_1", &ClarityGun::bullet_1).Field("firerate", &ClarityGun::firerate);
}

void ClarityGun::OnStart() {
    // The ship's fire rate applies; the gun level does not.
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
}

void ClarityGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
}

void ClarityGun::OnPhysics() {
    if (GunGateOpen(*this, barrels, reloadFire)) Fire();
}

void ClarityGun::Find() {
    FindBarrels(*this, barrels, 3);
}

void ClarityGun::Fire() {
    Spawn(bullet_1, BarrelAt(barrels, 0));
    bullet_0 = Spawn(bullet_1, BarrelAt(barrels, 1));
    bullet_2 = Spawn(bullet_1, BarrelAt(barrels, 2));
    // The spawn can give nothing, hence the test. A reach of 0.1 against 1 leans the shot about 6
    // degrees.
    if (bullet_0) bullet_0->transform.SetUp(hd::Vec3{-0.1f, 1, 0}.Normalized());
    if (bullet_2) bullet_2->transform.SetUp(hd::Vec3{0.1f, 1, 0}.Normalized());
    reloadFire = firerate;
}

}  // namespace game
