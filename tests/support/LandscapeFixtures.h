// Small landscapes for tests: a few blocks at chosen map squares with chosen heights,
// loaded straight from memory, and the derived data built in the start-up order.
#pragma once

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct FixtureBlock {
    int column = 0;  // map column a
    int row = 0;     // map row c
    uint16_t height = 0;
};

// One block record per entry, in the given order (record n + 1 for entry n), placed at its
// map square, every cell at its height.
LandscapeBuilder fixtureLandscape(std::initializer_list<FixtureBlock> blocks, int materials = 1,
                                  int textures = 0);

// One block record per square, in the given order, whose cells take their heights from one
// field over the map's samples: cell (i, j) of square (a, c) gets height(16 a + i, 16 c + j),
// so shared edges agree.
LandscapeBuilder fieldLandscape(std::initializer_list<std::pair<int, int>> squares,
                                const std::function<uint16_t(int x, int z)>& height, int materials = 1);

// A map that names all 255 records it can: record r + 1 at square (r % 32, r / 32), every
// cell at `height` except those of record index `raised`, at `raisedHeight`; square (31, 7)
// names the first record again, so an edit there needs one record more than a map can name.
LandscapeBuilder fullRecordsLandscape(int materials, uint16_t height, int raised = -1, uint16_t raisedHeight = 0);

// Loads an image held in memory; on failure returns false with the loader's message.
bool loadImage(LandscapeFile& file, const std::vector<uint8_t>& bytes, std::string& error,
               const std::string& name = "fixture.lnd");

// Loads the image and fails the test when it is refused.
void loadOrFail(LandscapeFile& file, const LandscapeBuilder& builder);

// The block geometry lives on the heap: it is sized for 1024 blocks (tens of megabytes).
std::unique_ptr<BlockGeometry> makeGeometry();

// buildBlocks then linkNeighbours.
std::unique_ptr<BlockGeometry> buildAndLink(const LandscapeFile& file);

// buildBlocks, linkNeighbours, computeNormals, stitchBorderAttributes: what a load derives.
std::unique_ptr<BlockGeometry> deriveAll(LandscapeFile& file);
