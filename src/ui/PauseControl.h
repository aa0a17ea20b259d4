#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace hd {
class Button;
}

namespace game {

// The pause of a level from outside the screen: Esc (or a pad's Start) presses the level's own
// pause button, or its resume button while the pause panel is up, so the pause is the one the
// player can also tap. The window asks it whether the level is in play (to pause when focus is
// lost, and to hide the cursor while the ship is flown).
class PauseControl : public hd::Component {
public:
    static inline hd::Ref<PauseControl> instance;

    hd::Ref<hd::GameObject> pausePanel;
    hd::Ref<hd::Button> pauseButton;
    hd::Ref<hd::Button> resumeButton;

    void OnCreate() override;
    void OnFrame() override;

    // The pause panel is up.
    bool Paused() const;
    // The level runs and may be paused: not won or lost, not paused already.
    bool CanPause() const;
    // In play at full speed: the ship is being flown (not slow motion, not stopped).
    bool Flying() const;
    // What Esc does: resume when paused, else pause when it can.
    void Toggle();

    static void Describe(hd::ClassBuilder<PauseControl>& b);
};

}  // namespace game
