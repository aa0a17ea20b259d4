#pragma once
#include <climits>
#include <cmath>

namespace hd {

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values past the int range saturate (a huge hit must not wrap into a heal); NaN gives 0.
inline int RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return static_cast<int>(f + 1);
    if (diff < 0.5) return static_cast<int>(f);
    long long fi = static_cast<long long>(f);
    return static_cast<int>((fi % 2 == 0) ? f : f + 1);
}

}  // namespace hd
