#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Plasma gun: a symmetric fan from the side barrels that widens with every level.
class PlasmaGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    hd::Ref<hd::GameObject> fireBullet;
    hd::Ref<hd::GameObject> multiBullet;
    hd::Ref<hd::GameObject> superBullet;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;
    int gunLevel = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<PlasmaGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
