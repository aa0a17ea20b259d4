#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

namespace hd {

// One polygon of a vector shape, already prepared for drawing: points in the unit box
// (-0.5..0.5, y up), counter-clockwise, and its triangles.
struct ShapePart {
    enum class Kind {
        Fill,      // solid colour
        Gradient,  // 'color' at 'center' fading to 'edge' at the outline
        Stroke,    // a band of 'stroke' width along the outline
    };
    Kind kind = Kind::Fill;
    bool closed = true;          // strokes only: false for an open polyline
    std::vector<Vec2> ring;      // outline (fill, gradient) or outer edge (stroke)
    std::vector<Vec2> inner;     // stroke only: inner edge, one point per ring point
    std::vector<int> triangles;  // fill: into ring; stroke: ring i, inner n + i
    std::vector<Rgba> colors;    // fill only: one colour per ring point (linear gradients); empty: 'color'
    Rgba color{1, 1, 1, 1};
    Rgba edge{1, 1, 1, 1};
    Vec2 center{};
    float stroke = 0;
    // Feather directions of the ring and of the inner edge in the unit box (geom::MiterDirections,
    // not flipped): a uniform scale and a turn leave them as they are, so a sprite drawn that way
    // takes them through its transform instead of working them out from its pixels.
    std::vector<Vec2> miter, innerMiter;
};

// A sprite's art: coloured polygons in a unit box, tinted and scaled to the drawn size when
// drawn, with an optional additive glow around its hull. See docs/engine-sdl.md for the file
// format.
struct VectorShape {
    std::vector<ShapePart> parts;
    // The glow: a soft band around the outline of every closed part that no other part
    // covers, from glowColor at the outline to nothing 'width' further out.
    struct GlowRing {
        std::vector<Vec2> inner;
        std::vector<Vec2> outer;
    };
    bool hasGlow = false;
    Rgba glowColor{};
    std::vector<GlowRing> glow;
    Vec2 boundsMin{-0.5f, -0.5f}, boundsMax{0.5f, 0.5f};  // including the glow

    // Parses a shape file's text (comments allowed). Throws DataError naming 'file' and the
    // JSON path of the bad value. Without 'geometry' it only validates: the same errors, but no
    // stroke edges, glow rings, miters or bounds (a content check that draws nothing).
    static VectorShape Parse(std::string_view text, const std::string& file, bool geometry = true);
    // What a missing shape draws: a small neutral diamond.
    static const VectorShape& Placeholder();
};

}  // namespace hd
