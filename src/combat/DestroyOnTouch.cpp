/*
 * Ends its own object at the first contact with an object tagged dangerTag, leaving a spawned
 * effect in its place.
 */
#include "combat/DestroyOnTouch.h"

#include "core/Saturating.h"
#include "engine/physics/Collider.h"
#include "engine/store/SettingsStore.h"

namespace game {

void DestroyOnTouch::Describe(hd::ClassBuilder<DestroyOnTouch>& b) {
    b.Field("dangerTag", &DestroyOnTouch::dangerTag)
        .Field("onDestroyGO", &DestroyOnTouch::onDestroyGO)
        .Field("keyPP", &DestroyOnTouch::keyPP);
}

void DestroyOnTouch::OnTriggerEnter(hd::Collider& other) {
    if (!other.Owner().CompareTag(dangerTag)) return;
    Spawn(onDestroyGO, Position(), 0);
    // The sum is held at the int limit, so a long-lived counter does not wrap to a negative
    // number.
    if (!keyPP.empty()) Store().SetInt(keyPP, hd::SaturatingAdd(Store().GetInt(keyPP), 1));
    Destroy(&Owner());
}

}  // namespace game
