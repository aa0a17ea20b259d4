#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// Constant spin about the screen normal.
class Rotation : public hd::Component {
public:
    float speedRotation = 0;

    void OnFrame() override;

    static void Describe(hd::ClassBuilder<Rotation>& b);
};

}  // namespace game
