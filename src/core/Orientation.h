#pragma once
#include "core/Math.h"
#include "core/Trig.h"

namespace hd {

// Rotation about the screen normal, degrees; the up axis is local +y.
inline Vec3 UpFromRotation(float degrees) {
    float r = degrees * kDeg2Rad;
    return {-hd::Sin(r), hd::Cos(r), 0};
}
inline Vec3 RightFromRotation(float degrees) {
    float r = degrees * kDeg2Rad;
    return {hd::Cos(r), hd::Sin(r), 0};
}
// Rotation (degrees) that makes local +y point along v; 'fallback' when v has no planar length.
inline float RotationForUp(Vec3 v, float fallback = 0) {
    if (v.x * v.x + v.y * v.y < 1e-20f) return fallback;
    return hd::Atan2(-v.x, v.y) * kRad2Deg;
}

// Turns 'current' toward 'target' by at most maxRadians, keeping the length of 'current'.
// Lands on the target direction when the angle between them is smaller.
Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians);

// Straight step toward target by at most maxDelta; stops on the target.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta);

// Easing: a + (b - a) * t with t clamped to 0..1.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Spherical interpolation of two vectors from the origin: the direction turns by fraction t of
// the angle between them, the length changes linearly. t clamped to 0..1.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

// Position after orbiting 'pivot' by 'degrees' about the screen normal.
inline Vec3 OrbitPoint(Vec3 position, Vec3 pivot, float degrees) {
    float r = degrees * kDeg2Rad;
    float c = hd::Cos(r), s = hd::Sin(r);
    Vec3 d = position - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c, position.z};
}

inline bool PositionsEqual(Vec3 a, Vec3 b) {
    return (a - b).SqrLength() < 1e-10f;
}

}  // namespace hd
