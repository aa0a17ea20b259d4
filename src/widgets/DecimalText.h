#pragma once
#include <cmath>
#include <cstdio>
#include <string>

namespace game {

// A number as the interface shows it: rounded to `decimals` places, without trailing zeros
// ("1.1", "0.95", "1"), locale-free.
inline std::string DecimalText(double v, int decimals = 2) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

}  // namespace game
