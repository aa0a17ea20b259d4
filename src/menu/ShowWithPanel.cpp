/*
 * Each frame matches one object's active state to another's visibility; a missing panel counts as
 * hidden, so with invert the object shows.
 */
#include "menu/ShowWithPanel.h"

namespace game {

void ShowWithPanel::Describe(hd::ClassBuilder<ShowWithPanel>& b) {
    b.Field("panel", &ShowWithPanel::panel)
        .Field("obj", &ShowWithPanel::obj)
        .Field("invert", &ShowWithPanel::invert);
}

void ShowWithPanel::OnFrame() {
    if (!obj) return;
    const bool show = (panel && panel->ActiveInHierarchy()) != invert;
    if (obj->ActiveSelf() != show) obj->SetActive(show);
}

}  // namespace game
