// New landscapes: a rectangle of blocks on the map, up to the whole 32 x 32 squares, flat or
// shaped by a heightmap, with the built-in ground or the materials of another landscape; the
// border attribute words settled as a load would stitch them, so that opening and saving
// without an edit keeps every byte; and squares that come out identical naming one record,
// since a map names at most 255.
#pragma once

#include <cstdint>
#include <vector>

class LandscapeFile;

struct NewLandscapePlan {
    int columns = 1;       // blocks across (map columns)
    int rows = 1;          // blocks down (map rows)
    int firstColumn = 0;   // map square of the first block
    int firstRow = 0;
    uint16_t height = 64;  // of every cell when `heights` is null; flat ground has one material
    const std::vector<uint16_t>* heights = nullptr;  // a whole-map heightmap (513 x 513)
    // Materials, source images and band offsets come from this landscape when set; every
    // cell then takes the material its blocks use most.
    const LandscapeFile* materialsFrom = nullptr;
};

struct NewLandscape {
    std::vector<uint8_t> image;  // the file image as it goes to disk; empty when refused
    int squares = 0;             // blocks on the map
    int recordsNeeded = 0;       // distinct block records the squares need
    // False when the squares need more records than a map can name (kMaxBlockRecords).
    bool fits() const { return !image.empty(); }
};

// Builds the landscape of `plan`, which must lie inside the 32 x 32 squares (checked by the
// caller). Each square's cells are made, its border words settled from its own neighbours, and
// squares whose records come out byte for byte the same name one record; records are numbered
// in the order their first squares come in the editor's build order (map column by column).
NewLandscape buildNewLandscape(const NewLandscapePlan& plan);

// The image of buildNewLandscape for a plan whose squares fit in the records a map can name.
std::vector<uint8_t> makeNewLandscape(const NewLandscapePlan& plan);

// Stitches the border attribute words of a file image (as on disk) the way every load does,
// until another load would change nothing.
void settleBorderWords(std::vector<uint8_t>& image);
