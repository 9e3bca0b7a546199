// Whole-map height edits in the editor (erosion of the whole landscape): the map's heights as
// a save would store them, and new heights for it taken back through the edit path as writes
// to every vertex copy they change.
#pragma once

#include "landscape/Heightmap.h"
#include "tools/BrushEdit.h"

#include <cstdint>
#include <vector>

struct BlockGeometry;
struct Landscape;

// The heights of the built blocks as export-heights gives them for the saved file: each map
// sample's stored height, taken from the block at the lower map column, then the lower row,
// where blocks share it.
Heightmap heightmapOfGeometry(const BlockGeometry& geometry);

// The writes that give every vertex copy of the squares of `region` the height of its map
// sample in `heights` (kHeightmapPixels), for each copy whose stored height that changes.
// Squares outside the region keep theirs, as import-heights keeps them.
std::vector<HeightWrite> mapHeightWrites(const BlockGeometry& geometry, const std::vector<uint16_t>& heights,
                                         const SquareRegion& region = {});

// The block records applyHeightWrites would add for `writes` without linked editing.
int recordsForHeightWrites(const Landscape& landscape, const std::vector<HeightWrite>& writes);
