#pragma once
#include "app/RunSettings.h"

namespace hd {
class World;
}

namespace game {

// No window and no audio device: fixed 1/60 s frames as fast as possible. A screenshot is
// drawn once after the run by the software renderer into a surface of the window's size.
class HeadlessRunner {
public:
    // Exit status: 0, or 1 when the screenshot cannot be written.
    static int Run(hd::World& world, const RunSettings& settings);
};

}  // namespace game
