/*
 * Describe binds the five spawn templates, the reload and the gun level to names; the pellet,
 * spark and explosion counts are not bound and start at 0.
 */
#include "weapons/ShotGun.h"

namespace game {

void ShotGun::Describe(hd::ClassBuilder<ShotGun>& b) {
    b.Field("pellet1", &ShotGun::pellet1)
        .Field("pellet2", &ShotGun::pellet2)
        .Field("spark", &ShotGun::spark)
        .Field("explosion", &ShotGun::explosion)
        .Field("pelletGilse", &ShotGun::pelletGilse)
        .Field("firerate", &ShotGun::firerate)
        .Field("gunLevel", &ShotGun::gunLevel);
}

void ShotGun::OnStart() {}
void ShotGun::OnFrame() {}
void ShotGun::OnPhysics() {}
void ShotGun::Find() {}
void ShotGun::Fire() {}

}  // namespace game
