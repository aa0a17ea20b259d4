#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Scales its object's particle emission, or its trail's length, to the saved graphics preset.
class OptimizePT : public hd::Component {
public:
    bool trail = false;

    void OnCreate() override;

    static void Describe(hd::ClassBuilder<OptimizePT>& b);
};

}  // namespace game
