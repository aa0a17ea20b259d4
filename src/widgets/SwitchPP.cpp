/*
 * Polls the saved int every frame, so the icon follows a change made elsewhere while it is on
 * screen.
 */
#include "widgets/SwitchPP.h"

#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"

namespace game {

void SwitchPP::Describe(hd::ClassBuilder<SwitchPP>& b) {
    b.Field("image_comlpeted", &SwitchPP::image_comlpeted)
        .Field("image_not", &SwitchPP::image_not)
        .Field("keyPP", &SwitchPP::keyPP)
        .Field("needValue", &SwitchPP::needValue);
}

void SwitchPP::OnFrame() {
    auto* thisImage = Owner().GetComponent<hd::Image>();
    if (!thisImage) return;
    // The match is exact: with needValue 3, a saved 4 shows image_not.
    const std::string& want = Store().GetInt(keyPP) == needValue ? image_comlpeted : image_not;
    if (thisImage->sprite != want) thisImage->sprite = want;
}

}  // namespace game
