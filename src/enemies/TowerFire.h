#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Component.h"

namespace game {

class TowerLaser;

// Gun turret: aims at a tagged target and fires one of six patterns in shots, bursts or laser attacks.
class TowerFire : public hd::Component {
public:
    hd::PooledVector<hd::Ref<hd::GameObject>> barrels;  // pooled, as the lists below: spawned in play
    int type = 0;
    std::string targetTag;
    hd::Ref<hd::GameObject> bullet;
    bool isRotate = false;
    bool endlessRotate = false;
    float rotationSpeed = 0;
    float firerate = 0;
    float reloading = 0;
    float spread = 0;
    int series = 0;
    int curSeries = 0;
    float timeBetweenSeries = 0;
    float reloadingBetweenSeries = 0;
    int countShots = 0;
    hd::Vec3 offset;
    bool halfed = false;
    float angleStep = 0;
    hd::Ref<hd::GameObject> target;
    float slowingFire = 0;
    hd::Ref<TowerLaser> _laserScript;
    bool isAttack = false;
    float distanceDetection = 0;
    bool randomizeFirerate = false;
    bool clampBullet = false;

    void OnStart() override;
    void OnFrame() override;

    void Cryonize(float time, float slowing);

    static void Describe(hd::ClassBuilder<TowerFire>& b);

private:
    void Recryonize();
    void FindTarget();
    void Fire();
    void EndLaserAttack();
};

}  // namespace game
