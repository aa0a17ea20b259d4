/*
 * Checks the small helpers for random numbers, rounding, record text and direction maths against
 * values worked out by hand. The tests are independent and can run in any order; the one that
 * switches the process locale puts it back. Random tests use fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <set>

#include "core/Orientation.h"
#include "core/Random.h"
#include "core/Records.h"
#include "core/Rounding.h"

using namespace hd;

TEST(Random, IntNeverReturnsUpperBoundAndCoversRange) {
    Random r(42);
    std::set<int> seen;
    // With 100 possible values and 20000 draws, each value is expected about 200 times, so a gap
    // means a broken range rather than bad luck.
    for (int i = 0; i < 20000; ++i) {
        int v = r.RandomInt(1, 101);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 101);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 100u);
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(r.RandomInt(5, 5), 5);
    EXPECT_EQ(r.RandomInt(5, 3), 5);
}

TEST(Random, FloatReachesBothBoundsAndSeedRepeats) {
    Random r(7);
    bool lo = false, hi = false;
    // Each bound is a single float among millions, so it takes many draws to hit; the loop stops
    // as soon as both were seen, and the cap keeps a failing run finite.
    for (int i = 0; i < 40000000 && !(lo && hi); ++i) {
        float v = r.RandomFloat(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lo |= v == -1.0f;
        hi |= v == 1.0f;
    }
    EXPECT_TRUE(lo && hi);
    Random a(99), b(99);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.RandomInt(0, 1000), b.RandomInt(0, 1000));
}

TEST(Rounding, HalfGoesToEven) {
    struct Case {
        double in;
        int out;
    } cases[] = {{2.5, 2},   {3.5, 4}, {0.5, 0}, {1.5, 2},  {-2.5, -2},
                 {-3.5, -4}, {2.4, 2}, {2.6, 3}, {-0.4, 0}, {7.0, 7}};
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

// Converting a double outside the int range is undefined in C++, so the limit has to be applied
// before the cast. 2147483648 is INT_MAX + 1, the first whole number that no longer fits; NaN
// gives 0.
TEST(Rounding, PastTheIntRangeSaturates) {
    struct Case {
        double in;
        int out;
    } cases[] = {
        {1e12, INT_MAX}, {-1e12, INT_MIN}, {2147483648.0, INT_MAX}, {3.2e9, INT_MAX}, {std::nan(""), 0}};
    for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Records, SplitJoinAndFloatText) {
    EXPECT_EQ(SplitRecord("10-6-8").size(), 3u);
    // An empty record still has one field, the empty one, and "a--b" keeps its empty middle field,
    // so positions don't shift.
    EXPECT_EQ(SplitRecord("")[0], "");
    EXPECT_EQ(SplitRecord("a--b").size(), 3u);
    EXPECT_EQ(JoinRecord({"1", "2", "3"}), "1-2-3");
    EXPECT_EQ(FloatToText(10.0f), "10");
    EXPECT_EQ(FloatToText(11.5f), "11.5");
    EXPECT_EQ(FloatToText(1.0f), "1");
    EXPECT_EQ(FloatToText(14.5f), "14.5");
    EXPECT_EQ(*TextToFloat("11.5"), 11.5f);
    EXPECT_EQ(*TextToFloat("10"), 10.0f);
    // The whole text must be a plain finite number: a leftover such as the x in "1.5x" rejects it
    // instead of yielding 1.5.
    for (const char* bad : {"", "1,5", "abc", "1.5x", " 1", "nan", "inf", "+1"})
        EXPECT_FALSE(TextToFloat(bad)) << bad;
    EXPECT_EQ(*TextToInt("42"), 42);
    for (const char* bad : {"", "4 2", "x", "99999999999", "1.0"}) EXPECT_FALSE(TextToInt(bad)) << bad;
}

TEST(Records, FloatTextIgnoresLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the string the pointer refers to.
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "ru_RU.UTF-8")) {
        EXPECT_EQ(FloatToText(11.5f), "11.5");
        EXPECT_EQ(*TextToFloat("17.5"), 17.5f);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Orientation, RotateTowardsKeepsLengthAndLands) {
    Vec3 r = RotateTowards({0, 2, 0}, {1, 0, 0}, 0.1f);
    EXPECT_NEAR(r.Length(), 2.0f, 1e-5);
    EXPECT_NEAR(std::atan2(r.x, r.y), 0.1f, 1e-5);
    // 3 radians is more than the quarter turn needed, so the vector stops on the target direction
    // and keeps its own length of 2, not the target's 1.
    Vec3 l = RotateTowards({0, 2, 0}, {1, 0, 0}, 3.0f);
    EXPECT_NEAR(l.x, 2.0f, 1e-5);
    EXPECT_NEAR(l.y, 0.0f, 1e-5);
    // Opposite directions still turn.
    Vec3 o = RotateTowards({0, 1, 0}, {0, -1, 0}, 0.5f);
    EXPECT_NEAR(o.Length(), 1.0f, 1e-5);
    EXPECT_LT(o.y, 1.0f);
}

TEST(Orientation, UpAxisStepsAndEasing) {
    // Angles are in degrees, counter-clockwise, with 0 pointing up along y, so an up axis along +x
    // is -90.
    EXPECT_NEAR(RotationForUp({1, 0, 0}), -90.0f, 1e-4);
    Vec3 up = UpFromRotation(RotationForUp({1, 1, 0}));
    EXPECT_NEAR(up.x, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(up.y, std::sqrt(0.5f), 1e-5);
    EXPECT_EQ(MoveTowards(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 5), (Vec3{1, 0, 0}));
    EXPECT_NEAR(MoveTowards(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 2).x, 2.0f, 1e-6);
    // The factor is clamped to 0..1: 2 gives the end point and -1 the start.
    EXPECT_EQ(Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), (Vec3{10, 0, 0}));
    EXPECT_EQ(Lerp({0, 0, 0}, {10, 0, 0}, -1.0f), (Vec3{0, 0, 0}));
    Vec3 orb = OrbitPoint({1, 0, 0}, {0, 0, 0}, 90);
    EXPECT_NEAR(orb.x, 0, 1e-5);
    EXPECT_NEAR(orb.y, 1, 1e-5);
    EXPECT_TRUE(PositionsEqual({1, 1, 0}, {1, 1 + 1e-6f, 0}));
    EXPECT_FALSE(PositionsEqual({1, 1, 0}, {1, 1.001f, 0}));
}

TEST(Orientation, SlerpTurnsAndScales) {
    // Direction and length are blended separately: halfway is 45 degrees with length (2 + 4) / 2 =
    // 3, where a straight blend would give only about 2.24.
    Vec3 s = Slerp({2, 0, 0}, {0, 4, 0}, 0.5f);
    EXPECT_NEAR(s.Length(), 3.0f, 1e-4);
    EXPECT_NEAR(std::atan2(s.y, s.x), kPi / 4, 1e-4);
    EXPECT_EQ(Slerp({2, 0, 0}, {0, 4, 0}, 1.0f).y, 4.0f);
}
