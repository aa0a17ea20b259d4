#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Detaches its object from the parent after a delay.
class NoParent : public hd::Component {
public:
    float time = 0;
    float timer = 0;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<NoParent>& b);
};

}  // namespace game
