#include "menu/GunSlot.h"

#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"

namespace game {

void GunSlot::Describe(hd::ClassBuilder<GunSlot>& b) {
    b.Field("code", &GunSlot::code).Field("lock", &GunSlot::lock).Field("hint", &GunSlot::hint);
}

bool GunSlot::Owned() const {
    if (code == 0) return true;
    const char* key = SavedKeys::GunKey(code);
    return key && Store().HasKey(key);
}

void GunSlot::OnFrame() {
    const bool locked = !Owned();
    if (lock && lock->ActiveSelf() != locked) lock->SetActive(locked);
    if (hint && hint->ActiveSelf() != locked) hint->SetActive(locked);
}

}  // namespace game
