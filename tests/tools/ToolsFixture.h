// Landscapes for the tool tests: made with LandscapeBuilder, loaded from memory and derived
// the way start-up derives them (no GL).
#pragma once

#include "landscape/Landscape.h"
#include "landscape/LandscapeBuilder.h"
#include "tools/EditResult.h"
#include "tools/Picking.h"
#include "tools/ToolSettings.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct MapBlock {
    int column = 0;  // map column a
    int row = 0;     // map row c
    uint16_t height = 0;
};

// One block record per entry (record n + 1 for entry n) at its map square, all cells at its
// height.
LandscapeBuilder toolsLandscape(std::initializer_list<MapBlock> blocks);

// Loads the image into a new landscape and builds blocks, neighbours, lookup tables,
// normals and border attributes. A refused image fails the test and returns null.
std::unique_ptr<Landscape> loadLandscape(const LandscapeBuilder& builder);

// The same into an existing landscape (one inside an editor state); false after a failure.
bool loadInto(Landscape& landscape, const LandscapeBuilder& builder);

// Re-derives positions and boxes after cells of the loaded image were changed in place.
void rebuildGeometry(Landscape& state);

// Index of the block at map square (a, c), or -1.
int blockAt(const Landscape& state, int column, int row);

// Vertex index of cell (i, j).
constexpr int cellIndex(int i, int j) { return i + kCellsPerSide * j; }

// A pick whose brush centre is vertex `cell` of `block`: a hit on a triangle with that corner,
// weighted toward it.
PickResult pickAt(const Landscape& landscape, int block, int cell);

using GridPoint = std::pair<int, int>;  // x, z on the landscape's grid (16 per map square)

// Every copy of every grid point's height in the blocks, by grid point.
std::map<GridPoint, std::vector<float>> gridHeights(const Landscape& landscape);

class EditRecorder;

// A pick whose brush centre is vertex `cell` of `block` (a triangle with that first corner);
// the test fails when no triangle starts there.
PickResult pickAtVertex(const Landscape& landscape, int block, int cell);

// Settings with a flat profile of full samples.
ToolSettings brushSettings(Tool tool, float radius, float strength, uint8_t material);

// One frame of the settings' tool (painting or a height tool) at `pick`.
EditResult runToolFrame(Landscape& landscape, const ToolSettings& settings, const PickResult& pick,
                        const BrushFrame& frame, EditRecorder* recorder);

// Sets the GL matrices the way the frame driver does: a 45-degree perspective for 640 x 480,
// then the camera transform.
void setFrameCamera(float distance, float pitch, float yaw, float panX, float panZ);
