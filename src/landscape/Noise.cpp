/*
 * Gives repeatable pseudo-random values to integer lattice points by mixing their coordinates and
 * the seed through an integer hash. valueNoise blends a cell's four corners with a smooth fade.
 * fbm and ridged stack octaves of that noise, halving the cell each time and dividing by the
 * summed amplitudes so the result stays in 0..1. A wrap given in input units becomes a lattice
 * period for each octave. pack555 turns float channels into a dithered 5-5-5 texel.
 */
#include "landscape/Noise.h"

#include <cmath>

namespace ground {

namespace {

uint32_t hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

int wrapIndex(int i, int period)
{
    // A period of zero or less leaves the index as it is, so the lattice never repeats.
    if (period <= 0)
        return i;
    // C++ % keeps the dividend's sign, so -1 % 16 is -1; adding the period maps it to 15.
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// 3t² - 2t³ has zero slope at 0 and 1, so neighbouring cells meet without a crease.
float fade(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float latticeValue(int x, int y, uint32_t seed)
{
    const uint32_t h = hash(uint32_t(x) * 0x9E3779B1U ^ hash(uint32_t(y) + 0x632BE5ABU * seed) ^ seed);
    // Keeps the top 24 bits of the hash and scales by 2^-24, so the largest value is (2^24 - 1) /
    // 2^24, just under 1.
    return float(h >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, uint32_t seed, int period, int periodY)
{
    if (periodY == 0)
        periodY = period;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = int(fx);
    const int y0 = int(fy);
    const float tx = fade(x - fx);
    const float ty = fade(y - fy);
    const int xa = wrapIndex(x0, period), xb = wrapIndex(x0 + 1, period);
    const int ya = wrapIndex(y0, periodY), yb = wrapIndex(y0 + 1, periodY);
    const float top = lerp(latticeValue(xa, ya, seed), latticeValue(xb, ya, seed), tx);
    const float bottom = lerp(latticeValue(xa, yb, seed), latticeValue(xb, yb, seed), tx);
    return lerp(top, bottom, ty);
}

float fbm(float x, float y, uint32_t seed, int octaves, float cellSize, float gain, int wrap)
{
    float sum = 0.0f;
    float norm = 0.0f;
    float amplitude = 1.0f;
    float size = cellSize;
    for (int o = 0; o < octaves; ++o) {
        // With wrap 256 and cellSize 64, the octaves get periods 4, 8, 16 and so on, because the
        // cell halves each time.
        const int period = wrap > 0 ? int(std::lround(float(wrap) / size)) : 0;
        sum += amplitude * valueNoise(x / size, y / size, seed + uint32_t(o) * 1013U, period);
        norm += amplitude;
        amplitude *= gain;
        size *= 0.5f;
    }
    return sum / norm;
}

float ridged(float x, float y, uint32_t seed, int octaves, float cellSize, int wrap)
{
    float sum = 0.0f;
    float norm = 0.0f;
    float amplitude = 1.0f;
    float size = cellSize;
    for (int o = 0; o < octaves; ++o) {
        const int period = wrap > 0 ? int(std::lround(float(wrap) / size)) : 0;
        const float n = valueNoise(x / size, y / size, seed + uint32_t(o) * 7919U, period);
        // n = 0.5 gives r = 1, and n = 0 or 1 gives 0; squaring then narrows the crests.
        const float r = 1.0f - std::fabs(2.0f * n - 1.0f);
        sum += amplitude * r * r;
        norm += amplitude;
        amplitude *= 0.5f;
        size *= 0.5f;
    }
    return sum / norm;
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint16_t pack555(float r, float g, float b, int x, int y)
{
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Bayer entries 0..15 give thresholds 0.25..7.75. For v = 100, threshold 0.25 gives
    // floor(100.25 / 8) = 12, while 7.75 gives floor(107.75 / 8) = 13.
    const float threshold = (float(kBayer[y & 3][x & 3]) + 0.5f) / 2.0f;  // 0..8, one 5-bit step
    auto five = [threshold](float v) {
        const int i = int(std::floor((v + threshold) / 8.0f));
        return uint16_t(i < 0 ? 0 : (i > 31 ? 31 : i));
    };
    return uint16_t(five(r) << 10 | five(g) << 5 | five(b));
}

}  // namespace ground
