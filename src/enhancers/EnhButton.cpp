#include "enhancers/EnhButton.h"

#include "core/Names.h"
#include "engine/scene/World.h"
#include "enhancers/Enhancers.h"
#include "state/GameProcesses.h"

namespace game {

void EnhButton::Describe(hd::ClassBuilder<EnhButton>& b) {
    (void)b;
}

void EnhButton::OnTap() {
    if (GameProcesses::instance && !GameProcesses::instance->alive) return;
    if (Owner().IsMarked()) return;
    // A button left behind by a replaced enhancer may find nothing to fire.
    if (hd::GameObject* e = Find(hd::names::kEnhancerClone)) {
        if (auto* enh = e->GetComponent<Enhancers>()) enh->Use();
    }
    Destroy(&Owner());
}

}  // namespace game
