/*
 * Fits the play area into the renderer's output and maps output points into it.
 */
#include "engine/render/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace hd {

Letterbox Letterbox::Fit(int outputW, int outputH, float aspect) {
    Letterbox b;
    // Written as a negation so that a NaN aspect also gives the empty box.
    if (outputW <= 0 || outputH <= 0 || !(aspect > 0)) return b;
    // Output 1920x1080 at aspect 1 is too wide: the box becomes 1080x1080 with x = 420.
    if (static_cast<float>(outputW) > static_cast<float>(outputH) * aspect) {
        b.h = outputH;
        b.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(outputH) * aspect)));
    } else {
        b.w = outputW;
        b.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(outputW) / aspect)));
    }
    b.x = (outputW - b.w) / 2;
    b.y = (outputH - b.h) / 2;
    return b;
}

Vec2 Letterbox::ToPlay(Vec2 p) const {
    return {Clamp(p.x - static_cast<float>(x), 0.0f, static_cast<float>(w)),
            Clamp(p.y - static_cast<float>(y), 0.0f, static_cast<float>(h))};
}

}  // namespace hd
