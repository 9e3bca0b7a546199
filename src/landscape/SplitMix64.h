// A small pseudo-random sequence from a 64-bit seed (splitmix64). Only integer arithmetic, so
// every machine and every standard library gives the same numbers: processes that promise the
// same bytes from the same seed draw from it instead of <random>'s distributions.
#pragma once

#include <cstdint>

// The splitmix64 finaliser: spreads every bit of `x` over the result.
constexpr uint64_t mixBits(uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}

    uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15ull;
        return mixBits(state_);
    }

    // A number in 0 .. count - 1 for count > 0, from the high bits (no division).
    uint32_t below(uint32_t count) { return uint32_t(((next() >> 32) * uint64_t(count)) >> 32); }

    // A number in [0, 1) with 53 random bits; exact in a double.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t state_;
};
