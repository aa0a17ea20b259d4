#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Component.h"

namespace hd {

// Calls its bindings when clicked: pointer down and up over the button without a drag. A
// button that is not interactable still takes the press (nothing behind it is tapped) but
// does nothing.
class Button : public Component {
public:
    PooledVector<Binding> onClick;  // pooled: buttons come with spawned panels
    bool interactable = true;

    // Runs the bindings as a click would (when interactable).
    void Click();

    unsigned PointerEvents() const override { return kHandlesClick; }
    void OnClick(const PointerEvent& e) override { Click(); }

    static void Describe(ClassBuilder<Button>& b);
};

}  // namespace hd
