// The distance fade ramp, the corner blend weights and the brush sample colours.
#include "landscape/LookupTables.h"

const Rgb profileColourRamp[11] = {
    {1.0f, 0.0f, 0.0f},   {0.16f, 1.0f, 0.15f}, {0.38f, 1.0f, 0.11f}, {0.60f, 1.0f, 0.07f},
    {0.82f, 1.0f, 0.03f}, {1.0f, 1.0f, 0.0f},   {0.98f, 0.84f, 0.0f}, {0.99f, 0.60f, 0.0f},
    {0.99f, 0.39f, 0.0f}, {1.0f, 0.16f, 0.0f},  {1.0f, 0.0f, 0.0f},
};

Rgb profileColour(float sample)
{
    // One colour per tenth of the sample; a brush file may hold values outside 0..1.1,
    // so the index is kept inside the ramp (NaN counts as 0).
    const float scaled = sample * 10.0f;
    int n = 0;
    if (scaled >= 10.0f)
        n = 10;
    else if (scaled > 0.0f)
        n = int(scaled);
    return profileColourRamp[n];
}

void buildLookupTables(LookupTables& tables)
{
    const float step = 0.004f;
    for (int n = 0; n < 250; ++n)
        tables.distanceRamp[249 - n] = float(n) * step;  // fade-out: 0.996 at 0 down to 0 at 249
    for (int n = 0; n < 250; ++n)
        tables.distanceRamp[250 + n] = float(n) * step;  // fade-in: 0 at 250 up to 0.996 at 499

    for (int s = 0; s < 10; ++s)
        tables.profileColours[s] = profileColour(tables.currentProfile[s]);

    // Stored back to front: byte 16 * r + k holds round(255 * (15 - r) * (15 - k) / 225).
    const float w = 1.0f / 225.0f;
    for (int g = 0; g < 16; ++g)
        for (int l = 0; l < 16; ++l)
            tables.blendWeightTable[255 - (16 * g + l)] = uint8_t(float(l * g) * w * 255.0f + 0.5f);
}

void selectBrushProfile(const float* table, int brushCount, int profile, LookupTables& tables)
{
    if (table == nullptr || profile < 0 || profile >= brushCount)
        return;
    for (int s = 0; s < 10; ++s) {
        const float x = table[10 * profile + s];
        tables.currentProfile[s] = x;
        tables.profileColours[s] = profileColour(x);
    }
}
