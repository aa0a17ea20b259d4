#pragma once
#include <cstdint>

namespace hd {

// Seedable generator (xoshiro256**): the same seed gives the same draws on every platform,
// which replays and the key-generator tests rely on.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // min <= n < max; returns min when max <= min.
    int RandomInt(int min, int max);
    // min <= x <= max, both bounds reachable.
    float RandomFloat(float min, float max);

private:
    uint64_t s_[4]{};
};

}  // namespace hd
