// The sample data written by tellurix-sample: landscapes, the brush file and Tellurix.dat.
// Everything is made procedurally from fixed seeds, so every run writes the same bytes.
#pragma once

#include "landscape/LandscapeBuilder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// Ground materials, in the order of their records.
enum Material : uint16_t { Sand, Grass, ForestFloor, Rock, Snow, Mud, Meadow, kMaterialCount };

// Source images, in the order of their records.
enum SourceImage : int32_t {
    SandImage, WetSandImage, GrassImage, DryGrassImage, ForestImage, RockImage, SnowImage, MudImage,
    GravelImage, SoilImage, kSourceImageCount
};

// Source images, material bands and band offsets shared by every sample landscape; made
// once, on first use.
struct GroundData {
    std::array<std::vector<uint16_t>, kSourceImageCount> images;  // 256 x 256 5-5-5 texels, row-major
    std::array<std::array<MaterialEntry, kBandCount>, kMaterialCount> materials;
    std::vector<uint8_t> bandOffsets;  // 256 x 256
};
const GroundData& groundData();

// Fills the material records, the source images and the band offset map of a builder made
// with kMaterialCount materials and kSourceImageCount textures.
void fillGroundData(LandscapeBuilder& builder);

// One 256 x 256 source image as 5-5-5 texels, row-major.
std::vector<uint16_t> makeSourceImage(SourceImage which);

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
