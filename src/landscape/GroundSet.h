// A landscape's ground apart from its cells: the material records, the source images and the
// band offset map. Taken whole from a loaded file, checked, and put into a copy of a file,
// whose cells may be pointed at other materials on the way.
#pragma once

#include "landscape/Records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class LandscapeFile;

constexpr int kTexelCount = kTextureSide * kTextureSide;

struct GroundSet {
    std::vector<MaterialRecord> materials;  // every byte, the unread leading ones too
    std::vector<TextureRecord> images;      // every byte, bit 15 of the texels too
    std::vector<uint8_t> bandOffsets = std::vector<uint8_t>(kTrailingMapSize);  // the first trailing map
};

// A copy of the ground of a loaded landscape.
GroundSet groundOf(const LandscapeFile& file);

// Whether two grounds hold the same bytes.
bool sameGround(const GroundSet& a, const GroundSet& b);

// Names of the materials a ground shares with the built-in one ("sand", "grass", ...): a
// material whose bands are those of the built-in material with its number, when the source
// images they name are the built-in ones too. Empty for any other material.
std::vector<std::string> builtInMaterialNames(const GroundSet& ground);

// "Material 3", or the built-in name when known.
std::string materialLabel(const std::vector<std::string>& names, int material);

// What a ground must be for the editor to draw every band: 1 ... 16 materials, at least one
// source image, every band naming source images that exist with a weight of 0 ... 255. False
// with `problem` saying the first fault, such as "band 12 of material 3 names source image
// 9, but the ground has 8 (0 ... 7)".
bool groundIsSound(const GroundSet& ground, std::string& problem);

// Where the cells of the landscape take their materials from: cells naming material m
// (0 ... 15) take materialMap[m].
using MaterialMap = std::array<uint8_t, kMaxMaterials>;
MaterialMap identityMaterialMap();

// Parses "OLD:NEW,OLD:NEW..." (each 0 ... 15) over the identity map. False with `problem`.
bool parseMaterialMap(const std::string& text, MaterialMap& map, std::string& problem);

// How strictly imageWithGround judges the new ground: whole, or only for faults the landscape's
// own ground does not have already (the editor changes one part of a ground that may have
// come damaged, and must neither refuse every edit nor add a fault).
enum class GroundCheck { Whole, NoNewFaults };

// How many bands name a source image the ground lacks or have a weight outside 0 ... 255.
long faultyBands(const GroundSet& ground);

// The file image (as on disk) of `file` with `ground` in place of its own, the cells of every
// block record pointed through `map`. Refuses, with `error` naming `name`, a ground that is
// not sound, and cells of squares on the map that would no longer name a material the ground
// has (saying which materials and how many cells); cells that named a missing material before
// are left as they were. Nothing else changes.
bool imageWithGround(const LandscapeFile& file, const GroundSet& ground, const MaterialMap& map,
                     const std::string& name, std::vector<uint8_t>& image, std::string& error,
                     GroundCheck check = GroundCheck::Whole);
