#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Command-line numbers, read strictly: the whole text must be the number, finite and in range.
// On failure `error` is one line naming the option and what it takes.
inline constexpr long long kMaxFrames = 600'000'000;  // about 116 days at 60 frames a second
inline constexpr double kMaxSeconds = 10'000'000;

std::optional<long long> ParseWholeNumber(std::string_view option, std::string_view text, long long min,
                                          long long max, std::string& error);
std::optional<double> ParseSeconds(std::string_view option, std::string_view text, std::string& error);
std::optional<uint64_t> ParseSeed(std::string_view option, std::string_view text, std::string& error);

}  // namespace game
