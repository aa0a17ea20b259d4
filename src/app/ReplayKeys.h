#pragma once
#include <SDL.h>

namespace game {

// Watching a replay: Space pauses, 1, 2 and 4 set the speed, Esc leaves. The same keys in every
// runner that shows the replay bar.
void PressReplayKey(SDL_Keycode key);

}  // namespace game
