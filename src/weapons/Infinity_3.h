#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// A fixed two-shot pattern from the side barrels, both nudged to the right, each with a small
// random lean. Reads no saved key: its reload is exactly the template's.
class Infinity_3 : public hd::Component {
public:
    hd::Ref<hd::GameObject> bullet_1;
    std::vector<hd::Ref<hd::GameObject>> barrels;
    float firerate = 0;
    float reloadFire = 0;

    void OnFrame() override;
    void OnPhysics() override;

    using hd::Component::Find;  // Find() would hide it otherwise

    static void Describe(hd::ClassBuilder<Infinity_3>& b);

private:
    void Find();
    void Fire();
};

}  // namespace game
