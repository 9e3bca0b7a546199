// Erosion of the whole landscape: the map's height grid (as export-heights builds it) weathered
// by rounds of droplets and thermal passes, then taken back into the blocks the way
// import-heights takes an image, so seams stay closed and shared records are refused or split.
#pragma once

#include "landscape/RecordGroups.h"
#include "landscape/ThermalErosion.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Heightmap;
struct Landscape;

struct MapErosionSettings {
    int iterations = 16;             // rounds: a share of the droplets, then thermal passes
    int64_t droplets = 150000;       // droplets over the whole run
    double talusDegrees = kDefaultTalusDegrees;  // strictly between 0 and 90
    uint64_t seed = 1;
    bool split = false;              // squares sharing a record may get records of their own
    bool linked = false;             // squares sharing a record keep it; the one built last decides
    SquareRegion region = {};        // only these squares change
};

struct MapErosionSummary {
    int64_t droplets = 0;       // droplets that ran
    int largestChange = 0;      // the most any height moved, up or down, in world units
    int64_t materialMoved = 0;  // height taken from the points that got lower, summed
    double materialLost = 0.0;  // height carried off the landscape's edges or out to sea, summed
    int heightsChanged = 0;     // grid points whose height changed
    int recordsAdded = 0;       // squares given a record of their own (with `split`)
};

// Told the share of the work done, 0 .. 1, after each round.
using ErosionProgress = std::function<void(double fraction)>;

// Thermal passes in each round.
constexpr int kThermalPassesPerRound = 2;

// Ground below this height is drawn see-through, showing the water beneath: droplets that
// reach it have reached the sea, which takes their sediment.
constexpr int kSeaBelow = 2;

// The heights of `map` (whole world units, kHeightmapPixels) after `settings.iterations`
// rounds, each running its share of the droplets (whose sediment leaves at the covered
// area's edges and in the sea) and then kThermalPassesPerRound thermal passes at the talus
// angle. Covered pixels start at
// their height (above 2048 taken as 2048); the result keeps them within 0 .. 2048, and the
// pixels no block covers at 0. The eroded heights are rounded to whole units so that their
// sum is the rounded fixed-point total: the result's sum is the input's less what left the
// landscape (summary.materialLost), to within half a unit. Fills `summary` (not recordsAdded).
std::vector<uint16_t> erodeHeightmap(const Heightmap& map, const MapErosionSettings& settings,
                                     MapErosionSummary& summary, const ErosionProgress& progress = {});

// Erodes the whole landscape and takes the result into its blocks: the blocks' heights are
// written back into the file image (as a save does), the map's heights eroded by
// erodeHeightmap, and the image replaced by what importHeights makes of them (heights and
// low-height bits of the changed cells; with `settings.split` new records), and everything
// derived from it built again as a load builds it (so cells on edges with no block beyond keep
// the border word). A refusal (squares that share a record but would change
// differently, without `split`; more records than a map can name) leaves the blocks as they
// were and says why in `error`, naming `name` and the squares.
// With a region smaller than the map, only the heights inside its outline take the erosion:
// the outline and everything beyond keep their heights, so the region's squares stay joined to
// their neighbours, and the summary counts what changed there (materialLost is the region's
// net loss).
bool erodeLandscape(Landscape& landscape, const MapErosionSettings& settings, const std::string& name,
                    MapErosionSummary& summary, std::string& error, const ErosionProgress& progress = {});
