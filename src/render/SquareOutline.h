// The squares tool's mark: the edge of the map square under the cursor, green where a click
// would add a block and red where it would take one off.
#pragma once

#include "tools/SquareEdit.h"

class TerrainDetail;

// Draws `target`'s outline as a wide line loop lifted clear of the ground (also by the error of
// the level `detail`, may be null, drew the square's block at); nothing for SquareAction::None.
// Leaves lighting and texturing off.
void drawSquareOutline(const SquareTarget& target, const TerrainDetail* detail = nullptr);
