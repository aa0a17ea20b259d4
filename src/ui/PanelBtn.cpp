#include "ui/PanelBtn.h"

namespace game {

void PanelBtn::Describe(hd::ClassBuilder<PanelBtn>& b) {
    b.Field("nameMainObj", &PanelBtn::nameMainObj).Method("MovePanel", &PanelBtn::MovePanel);
}

void PanelBtn::OnStart() {}
void PanelBtn::MovePanel(int codePanel) {}

}  // namespace game
