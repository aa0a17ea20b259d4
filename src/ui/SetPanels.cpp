#include "ui/SetPanels.h"

namespace game {

void SetPanels::Describe(hd::ClassBuilder<SetPanels>& b) {
    b.Field("panels", &SetPanels::panels)
        .Method("SetPanel", &SetPanels::SetPanel)
        .Method("CheckState", &SetPanels::CheckState);
}

void SetPanels::OnStart() {}
void SetPanels::SetPanel(int needed) {}
void SetPanels::CheckState() {}

}  // namespace game
