#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Blaster: two to four straight shots per volley; bigger volleys reload longer.
class BlasterGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    hd::Ref<hd::GameObject> bullet_2;
    hd::Ref<hd::GameObject> bullet_3;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;
    int gunLevel = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<BlasterGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
