// Small tables shared by rendering and the tools: the distance fade ramp, the corner
// blend weights, and the samples and colours of the selected brush profile.
#pragma once

#include <cstdint>

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

struct LookupTables {
    float distanceRamp[500] = {};
    uint8_t blendWeightTable[256] = {};  // byte 16 * r + k: weight of a square's corner at texel (r, k)
    float currentProfile[10] = {};
    Rgb profileColours[10] = {};
};

extern const Rgb profileColourRamp[11];

// Fills the distance ramp and blend weights and recolours the current samples.
void buildLookupTables(LookupTables& tables);

// Makes profile `profile` of `table` (brushCount x 10 samples) current. An index outside
// the table selects nothing. Colour indices are clamped to 0..10.
void selectBrushProfile(const float* table, int brushCount, int profile, LookupTables& tables);

// Display colour of one profile sample.
Rgb profileColour(float sample);
