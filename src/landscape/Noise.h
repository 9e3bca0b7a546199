// Deterministic value noise for the built-in ground data: integer hashing of lattice points,
// so the same seed gives the same bytes on every run. A period (in lattice cells) makes the
// noise wrap, which keeps source images and the band offset map seamless from block to block.
#pragma once

#include <cstdint>

namespace ground {

// Uniform in [0, 1) for a lattice point.
float latticeValue(int x, int y, uint32_t seed);

// Smoothly interpolated lattice values at (x, y) in lattice units; 0..1. With period > 0 the
// lattice repeats every `period` cells along x, and every `periodY` cells along y (the same
// as x when periodY is 0).
float valueNoise(float x, float y, uint32_t seed, int period = 0, int periodY = 0);

// Sum of `octaves` layers, each at twice the frequency and `gain` times the amplitude of the
// one before, normalised to 0..1. `cellSize` is the size of the first layer's lattice cell in
// units of x and y; with `wrap` > 0 every layer repeats every `wrap` units (cellSize must
// divide it, and so must each halving).
float fbm(float x, float y, uint32_t seed, int octaves, float cellSize, float gain = 0.5f, int wrap = 0);

// 1 - |2n - 1| layered: sharp crests, for mountain ridges and rock cracks.
float ridged(float x, float y, uint32_t seed, int octaves, float cellSize, int wrap = 0);

float smoothstep(float edge0, float edge1, float x);
float clamp01(float x);
float lerp(float a, float b, float t);

// Packs 8-bit channels into a 5-5-5 texel (red in bits 10-14), with a 4 x 4 ordered dither
// by texel position so that smooth shades do not show bands.
uint16_t pack555(float r, float g, float b, int x, int y);

}  // namespace ground
