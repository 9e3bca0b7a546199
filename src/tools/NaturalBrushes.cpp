/*
 * Supplies the height wants of the noise and terrace brushes as closures that the brush edit path
 * calls with a vertex, its ring and its height. Noise is read by map sample, so its pattern is
 * fixed to the ground. Terrace moves heights toward steps and blends toward them by
 * sculptFraction.
 */
#include "tools/NaturalBrushes.h"

#include "landscape/Noise.h"
#include "tools/FocusGround.h"

#include <algorithm>
#include <cassert>
#include <cmath>

float groundNoise(const NaturalBrushes& settings, int x, int z)
{
    // Any stored settings are clamped to 1 ... 8 octaves and a scale of 1 ... 256.
    const int octaves = std::clamp(settings.noiseOctaves, 1, 8);
    const float scale = std::clamp(settings.noiseScale, 1.0f, 256.0f);
    // Doubling and subtracting one maps a 0 ... 1 value onto -1 ... 1.
    return 2.0f * ground::fbm(float(x), float(z), settings.noiseSeed, octaves, scale) - 1.0f;
}

RingHeight noisingHeight(const BlockGeometry& geometry, const NaturalBrushes& settings, float strength,
                         const float* profile, const MirrorTransform* image)
{
    assert(profile != nullptr);
    // The extent is captured once, when the want is made.
    const MirrorTransform transform = image ? *image : MirrorTransform{};
    const MirrorExtent extent = mirrorExtent(geometry);
    // `profile` is captured as a pointer and `geometry` by reference, so both must outlive the
    // want.
    return [&geometry, settings, strength, profile, transform, extent](int block, int vertex, int ring, float y) {
        GridSample sample{sampleColumn(geometry, block, vertex), sampleRow(geometry, block, vertex)};
        if (transform.flipX || transform.flipZ)
            sample = mirrorSample(transform, extent, sample);
        return y + strength * profile[ring] * groundNoise(settings, sample.x, sample.z);
    };
}

float terraceLevel(float y, float step, float sharpness)
{
    // A zero, negative or NaN step leaves the height as it is.
    if (!(step > 0.0f))
        return y;
    const float s = std::clamp(sharpness, 0.0f, 1.0f);
    const float tread = std::floor(y / step);
    const float within = y / step - tread;  // 0 ... 1 up the riser
    // The riser keeps the middle 1 - s of the step's rise, centred on the half; the rest are
    // treads. At s = 1 the riser is a cliff at the half.
    float up = 0.0f;
    if (s >= 1.0f)
        up = within < 0.5f ? 0.0f : 1.0f;
    else
        up = std::clamp((within - 0.5f) / (1.0f - s) + 0.5f, 0.0f, 1.0f);
    return (tread + up) * step;
}

RingHeight terracingHeight(const NaturalBrushes& settings, float strength, const float* profile)
{
    assert(profile != nullptr);
    // The step is held to 1 ... 1024.
    const float step = std::clamp(settings.terraceHeight, 1.0f, 1024.0f);
    const float sharpness = settings.terraceSharpness;
    return [step, sharpness, strength, profile](int, int, int ring, float y) {
        return y + (terraceLevel(y, step, sharpness) - y) * sculptFraction(strength, profile[ring]);
    };
}
