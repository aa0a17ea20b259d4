#include "core/Trig.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace hd {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
// pi/2 in three parts, the first two short enough that k * part is exact for |k| < 2^20.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Mid = 6.07710050650619224932e-11;
constexpr double kPio2Lo = 2.02226624879595063154e-21;

// Taylor series on [-pi/4, pi/4]: the first dropped term is below 1e-17.
double SinPoly(double r) {
    const double r2 = r * r;
    double p = -1.0 / 1307674368000.0;  // -1/15!
    p = p * r2 + 1.0 / 6227020800.0;    //  1/13!
    p = p * r2 - 1.0 / 39916800.0;      // -1/11!
    p = p * r2 + 1.0 / 362880.0;        //  1/9!
    p = p * r2 - 1.0 / 5040.0;          // -1/7!
    p = p * r2 + 1.0 / 120.0;           //  1/5!
    p = p * r2 - 1.0 / 6.0;             // -1/3!
    return r + r * r2 * p;
}
double CosPoly(double r) {
    const double r2 = r * r;
    double p = 1.0 / 20922789888000.0;  //  1/16!
    p = p * r2 - 1.0 / 87178291200.0;   // -1/14!
    p = p * r2 + 1.0 / 479001600.0;     //  1/12!
    p = p * r2 - 1.0 / 3628800.0;       // -1/10!
    p = p * r2 + 1.0 / 40320.0;         //  1/8!
    p = p * r2 - 1.0 / 720.0;           // -1/6!
    p = p * r2 + 1.0 / 24.0;            //  1/4!
    p = p * r2 - 0.5;                   // -1/2!
    return 1.0 + r2 * p;
}

// x reduced to r in [-pi/4, pi/4] and its quadrant; false when x is too large for that.
bool Reduce(double x, double& r, int& quadrant) {
    if (!(std::fabs(x) < 1e6)) return false;
    const double k = std::nearbyint(x * (2.0 / kPi));
    r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    quadrant = static_cast<int>(static_cast<long long>(k) & 3);
    return true;
}

void SinCosDouble(double x, double& s, double& c) {
    if (x == 0) {  // keeps the sign of a zero, which the reduction would lose
        s = x;
        c = 1;
        return;
    }
    double r = 0;
    int q = 0;
    if (!Reduce(x, r, q)) {
        // Far beyond any angle of play (and NaN, infinity): exact enough as the library has it.
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    const double sr = SinPoly(r), cr = CosPoly(r);
    switch (q) {
        case 0:
            s = sr;
            c = cr;
            break;
        case 1:
            s = cr;
            c = -sr;
            break;
        case 2:
            s = -sr;
            c = -cr;
            break;
        default:
            s = -cr;
            c = sr;
            break;
    }
}

// atan on [0, 1]: above tan(pi/12) shifted by pi/6, then the odd series.
double AtanUnit(double z) {
    constexpr double kTanPi12 = 0.26794919243112270647;
    constexpr double kSqrt3 = 1.73205080756887729353;
    double base = 0;
    if (z > kTanPi12) {
        z = (z * kSqrt3 - 1.0) / (kSqrt3 + z);
        base = kPi / 6.0;
    }
    const double z2 = z * z;
    double p = 0;
    for (int n = 29; n >= 3; n -= 2) p = p * z2 + ((n / 2) % 2 ? -1.0 : 1.0) / n;
    return base + z + z * z2 * p;
}

double Atan2Double(double y, double x) {
    if (std::isnan(x) || std::isnan(y) || std::isinf(x) || std::isinf(y)) return std::atan2(y, x);
    if (y == 0) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (x == 0) return std::copysign(kHalfPi, y);
    const double ax = std::fabs(x), ay = std::fabs(y);
    double a = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
    if (x < 0) a = kPi - a;
    return std::copysign(a, y);
}

// The last angles asked for, by their bits: a projectile flies at one angle all its life, and
// most callers want the sine and the cosine of one angle in turn. Same bits, same results.
struct Memo {
    uint32_t bits;
    float s, c;
};
constexpr int kMemoBits = 8;
constexpr std::array<Memo, 1 << kMemoBits> EmptyMemo() {
    std::array<Memo, 1 << kMemoBits> m{};
    for (Memo& e : m) e = {0, 0.0f, 1.0f};  // the entry of +0
    return m;
}
constinit thread_local std::array<Memo, 1 << kMemoBits> g_memo = EmptyMemo();

Memo& Entry(uint32_t bits) {
    return g_memo[(bits * 2654435769u) >> (32 - kMemoBits)];
}

// Apart, and called last, so a hit does not pay for the miss's registers.
[[gnu::noinline]] const Memo& Fill(Memo& m, uint32_t bits, float radians) {
    double s, c;
    SinCosDouble(radians, s, c);
    m = {bits, static_cast<float>(s), static_cast<float>(c)};
    return m;
}
[[gnu::noinline]] void FillInto(Memo& m, uint32_t bits, float radians, float& s, float& c) {
    Fill(m, bits, radians);
    s = m.s;
    c = m.c;
}

// The memo's key. (std::bit_cast is not in every standard library the game is built with.)
inline uint32_t BitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

float Sin(float radians) {
    const uint32_t bits = BitsOf(radians);
    Memo& m = Entry(bits);
    if (m.bits == bits) [[likely]]
        return m.s;
    return Fill(m, bits, radians).s;
}

float Cos(float radians) {
    const uint32_t bits = BitsOf(radians);
    Memo& m = Entry(bits);
    if (m.bits == bits) [[likely]]
        return m.c;
    return Fill(m, bits, radians).c;
}

void SinCos(float radians, float& s, float& c) {
    const uint32_t bits = BitsOf(radians);
    Memo& m = Entry(bits);
    if (m.bits == bits) [[likely]] {
        s = m.s;
        c = m.c;
        return;
    }
    FillInto(m, bits, radians, s, c);
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2Double(y, x));
}

float Acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    return static_cast<float>(Atan2Double(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

}  // namespace hd
