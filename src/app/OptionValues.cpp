/*
 * Turns option text into numbers, or into an error line that quotes the text and states the
 * accepted range. Each parser accepts a value only if the conversion succeeded and consumed the
 * whole text, so "12x" and an empty string are refused. The caller's error string is written only
 * on failure.
 */
#include "app/OptionValues.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/NumberText.h"

namespace game {

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

std::optional<long long> ParseWholeNumber(std::string_view option, std::string_view text, long long min,
                                          long long max, std::string& error) {
    long long v = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no leading spaces and takes no plus sign, so " 5" and "+5" fail. A number
    // too large for long long comes back as an error code, not a wrapped value.
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || v < min || v > max) {
        error = std::string(option) + ": " + Quoted(text) + " is not a whole number from " +
                std::to_string(min) + " to " + std::to_string(max);
        return std::nullopt;
    }
    return v;
}

std::optional<double> ParseSeconds(std::string_view option, std::string_view text, std::string& error) {
    double v = 0;
    const char* end = text.data() + text.size();
    // "nan", "inf" and a minus sign do parse: the range check below refuses them.
    auto [p, ec] = hd::ParseNumber(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v) || v < 0 || v > kMaxSeconds) {
        error = std::string(option) + ": " + Quoted(text) + " is not a number of seconds from 0 to " +
                std::to_string(static_cast<long long>(kMaxSeconds));
        return std::nullopt;
    }
    return v;
}

std::optional<uint64_t> ParseSeed(std::string_view option, std::string_view text, std::string& error) {
    uint64_t v = 0;
    const char* end = text.data() + text.size();
    // For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping to
    // the largest seed.
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end) {
        error = std::string(option) + ": " + Quoted(text) +
                " is not a whole number from 0 to 18446744073709551615";
        return std::nullopt;
    }
    return v;
}

}  // namespace game
