/*
 * Compares the saved int with needValue each frame until the object is gone.
 */
#include "widgets/OnMaxDestroy.h"

#include "engine/store/SettingsStore.h"

namespace game {

void OnMaxDestroy::Describe(hd::ClassBuilder<OnMaxDestroy>& b) {
    b.Field("keyPP", &OnMaxDestroy::keyPP)
        .Field("destroyingObj", &OnMaxDestroy::destroyingObj)
        .Field("needValue", &OnMaxDestroy::needValue)
        .Field("onMinimum", &OnMaxDestroy::onMinimum);
}

void OnMaxDestroy::OnFrame() {
    if (!destroyingObj) return;
    const int v = Store().GetInt(keyPP);
    // The upper limit also needs the key to exist, so an unsaved value can't meet it; the lower
    // limit has no such condition.
    if (onMinimum ? v <= needValue : Store().HasKey(keyPP) && v >= needValue) Destroy(destroyingObj.Get());
}

}  // namespace game
