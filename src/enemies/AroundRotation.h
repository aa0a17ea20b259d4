#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Orbits the parent at a constant rate.
class AroundRotation : public hd::Component {
public:
    hd::Ref<hd::GameObject> mainTransform;
    float speedROtation = 0;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<AroundRotation>& b);
};

}  // namespace game
