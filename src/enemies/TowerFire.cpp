#include "enemies/TowerFire.h"

#include "enemies/TowerLaser.h"

namespace game {

void TowerFire::Describe(hd::ClassBuilder<TowerFire>& b) {
    b.Field("barrels", &TowerFire::barrels)
        .Field("type", &TowerFire::type)
        .Field("targetTag", &TowerFire::targetTag)
        .Field("bullet", &TowerFire::bullet)
        .Field("isRotate", &TowerFire::isRotate)
        .Field("endlessRotate", &TowerFire::endlessRotate)
        .Field("rotationSpeed", &TowerFire::rotationSpeed)
        .Field("firerate", &TowerFire::firerate)
        .Field("spread", &TowerFire::spread)
        .Field("series", &TowerFire::series)
        .Field("curSeries", &TowerFire::curSeries)
        .Field("timeBetweenSeries", &TowerFire::timeBetweenSeries)
        .Field("reloadingBetweenSeries", &TowerFire::reloadingBetweenSeries)
        .Field("countShots", &TowerFire::countShots)
        .Field("offset", &TowerFire::offset)
        .Field("angleStep", &TowerFire::angleStep)
        .Field("_laserScript", &TowerFire::_laserScript)
        .Field("distanceDetection", &TowerFire::distanceDetection)
        .Field("randomizeFirerate", &TowerFire::randomizeFirerate)
        .Field("clampBullet", &TowerFire::clampBullet)
        .Method("Recryonize", &TowerFire::Recryonize);
}

void TowerFire::OnStart() {}
void TowerFire::OnFrame() {}
void TowerFire::Cryonize(float time, float slowing) {}
void TowerFire::Recryonize() {}
void TowerFire::FindTarget() {}
void TowerFire::Fire() {}
void TowerFire::EndLaserAttack() {}

}  // namespace game
