/*
 * Looks up the panel container by name at start and forwards presses to it: -1 slides back, any
 * other code slides out to that panel. Without a container presses do nothing.
 */
#include "ui/PanelBtn.h"

#include "ui/PanelMethods.h"

namespace game {

void PanelBtn::Describe(hd::ClassBuilder<PanelBtn>& b) {
    b.Field("nameMainObj", &PanelBtn::nameMainObj).Method("MovePanel", &PanelBtn::MovePanel);
}

void PanelBtn::OnStart() {
    hd::GameObject* main = Find(nameMainObj);
    _panelMethods = main ? main->GetComponent<PanelMethods>() : nullptr;
}

void PanelBtn::MovePanel(int codePanel) {
    if (!_panelMethods) return;
    if (codePanel == -1)
        _panelMethods->GoLeft();
    else
        _panelMethods->GoRight(codePanel);
}

}  // namespace game
