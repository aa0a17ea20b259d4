/*
 * Splits and joins text records and converts their numbers to and from text. The readers accept a
 * number only if it uses up the whole text, and report failure as nullopt.
 */
#include "core/Records.h"

#include <charconv>
#include <cmath>

#include "core/NumberText.h"

namespace hd {

std::vector<std::string> SplitRecord(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = text.find(sep, start);
        if (p == std::string_view::npos) {
            // What follows the last separator is a field even when empty: "5-" gives "5" and "",
            // and empty text gives one empty field.
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, p - start));
        start = p + 1;
    }
    return out;
}

std::string JoinRecord(const std::vector<std::string>& fields, char sep) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out.push_back(sep);
        out += fields[i];
    }
    return out;
}

std::string FloatToText(float v) {
    // Negative zero compares equal to 0 as well, so it loses its sign here.
    if (v == 0) return "0";
    char buf[64];
    auto res = ShortestText(buf, buf + sizeof buf, v);
    return std::string(buf, static_cast<size_t>(res.ptr - buf));
}

std::optional<float> TextToFloat(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '+') return std::nullopt;
    float v = 0;
    auto res = ParseNumber(b, e, v);
    // Parsing stops at the first character that does not fit, so "1.5x" fails on ptr; "inf" parses
    // but fails on isfinite.
    if (res.ec != std::errc() || res.ptr != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> TextToInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* b = text.data();
    const char* e = b + text.size();
    int v = 0;
    auto res = std::from_chars(b, e, v, 10);
    if (res.ec != std::errc() || res.ptr != e) return std::nullopt;
    return v;
}

std::string IntToText(int v) {
    return std::to_string(v);
}

}  // namespace hd
