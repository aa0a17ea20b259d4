/*
 * Turns a pause request into a click on the level's own pause or resume button, judging afresh
 * each time from the panel, the buttons and the state of the level.
 */
#include "ui/PauseControl.h"

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "state/GameProcesses.h"

namespace game {

namespace {

// A missing, hidden or disabled button counts as not pressable, which also makes CanPause false.
bool Pressable(const hd::Button* b) {
    return b && b->IsActiveAndEnabled() && b->interactable;
}

}  // namespace

void PauseControl::Describe(hd::ClassBuilder<PauseControl>& b) {
    b.Field("pausePanel", &PauseControl::pausePanel)
        .Field("pauseButton", &PauseControl::pauseButton)
        .Field("resumeButton", &PauseControl::resumeButton);
}

void PauseControl::OnCreate() {
    instance = this;
}

void PauseControl::OnFrame() {
    if (Input().pauseRequest) Toggle();
}

bool PauseControl::Paused() const {
    return pausePanel && pausePanel->ActiveInHierarchy();
}

bool PauseControl::CanPause() const {
    // A dead ship or a won level has stopped time itself; its panels are not paused over.
    const bool alive = !GameProcesses::instance || GameProcesses::instance->alive;
    // With no GameProcesses instance the level counts as alive, so the panel and the button alone
    // decide.
    return alive && !Paused() && Pressable(pauseButton.Get());
}

bool PauseControl::Flying() const {
    // At a time scale of 0.5 the level can still be paused but does not count as flying.
    return CanPause() && Time().scale >= 1.0f;
}

void PauseControl::Toggle() {
    if (Paused()) {
        if (Pressable(resumeButton.Get())) resumeButton->Click();
    } else if (CanPause()) {
        pauseButton->Click();
    }
}

}  // namespace game
