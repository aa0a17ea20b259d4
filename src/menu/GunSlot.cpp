/*
 * Decides from the settings store whether a gun is owned or selected, and each frame sets the
 * slot's lock and hint to match, so a purchase or a wipe of the store shows without a
 * notification.
 */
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

bool GunSlot::Selected() const {
    return Store().GetInt("CodeGun") == code;
}

bool GunSlot::OwnedIn(const hd::SettingsStore& store, int code) {
    if (code == 0) return true;
    const char* key = SavedKeys::GunKey(code);
    if (!key) return false;
    // A gun owned from the start is given by every start when absent.
    const SavedKey* declared = SavedKeys::Find(key);
    // The key's presence is enough, whatever value it holds; without it, only a Default start with
    // a declared value above 0 counts as owned.
    return store.HasKey(key) || (declared && declared->start == KeyStart::Default && declared->value > 0);
}

void GunSlot::OnFrame() {
    const bool locked = !Owned();
    if (lock && lock->ActiveSelf() != locked) lock->SetActive(locked);
    if (hint && hint->ActiveSelf() != locked) hint->SetActive(locked);
}

}  // namespace game
