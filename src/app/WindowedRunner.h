#pragma once
#include "app/RunSettings.h"

namespace hd {
class World;
}

namespace game {

// The game in its window: real frame deltas, vsync (or a sleep when the driver has none), the
// loop asleep while the window is minimised or out of focus, F11 fullscreen, F12 screenshot.
class WindowedRunner {
public:
    // Exit status: 0, or 1 when no window can be opened or the screenshot cannot be written.
    static int Run(hd::World& world, const RunSettings& settings);
};

}  // namespace game
