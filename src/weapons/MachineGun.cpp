/*
 * Describe binds the gun's bullet templates, reload, spread, level and sound settings to names
 * through the class builder.
 */
#include "weapons/MachineGun.h"

#include "engine/audio/AudioSource.h"

namespace game {

void MachineGun::Describe(hd::ClassBuilder<MachineGun>& b) {
    // The barrels, reloadFire, select and the three chance fields are not bound here; they start
    // from the defaults in the class.
    b.Field("bullet_1", &MachineGun::bullet_1)
        .Field("fastBullet", &MachineGun::fastBullet)
        .Field("hardBullet", &MachineGun::hardBullet)
        .Field("freezeBullet", &MachineGun::freezeBullet)
        .Field("annihilationBullet", &MachineGun::annihilationBullet)
        .Field("firerate", &MachineGun::firerate)
        .Field("spreadAngle", &MachineGun::spreadAngle)
        .Field("gunLevel", &MachineGun::gunLevel)
        .Field("sound", &MachineGun::sound)
        .Field("shot", &MachineGun::shot)
        .Field("pitchMinMax", &MachineGun::pitchMinMax);
}

void MachineGun::OnStart() {}
void MachineGun::OnFrame() {}
void MachineGun::OnPhysics() {}
void MachineGun::Find() {}
void MachineGun::Fire() {}

}  // namespace game
