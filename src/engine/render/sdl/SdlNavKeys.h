#pragma once
#include <SDL.h>

#include "engine/input/InputFrame.h"

namespace hd {

// The menu keys from SDL key presses: arrows, Tab (Shift+Tab back), Enter or keypad Enter,
// and Ctrl+Shift+D for the developer panel; on a pad the d-pad, A presses, the shoulders step.
// Held arrows repeat as the system repeats keys.
class SdlNavKeys {
public:
    void Feed(const SDL_Event& e);
    // The key pressed since the last call (the latest one wins), then None.
    NavKey Take();

private:
    NavKey pending_ = NavKey::None;
};

}  // namespace hd
