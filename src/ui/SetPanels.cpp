/*
 * Hides the whole list, then shows the panel at curState, which starts at 1, the second entry. An
 * index outside the list or an empty slot leaves them all hidden.
 */
#include "ui/SetPanels.h"

namespace game {

void SetPanels::Describe(hd::ClassBuilder<SetPanels>& b) {
    b.Field("panels", &SetPanels::panels)
        .Method("SetPanel", &SetPanels::SetPanel)
        .Method("CheckState", &SetPanels::CheckState);
}

void SetPanels::OnStart() {
    CheckState();
}

void SetPanels::SetPanel(int needed) {
    curState = needed;
    CheckState();
}

void SetPanels::CheckState() {
    for (const hd::Ref<hd::GameObject>& p : panels)
        if (p) p->SetActive(false);
    if (curState >= 0 && static_cast<size_t>(curState) < panels.size() &&
        panels[static_cast<size_t>(curState)])
        panels[static_cast<size_t>(curState)]->SetActive(true);
}

}  // namespace game
