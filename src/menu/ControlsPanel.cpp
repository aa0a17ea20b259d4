/*
 * Handles the panel's settings: a press changes state at once or raises a request, and the
 * fullscreen label is brought up to date every frame. Bindings and difficulty go to the settings
 * store and are saved immediately, while fullscreen is only asked for through WindowRequests.
 */
#include "menu/ControlsPanel.h"

#include "engine/input/KeyBindings.h"
#include "engine/platform/WindowRequests.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "l10n/LocalizedText.h"
#include "l10n/Texts.h"
#include "state/Difficulty.h"

namespace game {

void ControlsPanel::Describe(hd::ClassBuilder<ControlsPanel>& b) {
    b.Field("fullscreenLabel", &ControlsPanel::fullscreenLabel)
        .Field("status", &ControlsPanel::status)
        .Method("ResetBindings", &ControlsPanel::ResetBindings)
        .Method("ToggleFullscreen", &ControlsPanel::ToggleFullscreen)
        .Method("CycleDifficulty", &ControlsPanel::CycleDifficulty);
}

void ControlsPanel::OnFrame() {
    if (!fullscreenLabel) return;
    const auto& w = hd::WindowRequests::Get();
    const char* id = !w.hasWindow ? "controls.noWindow" : w.fullscreen ? "settings.on" : "settings.off";
    if (auto* t = fullscreenLabel->GetComponent<LocalizedText>(); t && t->id != id) t->SetId(id);
}

void ControlsPanel::ResetBindings() {
    // Resets the stored bindings and then replaces the live ones, which the BindButton labels
    // follow when they next refresh.
    hd::KeyBindings::Reset(Store());
    hd::KeyBindings::SetCurrent(hd::KeyBindings::Defaults());
    Store().Save();
    if (status)
        if (auto* l = status->GetComponent<hd::Text>()) l->text = Text(GetWorld(), "controls.resetDone");
}

void ControlsPanel::ToggleFullscreen() {
    auto& w = hd::WindowRequests::Get();
    // The label changes only once w.fullscreen does, not on the press itself.
    if (w.hasWindow) w.toggleFullscreen = true;
}

void ControlsPanel::CycleDifficulty() {
    // Easy, Normal, Hard and round again: the order a player reads them in.
    const Difficulty d = SavedDifficulty(Store());
    // Spelled out rather than computed, so the cycle does not depend on the enum's numbers;
    // anything but Easy or Normal leads to Easy.
    const Difficulty next = d == Difficulty::Easy     ? Difficulty::Normal
                            : d == Difficulty::Normal ? Difficulty::Hard
                                                      : Difficulty::Easy;
    Store().SetInt("Difficulty", static_cast<int>(next));
    Store().Save();
    Log(std::string("difficulty ") + (next == Difficulty::Easy   ? "Easy"
                                      : next == Difficulty::Hard ? "Hard"
                                                                 : "Normal"));
}

}  // namespace game
