#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class TowerFire;

// Ship 3: the ship's own rocket turret, switched to a fast burst of laser rockets on demand.
class Narwal : public hd::Component {
public:
    int shipLevel = 0;
    hd::Ref<hd::GameObject> cmnRocket;
    hd::Ref<hd::GameObject> laserRocket;
    hd::Ref<TowerFire> _turret;

    void OnCreate() override;
    void OnStart() override;
    void Use();
    void SetupTurret();

    static void Describe(hd::ClassBuilder<Narwal>& b);
};

}  // namespace game
