#pragma once
#include <string>
#include <string_view>
#include <system_error>

namespace hd {

// Floating-point numbers to and from text, with the same text on every build: the browser's
// C++ library has no floating-point to_chars/from_chars. Same results as those would give:
// the shortest text that reads back to the same value, fixed or scientific, whichever is shorter
// (fixed on a tie), "inf", "-inf", "nan", "-nan"; "." whatever the locale.
struct NumberTextResult {
    const char* ptr;
    std::errc ec;
};

// Writes into [first, last); on too little room, ec is value_too_large and ptr is last.
NumberTextResult ShortestText(char* first, char* last, float v);
NumberTextResult ShortestText(char* first, char* last, double v);
std::string ShortestText(float v);
std::string ShortestText(double v);

// Reads what from_chars reads in the general format: an optional '-', then digits with an
// optional point and exponent, or "inf", "infinity", "nan" and "nan(...)" in any case. ptr is
// where the number ended; invalid_argument (ptr at first) when none starts there,
// result_out_of_range when it does not fit (the value is then left as it was).
NumberTextResult ParseNumber(const char* first, const char* last, float& value);
NumberTextResult ParseNumber(const char* first, const char* last, double& value);

}  // namespace hd
