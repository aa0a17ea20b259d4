#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// The slow-motion button of the held enhancer: a tap fires it and removes the button.
class EnhButton : public hd::Component {
public:
    void OnTap() override;

    static void Describe(hd::ClassBuilder<EnhButton>& b);
};

}  // namespace game
