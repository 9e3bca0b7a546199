// The whole map's heights as one 513 x 513 image: pixel column 16a + i and row 16c + j hold
// sample (i, j) of the block at map column a and row c. Exporting takes them from a loaded
// landscape; importing writes them back into a copy of its image.
#pragma once

#include "landscape/CellHeights.h"
#include "landscape/RecordGroups.h"
#include "landscape/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LandscapeFile;

constexpr int kHeightmapSide = kMapSide * kSquaresPerSide + 1;  // 513
constexpr std::size_t kHeightmapPixels = std::size_t(kHeightmapSide) * kHeightmapSide;

struct Heightmap {
    std::vector<uint16_t> heights;  // kHeightmapPixels, rows from row 0; 0 where no block is
    std::vector<uint8_t> covered;   // 1 where a block lies under the pixel
};

// Where two blocks share a seam, the block at the lower map column wins, then the one at
// the lower row.
Heightmap exportHeights(const LandscapeFile& file);

// Puts the heights of `original` back into `heights` (both kHeightmapPixels) everywhere but
// strictly inside the outline of `region`, and where no block lies: a region that takes new
// heights this way stays joined to the squares round it.
void keepHeightsOutsideRegion(const Heightmap& original, const SquareRegion& region, std::vector<uint16_t>& heights);

// Heights read from an image file, before they are taken into a landscape.
struct HeightImage {
    int width = 0;
    int height = 0;
    int bitDepth = 16;              // 16, or less for PNGs that store fewer bits
    std::vector<uint16_t> values;   // width x height, rows from the top
    // Something the user should hear about a file that was read all the same, naming the
    // file (a PNG whose image data goes on after its last row); empty for most files.
    std::string notice;
};

// How the values of an image become heights.
struct HeightValues {
    enum class Kind {
        AsTheyAre,  // each value is a height; 16-bit images only, at most 2048 under a block
        Scaled,     // a value's share of the full 16-bit range, times 2048 (the reverse of
                    // the export's --scale: a 16-bit value divided by 32); any depth
        Range,      // the image's lowest value under the blocks becomes `low`, its highest `high`
    };
    Kind kind = Kind::AsTheyAre;
    int low = 0;                 // Range only, 0 .. 2048 each
    int high = kHighestHeight;
};

// A scaled heightmap holds each height times this, so 0 .. 2048 spans the 16-bit range.
constexpr int kHeightScale = 32;

struct HeightImportOptions {
    // Squares that share a block record but get different heights get records of their own.
    bool split = false;
    // Squares that share a block record but get different heights keep sharing it, which takes
    // the heights of its square built last.
    bool linked = false;
    // Only these squares take heights from the image; the others keep theirs.
    SquareRegion region = {};
    // What gave the heights, for the refusal of such squares without `split`.
    std::string heightsFrom = "the image";
    // The landscape's name, for a refusal that is the landscape's own (no room for another
    // block record); the image's name when empty.
    std::string landscapeName = {};
};

// What an import changed, for the command's report.
struct HeightImportSummary {
    int cellsChanged = 0;    // cells of the written records whose height differs from before
    int recordsChanged = 0;  // records with at least one such cell
    int recordsAdded = 0;    // records appended by splitting
};

// The heights of `map` times kHeightScale (2048 becomes 65535, the largest 16-bit value), so
// that the whole range of heights spans the image's. False, with `error` naming the pixel,
// when a height above 2048 cannot be scaled.
bool scaleHeightsUp(Heightmap& map, std::string& error);

// Which pixels lie under a block, for a block map of 32 x 32 entries (0 = no block).
std::vector<uint8_t> coveredPixels(const uint8_t* blockMap);

// The heights that `image` gives each pixel, checked: the image must be 513 x 513, and values
// taken as they are must be 16-bit and at most 2048 under a block (`covered`, as coveredPixels
// gives it). `imageName` is used in messages.
bool heightsFromImage(const HeightImage& image, const std::vector<uint8_t>& covered, const std::string& imageName,
                      const HeightValues& values, std::vector<uint16_t>& heights, std::string& error);

// The refusal of a value above the highest height at pixel (column, row) of an image:
// "NAME: pixel (column C, row R) holds V, above the highest height 2048 (give --scale ...)".
std::string aboveHighestMessage(const std::string& imageName, int column, int row, int value);

// True when no value of the image lies above the highest height; otherwise false with the
// refusal of the first such pixel, at its place in the image. For images stretched over
// blocks, whose pixels are no map positions.
bool imageWithinHeights(const HeightImage& image, const std::string& imageName, std::string& error);

// `image` stretched over the blocks of the map rectangle that starts at square (firstColumn,
// firstRow) and spans `columns` x `rows` squares: a 513 x 513 image whose samples there come
// from the image's by bilinear interpolation (its corners on the rectangle's corners), and 0
// elsewhere. The depth is kept.
HeightImage stretchOverBlocks(const HeightImage& image, int firstColumn, int firstRow, int columns, int rows);

// A copy of the loaded file's image (as it goes to disk, block count N + 1) whose blocks take
// their heights from `heights` (kHeightmapPixels, as heightsFromImage gives them). Cells whose
// height changes get their low-height attribute bits set as the height brush sets them;
// nothing else changes, except that `split` may append block records and renumber map
// squares. Squares without a block are ignored. On a refusal `error` says why, naming the
// squares, and `out` is untouched.
// `summary`, when given, says what changed.
bool importHeights(const LandscapeFile& file, const std::vector<uint16_t>& heights, const std::string& imageName,
                   const HeightImportOptions& options, std::vector<uint8_t>& out, std::string& error,
                   HeightImportSummary* summary = nullptr);
