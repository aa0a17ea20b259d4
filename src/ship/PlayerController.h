#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Puts its object under a single touch.
class PlayerController : public hd::Component {
public:
    void OnPhysics() override;

    static void Describe(hd::ClassBuilder<PlayerController>& b);
};

}  // namespace game
