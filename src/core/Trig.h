#pragma once

namespace hd {

// The game's own trigonometry. C libraries round sin, cos, atan2 and acos differently in the
// last bit (glibc and the browser build's musl do), and one bit is enough for a replay to
// diverge: these give the same float on every build, from double arithmetic alone (+ - * /
// and sqrt, which IEEE 754 rounds exactly). Within an ulp of the exact value.
float Sin(float radians);
float Cos(float radians);
void SinCos(float radians, float& s, float& c);
float Atan2(float y, float x);
float Acos(float x);  // NaN outside [-1, 1]

}  // namespace hd
