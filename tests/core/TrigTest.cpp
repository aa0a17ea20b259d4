// The game's own trigonometry stays within an ulp of the C library's (whose last bit differs
// between builds) and keeps the exact values and signs the game relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/Trig.h"

using namespace hd;

namespace {

// Distance in floats between a and b.
int Ulps(float a, float b) {
    if (a == b) return 0;
    int n = 0;
    for (float x = a; x != b && n < 100; ++n) x = std::nextafter(x, b);
    return n;
}

}  // namespace

TEST(Trig, WithinAnUlpOfTheLibraryOverPlayAngles) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> angle(-400.0f, 400.0f), unit(-1.0f, 1.0f), any(-50.0f, 50.0f);
    for (int i = 0; i < 200000; ++i) {
        const float a = i < 100000 ? angle(gen) * 0.0174532925f : angle(gen);
        ASSERT_LE(Ulps(Sin(a), std::sin(a)), 1) << a;
        ASSERT_LE(Ulps(Cos(a), std::cos(a)), 1) << a;
        float s, c;
        SinCos(a, s, c);
        ASSERT_EQ(s, Sin(a));
        ASSERT_EQ(c, Cos(a));
        const float y = any(gen), x = any(gen), u = unit(gen);
        ASSERT_LE(Ulps(Atan2(y, x), std::atan2(y, x)), 1) << y << " " << x;
        ASSERT_LE(Ulps(Acos(u), std::acos(u)), 1) << u;
    }
}

TEST(Trig, ExactValuesAndSigns) {
    constexpr float kPiF = 3.14159265358979323846f;
    struct Case {
        float got, want;
    };
    const Case cases[] = {
        {Sin(0.0f), 0.0f},
        {Cos(0.0f), 1.0f},
        {Sin(kPiF / 2), 1.0f},
        {Cos(kPiF), -1.0f},
        {Atan2(0.0f, 1.0f), 0.0f},
        {Atan2(1.0f, 0.0f), kPiF / 2},
        {Atan2(-1.0f, 0.0f), -kPiF / 2},
        {Atan2(0.0f, -1.0f), kPiF},
        {Atan2(-0.0f, -1.0f), -kPiF},
        {Atan2(1.0f, 1.0f), kPiF / 4},
        {Atan2(-1.0f, -1.0f), -3 * kPiF / 4},
        {Acos(1.0f), 0.0f},
        {Acos(-1.0f), kPiF},
        {Acos(0.0f), kPiF / 2},
        {Atan2(0.0f, 0.0f), 0.0f},
        {Atan2(0.0f, -0.0f), kPiF},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_TRUE(std::signbit(Sin(-0.0f)));
    EXPECT_TRUE(std::signbit(Atan2(-0.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(Acos(1.5f)));
    EXPECT_TRUE(std::isnan(Sin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(Atan2(std::nanf(""), 1.0f)));
    // Far outside any angle of play the library's own answer is used: still close.
    EXPECT_NEAR(Sin(3e7f), std::sin(3e7f), 1e-6f);
}
