#include "engine/ui/Button.h"

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace hd {

void Button::Describe(ClassBuilder<Button>& b) {
    b.Field("onClick", &Button::onClick).Field("interactable", &Button::interactable);
    b.Method("Click", &Button::Click);
}

void Button::Click() {
    if (!interactable) return;
    if (HasWorld()) GetWorld().Events().NoteButtonPress();
    // Copied: a called method may destroy this button or load a scene.
    const PooledVector<Binding> calls = onClick;
    for (const Binding& b : calls) CallBinding(b);
}

}  // namespace hd
