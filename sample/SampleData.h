// The sample data written by tellurix-sample: landscapes, the brush file and Tellurix.dat.
// Everything is made procedurally from fixed seeds, so every run writes the same bytes.
#pragma once

#include "landscape/GroundData.h"
#include "landscape/LandscapeBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// The island around map column 16, row 15: 15 x 15 blocks.
LandscapeBuilder makeIslandLandscape();
// All 1024 map squares filled from 225 records of terrain that repeats every 15 blocks.
LandscapeBuilder makeLargeLandscape();
// One block, at map column 16, row 15, where the default camera looks.
LandscapeBuilder makeTinyLandscape();

// The text of Brushes.txt.
std::string brushFileText();

// The 524,288 bytes of Tellurix.dat; false with `error` set when the font cannot be read.
bool makeResourceFile(const std::string& fontPath, std::vector<uint8_t>& out, std::string& error);

}  // namespace sample
