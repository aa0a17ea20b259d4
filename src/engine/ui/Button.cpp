#include "engine/ui/Button.h"

namespace hd {

void Button::Describe(ClassBuilder<Button>& b) {
    b.Field("onClick", &Button::onClick).Field("interactable", &Button::interactable);
    b.Method("Click", &Button::Click);
}

void Button::Click() {
    if (!interactable) return;
    // Copied: a called method may destroy this button or load a scene.
    std::vector<Binding> calls = onClick;
    for (const Binding& b : calls) CallBinding(b);
}

}  // namespace hd
