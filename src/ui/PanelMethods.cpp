/*
 * Slides a panel container between x = 0 and x = offsetX and switches the panels on it. GoRight
 * and GoLeft only set the goal in point; OnFrame then moves the rect towards it a step at a time.
 * TimeStop and TimeResume change the time scale together with the level's alive flag, and both
 * leave an ended level alone.
 */
#include "ui/PanelMethods.h"

#include "core/Orientation.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "state/GameProcesses.h"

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

void PanelMethods::OnStart() {
    if (clearpanels) ClearPanels();
}

// Per rendered frame and not scaled by time, so the panels still slide while time is stopped.
void PanelMethods::OnFrame() {
    // speed is the longest step per frame, not per second; zero leaves the rect where it is.
    if (speed == 0 || !_recttransform) return;
    _recttransform->anchoredPosition = hd::MoveTowards(_recttransform->anchoredPosition, point, speed);
}

void PanelMethods::ActivatePanel(int id) {
    // An id outside the list or an empty slot is ignored, so GoRight with code 3 and three panels
    // slides out with none shown.
    if (id >= 0 && static_cast<size_t>(id) < panels.size() && panels[static_cast<size_t>(id)])
        panels[static_cast<size_t>(id)]->SetActive(true);
}

void PanelMethods::DeactivatePanel(int id) {
    if (id >= 0 && static_cast<size_t>(id) < panels.size() && panels[static_cast<size_t>(id)])
        panels[static_cast<size_t>(id)]->SetActive(false);
}

void PanelMethods::ClearPanels() {
    for (const hd::Ref<hd::GameObject>& p : panels)
        if (p) p->SetActive(false);
}

void PanelMethods::GoRight(int codePanel) {
    point = {offsetX, _recttransform ? _recttransform->anchoredPosition.y : 0.0f};
    // Clearing comes first; the other way round it would hide the panel just activated.
    ClearPanels();
    ActivatePanel(codePanel);
    Store().Save();
}

void PanelMethods::GoLeft() {
    // Only x changes, and no panel is hidden, so the open one stays active while it slides back.
    point = {0, _recttransform ? _recttransform->anchoredPosition.y : 0.0f};
    Store().Save();
}

void PanelMethods::TimeStop() {
    if (GameProcesses::instance && GameProcesses::instance->ended) return;
    Time().scale = 0;
    // The scale changes even in a scene without GameProcesses; only the flag needs it.
    if (GameProcesses::instance) GameProcesses::instance->alive = false;
}

void PanelMethods::TimeResume() {
    // Resuming a won or lost level would revive it under its end panel.
    if (GameProcesses::instance && GameProcesses::instance->ended) return;
    Time().scale = 1;
    if (GameProcesses::instance) GameProcesses::instance->alive = true;
}

}  // namespace game
