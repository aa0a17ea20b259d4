#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Ship 2: a small damaging aura for the whole level and a large one on demand.
class Aura : public hd::Component {
public:
    int shipLevel = 0;
    hd::Ref<hd::GameObject> minAura;
    hd::Ref<hd::GameObject> maxAura;

    void OnCreate() override;
    void OnStart() override;
    void Use();

    static void Describe(hd::ClassBuilder<Aura>& b);
};

}  // namespace game
