#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Tachyon gun: one shot per volley from a randomly shifted point ahead of the centre barrel, with a
// slow and a down tachyon on timers of their own.
class TachionGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    hd::Ref<hd::GameObject> tachionSlow;
    hd::Ref<hd::GameObject> tachionDown;
    hd::Ref<hd::GameObject> tachionSuper;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;
    float multiDown = 1;
    float timerSlow = 0;
    float timerDown = 0;
    float offsetDistance = 0;
    float spreadValue = 0;
    int gunLevel = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<TachionGun>& b);

private:
    void Find();
    void Fire();
    hd::GameObject* Place(const hd::Ref<hd::GameObject>& tpl);
};

}  // namespace game
