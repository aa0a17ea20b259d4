#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hd {

// FNV-1a: enough to tell two runs apart, and the same on every platform.
class StateHasher {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001B3ull;
    }
    void U64(uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        Bytes(b, 8);
    }
    void Text(const std::string& s) {
        U64(s.size());
        Bytes(s.data(), s.size());
    }
    // Positions to 1/1000 unit, so a hash does not hang on the last bit of a float.
    void Coord(float v) {
        const double q = static_cast<double>(v) * 1000.0;
        if (std::isfinite(q) && std::abs(q) < 9e18)
            U64(static_cast<uint64_t>(std::llround(q)));
        else
            Bytes(&v, sizeof v);
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace hd
