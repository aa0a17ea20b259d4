// The portable number text must give what this build's std::to_chars/from_chars give, so saved
// records, recordings and options read the same in the browser build, which has neither.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "core/NumberText.h"

using namespace hd;

namespace {

// The reference text from the standard library. The shortest form of a double takes at most 24
// characters, so 64 leave room and the error code needs no check. to_chars writes no terminating
// zero; the string is therefore built from the start and the returned end.
template <class T>
std::string Std(T v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Random bits, not random values, are turned into numbers, so every exponent is equally likely and
// tiny, huge and subnormal numbers all turn up. Bits must be as wide as T, or bit_cast doesn't
// compile; for float the cast keeps the low 32 bits of each draw.
template <class T, class Bits>
void ExpectSameTextForBitPatterns(int count, uint64_t seed) {
    std::mt19937_64 gen(seed);
    for (int i = 0; i < count; ++i) {
        const T v = std::bit_cast<T>(static_cast<Bits>(gen()));
        if (std::isnan(v)) continue;  // payloads print alike, checked below by sign only
        // Stops at the first mismatch instead of printing thousands. It leaves only this helper,
        // so the double run still follows a failed float run. The hexfloat output names the exact
        // value, which a rounded decimal would not.
        ASSERT_EQ(ShortestText(v), Std(v)) << std::hexfloat << v;
    }
}

}  // namespace

TEST(NumberText, ShortestTextMatchesToCharsOnRandomBitPatterns) {
    // Fixed seeds make a failing value come back on the next run.
    ExpectSameTextForBitPatterns<float, uint32_t>(200000, 1);
    ExpectSameTextForBitPatterns<double, uint64_t>(200000, 2);
}

TEST(NumberText, ShortestTextMatchesToCharsOnEdges) {
    // Powers of two (where the shortest text is not the nearest), decimal boundaries, the
    // extremes, and values whose fixed and scientific forms are equally long.
    std::vector<float> floats = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 0.1f,
                                 0.3f,
                                 10.0f,
                                 11.5f,
                                 100.0f,
                                 1e7f,
                                 1e8f,
                                 1.5e10f,
                                 123456789.0f,
                                 0.001f,
                                 0.0001f,
                                 1e-5f,
                                 3.4028235e38f,
                                 1.17549435e-38f,
                                 1.4e-45f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 1.0f / 3.0f,
                                 2.0f / 3.0f,
                                 16777216.0f,
                                 16777217.0f,
                                 9.999999e-5f,
                                 0.016666668f};
    // From 2^-149, the smallest subnormal float, to 2^127, the largest power of two a float holds.
    // The spacing of floats changes at a power of two, so the gap below is half the gap above for
    // normal numbers, and an algorithm that assumes equal gaps fails here or right beside it.
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        floats.push_back(p);
        floats.push_back(std::nextafter(p, 0.0f));
        floats.push_back(std::nextafter(p, 1e30f));
    }
    for (float v : floats) EXPECT_EQ(ShortestText(v), Std(v)) << std::hexfloat << v;
    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   0.1,
                                   1.0 / 60.0,
                                   1e21,
                                   1e22,
                                   1e23,
                                   5e-324,
                                   1.7976931348623157e308,
                                   2.2250738585072014e-308,
                                   9007199254740993.0,
                                   0.016666666666666666};
    // Every seventh exponent is enough here: 300 powers from 2^-1074, the smallest subnormal
    // double, up to 2^1019. The largest finite double is in the list above.
    for (int e = -1074; e <= 1023; e += 7) {
        const double p = std::ldexp(1.0, e);
        doubles.push_back(p);
        doubles.push_back(std::nextafter(p, 0.0));
    }
    for (double v : doubles) EXPECT_EQ(ShortestText(v), Std(v)) << std::hexfloat << v;
    // Compared with fixed texts, since the random runs skip NaN. The sign bit shows in the text.
    EXPECT_EQ(ShortestText(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(ShortestText(-std::numeric_limits<double>::quiet_NaN()), "-nan");
}

// "0.125" needs five characters and the buffer has four. As with to_chars, the returned pointer is
// then the end of the buffer, and the buffer's contents are not to be relied on.
TEST(NumberText, ShortestTextReportsTooLittleRoom) {
    char buf[4];
    const NumberTextResult r = ShortestText(buf, buf + sizeof buf, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(NumberText, ParseNumberMatchesFromChars) {
    // Texts are grouped by what they try: missing digits around the point, unfinished exponents,
    // signs and spaces, the spellings of infinity and NaN, then range limits. Some differ by type:
    // 1e39 is too large for a float but fine for a double, so each text is parsed as both.
    const char* cases[] = {"0",
                           "-0",
                           "1",
                           "1.",
                           ".5",
                           "-.5",
                           "1.5e3",
                           "1.5E-3",
                           "1e",
                           "1e+",
                           "1e+5x",
                           "+1",
                           " 1",
                           "",
                           "-",
                           ".",
                           "e5",
                           "0x1p3",
                           "1,5",
                           "inf",
                           "-inf",
                           "INFINITY",
                           "infin",
                           "nan",
                           "-nan",
                           "NaN(123)",
                           "nan(",
                           "nan(x y)",
                           "1e39",
                           "-1e39",
                           "1e-46",
                           "1e-40",
                           "3.4028236e38",
                           "1e309",
                           "1e-320",
                           "1e-400",
                           "00012.50",
                           "123456789012345678901234567890",
                           "0.000000000000000000000000000000000000000000001",
                           "7.006492321624085e-46"};
    for (const char* c : cases) {
        const std::string s = c;
        const char* b = s.data();
        const char* e = b + s.size();
        // 42 is a marker that none of the texts parse to, so it shows whether a failed parse wrote
        // to its output.
        float mine = 42.0f, theirs = 42.0f;
        const NumberTextResult m = ParseNumber(b, e, mine);
        const std::from_chars_result t = std::from_chars(b, e, theirs);
        EXPECT_EQ(m.ec, t.ec) << "float " << s;
        // The end pointer matters as much as the value, as callers use it to see what is left
        // over. "1e+5x" stops before the x after four characters, while "1e+" takes only the 1,
        // because an exponent without digits is not part of the number.
        EXPECT_EQ(m.ptr - b, t.ptr - b) << "float " << s;
        if (m.ec == std::errc()) {
            // Bits are compared because == treats 0 and -0 as equal and would let a lost sign
            // through. NaN is the exception: its payload may differ, so only its sign has to
            // agree.
            EXPECT_TRUE(
                std::bit_cast<uint32_t>(mine) == std::bit_cast<uint32_t>(theirs) ||
                (std::isnan(mine) && std::isnan(theirs) && std::signbit(mine) == std::signbit(theirs)))
                << "float " << s;
        }
        double dm = 42.0, dt = 42.0;
        const NumberTextResult md = ParseNumber(b, e, dm);
        const std::from_chars_result td = std::from_chars(b, e, dt);
        EXPECT_EQ(md.ec, td.ec) << "double " << s;
        EXPECT_EQ(md.ptr - b, td.ptr - b) << "double " << s;
        // NaN is left out since it never equals itself and the comparison would fail even for a
        // right result.
        if (md.ec == std::errc() && !std::isnan(dm)) {
            EXPECT_EQ(dm, dt) << "double " << s;
        }
        if (md.ec != std::errc()) {
            EXPECT_EQ(dm, 42.0) << "left as it was: " << s;
        }
    }
}

TEST(NumberText, RoundTripsWhateverTheLocale) {
    // A locale with a decimal comma, where one is installed; the texts keep their point.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when a locale is not installed, so the second
    // name is tried only if the first is missing, and skipping the test leaves nothing to restore.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma here";
    const std::string text = ShortestText(2.5f);
    float back = 0;
    const std::string in = "0.25";
    // Code that follows the locale would stop at the point here and read "0.25" as 0, just as it
    // would write 2.5 as "2,5".
    const NumberTextResult r = ParseNumber(in.data(), in.data() + in.size(), back);
    // The locale belongs to the whole process, so it is put back before the results are checked;
    // no later test sees the comma.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(text, "2.5");
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(back, 0.25f);
}
