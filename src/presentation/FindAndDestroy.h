#pragma once
#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Removes the named object when its own object starts (an effect that replaces another).
class FindAndDestroy : public hd::Component {
public:
    hd::Name name;

    void OnStart() override;

    static void Describe(hd::ClassBuilder<FindAndDestroy>& b);
};

}  // namespace game
