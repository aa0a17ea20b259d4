/*
 * Registers the gun's bullet templates, fire rate and level by name; the frame, physics and firing
 * methods have empty bodies and change nothing.
 */
#include "weapons/BlasterGun.h"

namespace game {

void BlasterGun::Describe(hd::ClassBuilder<BlasterGun>& b) {
    b.Field("bullet_1", &BlasterGun::bullet_1)
        .Field("bullet_2", &BlasterGun::bullet_2)
        .Field("bullet_3", &BlasterGun::bullet_3)
        .Field("firerate", &BlasterGun::firerate)
        .Field("gunLevel", &BlasterGun::gunLevel);
}

void BlasterGun::OnStart() {}
void BlasterGun::OnFrame() {}
void BlasterGun::OnPhysics() {}
void BlasterGun::Find() {}
void BlasterGun::Fire() {}

}  // namespace game
