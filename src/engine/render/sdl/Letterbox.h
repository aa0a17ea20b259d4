#pragma once
#include "core/Math.h"

namespace hd {

// The play area inside the window: the largest rectangle of the game's aspect ratio centred in
// the renderer's output, with bars on the long side. Everything the game sees (screen size,
// pointer positions) is in play-area pixels, origin top-left.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;  // in output (render) pixels

    // aspect = width / height of the play area.
    static Letterbox Fit(int outputW, int outputH, float aspect);

    // Output pixels -> play-area pixels, clamped to the play area.
    Vec2 ToPlay(Vec2 outputPx) const;
    Vec2 Size() const { return {static_cast<float>(w), static_cast<float>(h)}; }
    bool operator==(const Letterbox&) const = default;
};

}  // namespace hd
