/*
 * Plane geometry on point lists, built on the sign of the cross product: positive means a left
 * turn with y up. Triangulate rejects outlines of the wrong winding or with crossings, then cuts
 * off corners until one triangle remains. ConvexHull sorts the points and walks them twice, and
 * MiterDirections joins the normals of neighbouring edges into one offset per point. The functions
 * keep no state between calls.
 */
#include "engine/render/sdl/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace hd::geom {

// Sums the cross product of each point with its predecessor; j starts at the last point to close
// the ring. The unit square (0,0), (1,0), (1,1), (0,1) gives 2.
float SignedArea2(const Vec2* pts, int n) {
    float a = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) a += Cross2(pts[j], pts[i]);
    return a;
}

namespace {
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Points on an edge count as inside, so a touching vertex blocks the ear.
    return Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0;
}

// Each segment's ends must lie strictly on opposite sides of the other. Touching ends and
// collinear overlaps give a zero and do not count as crossing.
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross2(b - a, c - a), d2 = Cross2(b - a, d - a);
    float d3 = Cross2(d - c, a - c), d4 = Cross2(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}
}  // namespace

bool Triangulate(const std::vector<Vec2>& pts, std::vector<int>& out) {
    const int n = static_cast<int>(pts.size());
    // A clockwise outline has negative area and is refused here too.
    if (n < 3 || SignedArea2(pts.data(), n) <= 1e-9f) return false;
    // Ear clipping cannot see a crossing outline: it would produce overlapping triangles.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            int i2 = (i + 1) % n, j2 = (j + 1) % n;
            // Neighbouring edges share a point, so they are not tested.
            if (i2 == j || j2 == i) continue;
            if (SegmentsCross(pts[i], pts[i2], pts[j], pts[j2])) return false;
        }
    std::vector<int> ring(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = i;
    size_t guard = 0;
    // Each pass removes one ring entry or returns, so n - 3 passes are enough. A false return from
    // inside the loop can leave triangles already appended to 'out'.
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool clipped = false;
        for (size_t k = 0; k < m; ++k) {
            int ia = ring[(k + m - 1) % m], ib = ring[k], ic = ring[(k + 1) % m];
            Vec2 a = pts[static_cast<size_t>(ia)], b = pts[static_cast<size_t>(ib)],
                 c = pts[static_cast<size_t>(ic)];
            if (Cross2(b - a, c - b) <= 1e-12f) continue;  // reflex or flat corner
            bool blocked = false;
            for (size_t q = 0; q < m && !blocked; ++q) {
                int iq = ring[q];
                if (iq == ia || iq == ib || iq == ic) continue;
                Vec2 p = pts[static_cast<size_t>(iq)];
                // A point at the same position as a corner would count as inside and block the
                // ear, so repeated positions are skipped.
                if (p == a || p == b || p == c) continue;
                blocked = InTriangle(p, a, b, c);
            }
            if (blocked) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(k));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only flat corners left: drop one, it adds no area.
            bool dropped = false;
            for (size_t k = 0; k < m && !dropped; ++k) {
                Vec2 a = pts[static_cast<size_t>(ring[(k + m - 1) % m])],
                     b = pts[static_cast<size_t>(ring[k])], c = pts[static_cast<size_t>(ring[(k + 1) % m])];
                if (std::fabs(Cross2(b - a, c - b)) <= 1e-12f) {
                    ring.erase(ring.begin() + static_cast<long>(k));
                    dropped = true;
                }
            }
            if (!dropped) return false;
        }
        if (++guard > static_cast<size_t>(n) * 4) return false;
    }
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return true;
}

// Monotone chain: a left-to-right pass builds the lower side, a pass back builds the upper.
// Popping on zero as well as negative turns removes collinear points. With fewer than three
// distinct points, those points are returned as they are.
std::vector<Vec2> ConvexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<Vec2> h(p.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross2(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
        h[k++] = p[i];
    }
    // Starting t at k + 1 keeps the second pass from popping the end of the lower side.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross2(h[k - 1] - h[k - 2], p[i - 1] - h[k - 2]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is dropped.
    h.resize(k - 1);
    return h;
}

namespace {
Vec2 EdgeNormal(Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float l = d.Length();
    // A zero-length edge has no direction; the zero result tells MiterDirections to use the other
    // edge.
    if (l < 1e-12f) return {};
    return {d.y / l, -d.x / l};  // right of the direction: outward for counter-clockwise rings
}
}  // namespace

void MiterDirections(const Vec2* pts, int n, bool closed, bool flip, Vec2* out, float limit) {
    const float sign = flip ? -1.0f : 1.0f;
    for (int i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i < n - 1;
        Vec2 prev = hasPrev ? EdgeNormal(pts[(i + n - 1) % n], pts[i]) : Vec2{};
        Vec2 next = hasNext ? EdgeNormal(pts[i], pts[(i + 1) % n]) : Vec2{};
        if (!hasPrev || prev.SqrLength() == 0) prev = next;
        if (!hasNext || next.SqrLength() == 0) next = prev;
        Vec2 m = prev + next;
        float ml = m.Length();
        if (ml < 1e-6f) {
            out[i] = prev * sign;  // a hairpin: push along one side
            continue;
        }
        m = m / ml;
        // At a square corner with normals (0,-1) and (1,0), cosHalf is about 0.707 and scale
        // 1.414, so the result is (1,-1): one unit away from both edges. Sharper corners need a
        // longer offset, and the cap stops it growing without bound.
        float cosHalf = m.x * next.x + m.y * next.y;
        float scale = cosHalf > 1.0f / limit ? 1.0f / cosHalf : limit;
        out[i] = m * (scale * sign);
    }
}

}  // namespace hd::geom
