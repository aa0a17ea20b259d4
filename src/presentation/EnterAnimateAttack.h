#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// A marker: objects that carry it are found by their component, it does nothing itself.
class EnterAnimateAttack : public hd::Component {
public:
    static void Describe(hd::ClassBuilder<EnterAnimateAttack>& b);
};

}  // namespace game
