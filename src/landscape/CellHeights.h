// How a height is kept and stored: the one range the tools keep heights in, the one rule that
// turns a vertex height into the 16 bits a cell stores, and the low-height bits that follow
// the stored height.
#pragma once

#include "landscape/Records.h"

#include <cstdint>

constexpr int kHighestHeight = 2048;  // the highest height the tools write and heightmaps give
constexpr int kLargestStoredHeight = 65535;  // the most a cell's 16 bits hold

// `y` kept within 0 ... kHighestHeight; a NaN becomes 0.
constexpr float clampHeight(float y)
{
    // Written so that a NaN fails the first test.
    if (!(y >= 0.0f))
        return 0.0f;
    return y < float(kHighestHeight) ? y : float(kHighestHeight);
}

// The cell height a save stores for vertex height `y`: truncated toward zero, kept within
// 0 ... kLargestStoredHeight (a NaN stores 0). Saved files rely on the truncation.
constexpr uint16_t storedHeight(float y)
{
    if (!(y > 0.0f))
        return 0;
    return y < float(kLargestStoredHeight) ? uint16_t(int32_t(y)) : uint16_t(kLargestStoredHeight);
}

// The attribute word of a cell whose vertex height became `y`: the low-height bits of the
// height it is stored as.
constexpr uint16_t lowHeightAttributes(uint16_t attributes, float y)
{
    return lowHeightBits(attributes, storedHeight(y));
}
