#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Bubble gun: bubbles in every direction from the centre barrel, and a secondary volley of slow,
// hard and super bubbles at an eighth of the main rate.
class BubbleGun : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    hd::Ref<hd::GameObject> slowBubbleGO;
    hd::Ref<hd::GameObject> hardBubbleGO;
    hd::Ref<hd::GameObject> superBubbleGO;
    int commonBubble = 1;
    int slowBubble = 0;
    int hardBubble = 0;
    int superBubble = 0;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;
    float secondareFirerate = 0;
    float reloadSecond = 0;
    int gunLevel = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<BubbleGun>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
