/*
 * Polls the store's error text every frame and keeps the box visible while that text is not empty.
 */
#include "ui/SaveNotice.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace game {

void SaveNotice::Describe(hd::ClassBuilder<SaveNotice>& b) {
    b.Field("box", &SaveNotice::box);
}

void SaveNotice::OnStart() {
    if (!box) box = Owner().FindChild("Box");  // a scene takes the notice with a bare "extends"
    // Settles the box at once, whatever state the scene gave it.
    OnFrame();
}

void SaveNotice::OnFrame() {
    if (!box) return;
    const bool failing = !Store().SaveError().empty();
    // Acting only on a change logs once per failure.
    if (box->ActiveSelf() != failing) {
        box->SetActive(failing);
        if (failing) Log("notice: saving fails (" + Store().SaveError() + ")");
    }
}

}  // namespace game
