// The menu's icons: those of Tellurix.dat, and the ground entry's, made from the landscape's
// material swatches; as GL textures.
#pragma once

#include "landscape/ResourceFile.h"

#include <cstdint>
#include <vector>

class LandscapeFile;

// Makes `count` textures, one per 128 x 128 RGBA icon, and writes their names to `names`.
void uploadIcons(const uint8_t (*icons)[kIconBytes], int count, unsigned* names);

// The ground entry's 128 x 128 RGBA icon: a panel in the chooser menu's colours holding a grid
// of the landscape's material swatches (up to 16, as the material chooser shows them, 2 x 2 to
// 4 x 4 a side as the count needs), row by row from material 0. No material leaves the grid
// empty.
std::vector<uint8_t> groundIconPixels(const LandscapeFile& file, const uint8_t swatchIndexMap[65536]);

// (Re)makes the ground entry's texture from the landscape's materials now; `name` is 0 when
// there is none yet.
void buildGroundIcon(const LandscapeFile& file, const uint8_t swatchIndexMap[65536], unsigned& name);
