// New landscapes: a rectangle of blocks on the map, flat or shaped by a heightmap, with the
// built-in ground or the materials of another landscape; and the border attribute words
// settled as a load would stitch them, so that opening and saving without an edit keeps
// every byte.
#pragma once

#include <cstdint>
#include <vector>

class LandscapeFile;

struct NewLandscapePlan {
    int columns = 1;       // blocks across (map columns)
    int rows = 1;          // blocks down (map rows)
    int firstColumn = 0;   // map square of the first block
    int firstRow = 0;
    uint16_t height = 64;  // of every cell when `heights` is null
    const std::vector<uint16_t>* heights = nullptr;  // a whole-map heightmap (513 x 513)
    // Materials, source images and band offsets come from this landscape when set; every
    // cell then takes the material its blocks use most.
    const LandscapeFile* materialsFrom = nullptr;
};

// The file image, as it goes to disk. The plan must fit the map (checked by the caller):
// columns x rows at most 255 blocks, all inside the 32 x 32 squares.
std::vector<uint8_t> makeNewLandscape(const NewLandscapePlan& plan);

// Stitches the border attribute words of a file image (as on disk) the way every load does,
// until another load would change nothing.
void settleBorderWords(std::vector<uint8_t>& image);
