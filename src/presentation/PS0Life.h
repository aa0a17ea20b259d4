#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Silences its object's particle emitter: nothing new is emitted from the start on.
class PS0Life : public hd::Component {
public:
    void OnStart() override;

    static void Describe(hd::ClassBuilder<PS0Life>& b);
};

}  // namespace game
