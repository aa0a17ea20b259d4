#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// A fixed three-shot pattern whatever the gun level: straight from the centre, slightly outward
// from the sides.
class ClarityGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    hd::Ref<hd::GameObject> bullet_0;  // the left and right shots of the last volley
    hd::Ref<hd::GameObject> bullet_2;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<ClarityGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
