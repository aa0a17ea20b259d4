#include "enemies/TowerLaser.h"

#include "engine/render/LineRenderer.h"

namespace game {

void TowerLaser::Describe(hd::ClassBuilder<TowerLaser>& b) {
    b.Field("_Lrenderer", &TowerLaser::_Lrenderer)
        .Field("preLaser", &TowerLaser::preLaser)
        .Field("startLaser", &TowerLaser::startLaser)
        .Field("laseObj", &TowerLaser::laseObj)
        .Field("endLaser", &TowerLaser::endLaser)
        .Field("maxRange", &TowerLaser::maxRange)
        .Field("_layerMask", &TowerLaser::_layerMask)
        .Field("timeInvokeLaser", &TowerLaser::timeInvokeLaser)
        .Field("isPlayer", &TowerLaser::isPlayer)
        .Field("barrelPoint", &TowerLaser::barrelPoint)
        .Method("CreateLaser", &TowerLaser::CreateLaser)
        .Method("StartAttack", &TowerLaser::StartAttack)
        .Method("EndLaser", &TowerLaser::EndLaser);
}

void TowerLaser::OnStart() {}
void TowerLaser::OnFrame() {}
void TowerLaser::OnDestroy() {}
void TowerLaser::CreateLaser() {}
void TowerLaser::StartAttack() {}
void TowerLaser::EndLaser() {}

}  // namespace game
