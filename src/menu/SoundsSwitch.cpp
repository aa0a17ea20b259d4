#include "menu/SoundsSwitch.h"

#include "engine/store/SettingsStore.h"
#include "presentation/AudioManager.h"

namespace game {

void SoundsSwitch::Describe(hd::ClassBuilder<SoundsSwitch>& b) {
    b.Field("keyPP", &SoundsSwitch::keyPP).Method("Toggle", &SoundsSwitch::Toggle);
}

void SoundsSwitch::OnStart() {
    if (!Store().HasKey(keyPP)) Store().SetInt(keyPP, 1);
    Apply();
}

void SoundsSwitch::OnFrame() {
    // After the saved data was deleted the switch is back on its default, and heard so.
    if (!Store().HasKey(keyPP)) OnStart();
}

void SoundsSwitch::Toggle() {
    Store().SetInt(keyPP, Store().GetInt(keyPP) == 0 ? 1 : 0);
    Apply();
    Store().Save();
}

void SoundsSwitch::Apply() {
    if (AudioManager::instance) AudioManager::instance->ToggleSounds(Store().GetInt(keyPP) != 0);
}

}  // namespace game
