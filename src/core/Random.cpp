/*
 * Expands one seed into four state words and steps them to make 64-bit draws. RandomInt and
 * RandomFloat map draws from Next onto a range, so the order and kind of calls decide what later
 * calls return.
 */
#include "core/Random.h"

namespace hd {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
inline uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances x through its reference, so the four words differ.
    uint64_t x = seed;
    for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::RandomInt(int min, int max) {
    // An empty range uses up no draw.
    if (max <= min) return min;
    // Widened first, as max - min can overflow int.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps the draw unbiased.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    uint64_t v;
    // For a range of 10, UINT64_MAX % 10 is 5, so the six highest values are drawn again.
    do v = Next();
    while (v >= limit);
    return static_cast<int>(min + static_cast<int64_t>(v % range));
}

float Random::RandomFloat(float min, float max) {
    // 2^20 + 1 evenly spaced values over [0, 1] so both ends can come up.
    constexpr uint64_t kSteps = 1ull << 20;
    const uint64_t v = Next() % (kSteps + 1);
    const double u = static_cast<double>(v) / static_cast<double>(kSteps);
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

}  // namespace hd
