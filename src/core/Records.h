#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

// Text records are decimal fields joined by "-".
std::vector<std::string> SplitRecord(std::string_view text, char sep = '-');
std::string JoinRecord(const std::vector<std::string>& fields, char sep = '-');
// Shortest text that reads back to the same float; whole values have no point ("10", "11.5").
std::string FloatToText(float v);
// "." is the decimal separator whatever the locale. Whole text must be a number.
std::optional<float> TextToFloat(std::string_view text);
// Non-negative or negative decimal integer; whole text must be a number in int range.
std::optional<int> TextToInt(std::string_view text);
std::string IntToText(int v);

}  // namespace hd
