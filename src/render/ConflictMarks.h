// The marks of a merge's conflicts on the ground: a dot on every sample where the merge met
// edits of both sides, coloured by the side whose value the sample holds now.
#pragma once

#include <cstdint>
#include <vector>

struct BlockGeometry;
class TerrainDetail;

struct ConflictMark {
    enum class Holds : uint8_t { Ours, Theirs, Neither };
    int block = 0;
    int vertex = 0;
    Holds holds = Holds::Ours;
};

// Draws the marks a little above the ground, unlit, the same size at any distance: ours
// orange, theirs cyan, neither (edited since) magenta. A block that `detail` (may be null)
// drew coarse is lifted by its error. Leaves the point size as it found it.
void drawConflictMarks(const BlockGeometry& geometry, const std::vector<ConflictMark>& marks,
                       const TerrainDetail* detail = nullptr);
