#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// The Controls panel's switches: bindings back to their defaults, fullscreen, and the saved
// difficulty (also on the main panel, for a new player's first look).
class ControlsPanel : public hd::Component {
public:
    hd::Ref<hd::GameObject> fullscreenLabel;  // shows on / off
    hd::Ref<hd::GameObject> status;

    void OnFrame() override;
    void ResetBindings();
    void ToggleFullscreen();
    void CycleDifficulty();

    static void Describe(hd::ClassBuilder<ControlsPanel>& b);
};

}  // namespace game
