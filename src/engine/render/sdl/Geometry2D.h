#pragma once
#include <vector>

#include "core/Math.h"

// Plane geometry for vector art: polygon area, triangulation, hulls and offset normals.
namespace hd::geom {

inline float Cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Twice the signed area; positive for counter-clockwise (y up) points.
float SignedArea2(const Vec2* pts, int n);

// Ear clipping of a simple polygon given counter-clockwise. Appends index triples into 'pts'
// to 'out'. False when the polygon is degenerate or crosses itself.
bool Triangulate(const std::vector<Vec2>& pts, std::vector<int>& out);

// Convex hull, counter-clockwise, without collinear points.
std::vector<Vec2> ConvexHull(std::vector<Vec2> pts);

// Unit offset direction of each point of a polyline, scaled at corners so that an offset of d
// along it keeps both neighbouring edges at distance d (miter), the scale capped at 'limit'.
// For a counter-clockwise ring in a y-up space the directions point outward; 'flip' reverses
// them (a mirrored transform). 'out' must hold n entries; nothing is allocated.
void MiterDirections(const Vec2* pts, int n, bool closed, bool flip, Vec2* out, float limit = 3.0f);

}  // namespace hd::geom
