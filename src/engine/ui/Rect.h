#pragma once
#include "core/Math.h"

namespace hd {

// Axis-aligned rectangle: min corner and size (size never negative). In reference units min is
// the bottom-left corner (y up); in window pixels it is the top-left corner (y down).
struct Rect {
    Vec2 min{};
    Vec2 size{};

    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    // Edges count as inside, so adjacent buttons share their border pixel deterministically
    // with the topmost one.
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace hd
