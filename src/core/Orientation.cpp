/*
 * Turns, steps and blends vectors by bounded amounts. RotateTowards and Slerp split a vector into
 * length and unit direction, work on the angle from hd::Acos, then put a length back; Slerp leaves
 * the turning itself to RotateTowards. MoveTowards goes in a straight line instead.
 */
#include "core/Orientation.h"

#include "core/Trig.h"

namespace hd {

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians) {
    float lc = current.Length();
    float lt = target.Length();
    if (lc < 1e-20f || lt < 1e-20f) return current;
    Vec3 a = current / lc;
    Vec3 b = target / lt;
    float cosang = Clamp(Dot(a, b), -1.0f, 1.0f);
    float angle = hd::Acos(cosang);
    // Also takes nearly equal directions, whose cross product would be too short to give an axis.
    if (angle <= maxRadians || angle < 1e-7f) return b * lc;
    // Rotate a toward b inside their common plane.
    Vec3 axis = Cross(a, b);
    float axisLen = axis.Length();
    Vec3 perp;
    if (axisLen < 1e-7f) {
        // Opposite directions: any perpendicular in the screen plane will do.
        perp = Vec3{-a.y, a.x, 0};
        if (perp.SqrLength() < 1e-12f) perp = Vec3{1, 0, 0};
        perp = perp.Normalized();
    } else {
        // A unit vector at right angles to a, on b's side, so the cosine and sine mix below keeps
        // unit length.
        perp = Cross(axis / axisLen, a);
    }
    float t = maxRadians;
    Vec3 r = a * hd::Cos(t) + perp * hd::Sin(t);
    return r * lc;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = d.Length();
    if (dist <= maxDelta || dist < 1e-20f) return target;
    return current + d / dist * maxDelta;
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    Vec2 d = target - current;
    float dist = d.Length();
    if (dist <= maxDelta || dist < 1e-20f) return target;
    return current + d / dist * maxDelta;
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    float la = a.Length(), lb = b.Length();
    if (la < 1e-20f || lb < 1e-20f) return a + (b - a) * t;
    Vec3 na = a / la, nb = b / lb;
    float cosang = Clamp(Dot(na, nb), -1.0f, 1.0f);
    float angle = hd::Acos(cosang);
    float len = la + (lb - la) * t;
    if (angle < 1e-6f) return na * len;
    // With lengths 2 and 4 at 90 degrees, t = 0.5 turns by 45 degrees and gives length 3.
    Vec3 dir = RotateTowards(na, nb, angle * t);
    return dir.Normalized() * len;
}

}  // namespace hd
