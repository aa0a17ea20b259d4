#include "ui/PanelMethods.h"

#include "engine/ui/RectTransform.h"

namespace game {

void PanelMethods::Describe(hd::ClassBuilder<PanelMethods>& b) {
    b.Field("_recttransform", &PanelMethods::_recttransform)
        .Field("offsetX", &PanelMethods::offsetX)
        .Field("speed", &PanelMethods::speed)
        .Field("panels", &PanelMethods::panels)
        .Field("clearpanels", &PanelMethods::clearpanels)
        .Method("ActivatePanel", &PanelMethods::ActivatePanel)
        .Method("DeactivatePanel", &PanelMethods::DeactivatePanel)
        .Method("ClearPanels", &PanelMethods::ClearPanels)
        .Method("GoRight", &PanelMethods::GoRight)
        .Method("GoLeft", &PanelMethods::GoLeft)
        .Method("TimeStop", &PanelMethods::TimeStop)
        .Method("TimeResume", &PanelMethods::TimeResume);
}

void PanelMethods::OnStart() {}
void PanelMethods::OnFrame() {}
void PanelMethods::ActivatePanel(int id) {}
void PanelMethods::DeactivatePanel(int id) {}
void PanelMethods::ClearPanels() {}
void PanelMethods::GoRight(int codePanel) {}
void PanelMethods::GoLeft() {}
void PanelMethods::TimeStop() {}
void PanelMethods::TimeResume() {}

}  // namespace game
