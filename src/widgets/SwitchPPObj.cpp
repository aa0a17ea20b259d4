/*
 * Chooses once, at the start; a language saved later takes effect only when the layout is created
 * again.
 */
#include "widgets/SwitchPPObj.h"

#include "engine/store/SettingsStore.h"

namespace game {

void SwitchPPObj::Describe(hd::ClassBuilder<SwitchPPObj>& b) {
    b.Field("objects", &SwitchPPObj::objects);
}

void SwitchPPObj::OnStart() {
    if (objects.size() < 2) return;
    const std::string lang = Store().GetString("Language");
    // A language other than these two leaves both objects in place.
    if (lang == "en" && objects[1]) Destroy(objects[1].Get());
    if (lang == "ru" && objects[0]) Destroy(objects[0].Get());
}

}  // namespace game
