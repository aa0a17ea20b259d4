#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// Takes every pointer event over its element and does nothing with it, so a panel that covers
// the screen keeps presses from reaching the controls and the world behind it.
class PointerBlocker : public Component {
public:
    unsigned PointerEvents() const override { return kHandlesPointerDown | kHandlesDrag | kHandlesClick; }

    static void Describe(ClassBuilder<PointerBlocker>& b);
};

}  // namespace hd
