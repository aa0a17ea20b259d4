/*
 * The button methods only write one static state, and OnFrame copies it to the label and the
 * paused mark, so the display follows the state whoever changed it.
 */
#include "replay/ReplayControls.h"

#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

void ReplayControls::Describe(hd::ClassBuilder<ReplayControls>& b) {
    b.Field("speedLabel", &ReplayControls::speedLabel)
        .Field("pausedMark", &ReplayControls::pausedMark)
        .Method("TogglePause", &ReplayControls::TogglePause)
        .Method("SetSpeed", &ReplayControls::SetSpeed)
        .Method("Exit", &ReplayControls::Exit);
}

void ReplayControls::TogglePause() {
    state.paused = !state.paused;
}

void ReplayControls::SetSpeed(int speed) {
    // Anything but 2 or 4 falls back to 1: a request for 3 gives 1. Choosing a speed also resumes
    // a paused replay.
    state.speed = speed == 2 || speed == 4 ? speed : 1;
    state.paused = false;
}

void ReplayControls::Exit() {
    state.exit = true;
}

void ReplayControls::OnFrame() {
    if (speedLabel) speedLabel->SetText(Text(GetWorld(), "replay.speed_" + std::to_string(state.speed)));
    if (pausedMark && pausedMark->ActiveSelf() != state.paused) pausedMark->SetActive(state.paused);
}

}  // namespace game
