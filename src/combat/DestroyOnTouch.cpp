#include "combat/DestroyOnTouch.h"

namespace game {

void DestroyOnTouch::Describe(hd::ClassBuilder<DestroyOnTouch>& b) {
    b.Field("dangerTag", &DestroyOnTouch::dangerTag)
        .Field("onDestroyGO", &DestroyOnTouch::onDestroyGO)
        .Field("keyPP", &DestroyOnTouch::keyPP);
}

void DestroyOnTouch::OnTriggerEnter(hd::Collider& other) {}

}  // namespace game
