/*
 * Plays a beam attack in stages: CreateLaser spawns a warm-up piece and schedules StartAttack,
 * which hangs the start, beam and end pieces on the muzzle, and EndLaser destroys those three.
 * While the beam piece lives, each frame casts a ray and moves the line's far point and the end
 * piece to its tip. TowerFire drives this through CreateLaser and EndLaser.
 */
#include "enemies/TowerLaser.h"

#include "core/Names.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"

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

void TowerLaser::OnStart() {
    // The player's barrel is looked up by name, others are wired through barrelPoint. Without a
    // barrel, OnFrame and StartAttack return early.
    barrel = isPlayer ? Find(hd::names::kBarrel0) : barrelPoint.Get();
    if (barrel) zeroes[0] = zeroes[1] = barrel->transform.LocalPosition();
    // The layer name is resolved once, so changing _layerMask after the start has no effect.
    mask = GetWorld().Physics().LayerMask(_layerMask);
}

void TowerLaser::OnFrame() {
    if (!barrel) return;
    if (!BeamShown()) {
        // Between attacks the line collapses onto the muzzle; nothing to aim, no ray.
        if (_Lrenderer) {
            _Lrenderer->SetPoint(0, zeroes[0]);
            _Lrenderer->SetPoint(1, zeroes[1]);
        }
        return;
    }
    const hd::Transform& muzzle = barrel->transform;
    hd::RaycastHit hit;
    const bool got =
        GetWorld().Physics().Raycast(muzzle.Position().XY(), muzzle.Up().XY(), maxRange, mask, &hit);
    const hd::Vec3 tip = got ? hd::Vec3{hit.point.x, hit.point.y, 0} : Position() + Tf().Up() * maxRange;
    // The tip is in world space and the line takes points local to this object, hence the
    // conversion. Point 0 is not written here and keeps the value set while the line was
    // collapsed.
    if (_Lrenderer) _Lrenderer->SetPoint(1, Tf().InverseTransformPoint(tip));
    if (end) end->transform.SetPosition(tip);
}

void TowerLaser::OnDestroy() {
    // The muzzle may live on without this laser (the player's barrel): its pieces must not.
    if (laser) EndLaser();
}

bool TowerLaser::BeamShown() const {
    return laser && !laser->IsMarked();
}

void TowerLaser::CreateLaser() {
    if (barrel) {
        if (hd::GameObject* warm = Spawn(preLaser, barrel->transform.Position(), 0, &Owner()))
            warm->transform.SetUp(Tf().Up());
    }
    Invoke("StartAttack", timeInvokeLaser);
}

void TowerLaser::StartAttack() {
    // A warm-up that ends after the laser was switched off fires nothing.
    if (!barrel || !IsEnabled()) return;
    hd::GameObject* muzzle = barrel.Get();
    const hd::Vec3 at = muzzle->transform.Position();
    start = Spawn(startLaser, at, 0, muzzle);
    laser = Spawn(laseObj, at, 0, muzzle);
    end = Spawn(endLaser, at, 0, muzzle);
    if (start) start->transform.SetUp(Tf().Up());
    if (laser) laser->transform.SetUp(muzzle->transform.Up());
    if (end) end->transform.SetUp(muzzle->transform.Up());
}

// Some refs may be empty, for example when an attack ends before its warm-up does, so this relies
// on Destroy accepting null.
void TowerLaser::EndLaser() {
    Destroy(start.Get());
    Destroy(laser.Get());
    Destroy(end.Get());
}

}  // namespace game
