#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Shot gun: a cone of pellets with random headings and speeds from the centre barrel, and two casings.
class ShotGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> pellet1;
    hd::Ref<hd::GameObject> pellet2;
    hd::Ref<hd::GameObject> spark;
    hd::Ref<hd::GameObject> explosion;
    hd::Ref<hd::GameObject> pelletGilse;
    int countPellets1 = 0;
    int countPellets2 = 0;
    int countSparks = 0;
    int countExp = 0;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;
    int gunLevel = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<ShotGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
