#pragma once
#include <array>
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
    // A copy of the state the next draw starts from; reading it draws nothing.
    std::array<uint64_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }

private:
    uint64_t s_[4]{};
};

}  // namespace hd
