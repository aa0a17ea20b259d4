#pragma once
#include "app/RunSettings.h"

namespace hd {
class World;
}

namespace game {

// The game in a browser page: the canvas fills the page (the game letterboxes itself in it, at
// the device's pixel ratio), the browser paces the frames, and after each save the store's file
// is copied on to IndexedDB. Takes the windowed runner's place in the browser build.
class WebRunner {
public:
    // Exit status: 0, or 1 when the canvas cannot be drawn on or the game failed (said on
    // stderr). noexcept: see hd::web::WaitForNextFrame; failures are caught inside.
    static int Run(hd::World& world, const RunSettings& settings) noexcept;
};

}  // namespace game
