// The brushes for natural ground: noise roughens it with seeded fractal noise laid on the map's
// samples, and terrace moves it toward steps. Each says how a reached vertex moves, for the brush
// edit path, scaled by the strength and the ring's profile sample as the other height tools are.
#pragma once

#include "landscape/BlockGeometry.h"
#include "tools/Mirror.h"
#include "tools/Sculpt.h"
#include "tools/ToolSettings.h"

// Fractal noise at map sample (x, z), in -1 ... 1: `octaves` layers of value noise whose
// coarsest lattice cell is `scale` samples. It depends on the seed and the sample alone, so
// strokes in any order and at any place lay the same pattern.
float groundNoise(const NaturalBrushes& settings, int x, int z);

// Noise's want: strength * profile[ring] * groundNoise added to a vertex's height. A mirror
// image (`image` not null) reads the noise at the sample it mirrors, so mirrored ground stays
// mirrored.
RingHeight noisingHeight(const BlockGeometry& geometry, const NaturalBrushes& settings, float strength,
                         const float* profile, const MirrorTransform* image = nullptr);

// The height of the terraced ground under height `y`: treads at whole multiples of `step`,
// joined by risers whose steepness `sharpness` sets (0: the ground as it is; 1: every height
// goes to the nearest tread).
float terraceLevel(float y, float step, float sharpness);

// Terrace's want: a vertex moves toward terraceLevel by sculptFraction of the way.
RingHeight terracingHeight(const NaturalBrushes& settings, float strength, const float* profile);
