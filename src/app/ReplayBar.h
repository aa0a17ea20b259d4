#pragma once
#include <SDL.h>

#include "app/RunSettings.h"
#include "core/Math.h"

namespace hd {
class InputSource;
class SdlInput;
class SdlNavKeys;
class World;
}  // namespace hd

namespace game {

// Watching a replay, the same in every runner that shows the replay bar: Space pauses, 1, 2 and
// 4 set the speed, Esc leaves.
void PressReplayKey(SDL_Keycode key);

// One shown frame of the bar over the watched game (s.overlay): the pointer and the menu keys work
// its controls. Returns the recorded frames to step under it (0: paused; negative: leave).
int StepReplayBar(const RunSettings& s, hd::SdlInput& input, hd::SdlNavKeys& navKeys, hd::Vec2 screen,
                  double dt);

// One shown frame's game steps, the same in every windowed runner: under the replay bar as many as
// its speed asks, else one, each from `source`. Returns false when the bar was left; `ended` is set
// when afterFrame stopped the run.
bool StepShownFrame(hd::World& world, const RunSettings& s, hd::SdlInput& input, hd::SdlNavKeys& navKeys,
                    hd::InputSource& source, hd::Vec2 screen, double dt, long long& stepped, bool& ended);

}  // namespace game
