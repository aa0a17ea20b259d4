#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Removes an object once a saved int reaches a limit (or, onMinimum, while it is at or below it).
class OnMaxDestroy : public hd::Component {
public:
    std::string keyPP;
    hd::Ref<hd::GameObject> destroyingObj;
    int needValue = 0;
    bool onMinimum = false;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<OnMaxDestroy>& b);
};

}  // namespace game
