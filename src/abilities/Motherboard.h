#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class TowerFire;

// Ship 4: a defence drone on board and a flight of drones on demand.
class Motherboard : public hd::Component {
public:
    int shipLevel = 0;
    hd::Ref<hd::GameObject> shotgunDrone;
    hd::Ref<hd::GameObject> soliderDrone;
    hd::Ref<hd::GameObject> shieldDrone;
    hd::Ref<hd::GameObject> rocketDrone;
    hd::Ref<TowerFire> _defenceDrone;

    void OnCreate() override;
    void OnStart() override;
    void Use();

    static void Describe(hd::ClassBuilder<Motherboard>& b);

private:
    void Follower(const hd::Ref<hd::GameObject>& tpl);
};

}  // namespace game
