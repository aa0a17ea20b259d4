#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Shows the damage multiplier of the saved damage upgrade: "x 1.05".
class DamageCoolText : public hd::Component {
public:
    void OnPhysics() override;
    void OnStart() override { OnPhysics(); }  // also right when shown, before any tick

    static void Describe(hd::ClassBuilder<DamageCoolText>& b);
};

}  // namespace game
