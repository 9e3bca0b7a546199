// The neighbour ring of every block, and the attribute words copied across block borders.
#include "landscape/Neighbours.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace {

// Blocks sorted by one pair of their bounds, so each ring test becomes a lookup.
// Within a run of equal keys the block indices ascend.
class BoundsIndex {
public:
    BoundsIndex(const BlockGeometry& g, int32_t BlockInfo::*x, int32_t BlockInfo::*z)
    {
        entries_.reserve(std::size_t(g.blockCount));
        for (int r = 0; r < g.blockCount; ++r)
            entries_.push_back({key(g.blockInfo[r].*x, g.blockInfo[r].*z), r});
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& l, const Entry& r) { return l.key < r.key; });
    }

    // The highest block index with these bounds, or -1. Taking the highest keeps the rule
    // that a later candidate replaces an earlier one in the same slot.
    int find(int32_t x, int32_t z) const
    {
        const uint64_t k = key(x, z);
        auto it = std::upper_bound(entries_.begin(), entries_.end(), k,
                                   [](uint64_t value, const Entry& e) { return value < e.key; });
        if (it == entries_.begin() || (it - 1)->key != k)
            return -1;
        return (it - 1)->block;
    }

private:
    struct Entry {
        uint64_t key;
        int block;
    };
    static uint64_t key(int32_t x, int32_t z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    std::vector<Entry> entries_;
};

}  // namespace

void linkNeighbours(BlockGeometry& geometry)
{
    const BoundsIndex byMinXMinZ(geometry, &BlockInfo::minX, &BlockInfo::minZ);
    const BoundsIndex byMaxXMinZ(geometry, &BlockInfo::maxX, &BlockInfo::minZ);
    const BoundsIndex byMaxXMaxZ(geometry, &BlockInfo::maxX, &BlockInfo::maxZ);
    const BoundsIndex byMinXMaxZ(geometry, &BlockInfo::minX, &BlockInfo::maxZ);

    for (int q = 0; q < geometry.blockCount; ++q) {
        BlockInfo& own = geometry.blockInfo[q];
        // A candidate R fills a slot when its bounds meet this block's at the given edges.
        own.neighbours[kSlotPlusXPlusZ] = byMinXMinZ.find(own.maxX, own.maxZ);
        own.neighbours[kSlotPlusZ] = byMaxXMinZ.find(own.maxX, own.maxZ);
        own.neighbours[kSlotMinusXPlusZ] = byMaxXMinZ.find(own.minX, own.maxZ);
        own.neighbours[kSlotMinusX] = byMaxXMaxZ.find(own.minX, own.maxZ);
        own.neighbours[kSlotMinusXMinusZ] = byMaxXMaxZ.find(own.minX, own.minZ);
        own.neighbours[kSlotMinusZ] = byMaxXMaxZ.find(own.maxX, own.minZ);
        own.neighbours[kSlotPlusXMinusZ] = byMinXMaxZ.find(own.maxX, own.minZ);
        own.neighbours[kSlotPlusX] = byMinXMinZ.find(own.maxX, own.minZ);
    }
}

void stitchBorderAttributes(const BlockGeometry& geometry, LandscapeFile& file)
{
    for (int b = 0; b < geometry.blockCount; ++b) {
        const int32_t* ring = geometry.blockInfo[b].neighbours;
        const int across = ring[kSlotMinusX];  // its column 0 is our column 16
        const int below = ring[kSlotMinusZ];   // its row 0 is our row 16
        stitchEdgeWords(across < 0 ? nullptr : geometry.vertexAttributes[across], ring[kSlotMinusXMinusZ] >= 0,
                        below < 0 ? nullptr : geometry.vertexAttributes[below], recordOfBlock(file, geometry, b).cells);
    }
}

void stitchEdgeWords(const uint16_t* across, bool diagonal, const uint16_t* below, CellRecord cells[kCellsPerBlock])
{
    for (int j = 0; j < kCellsPerSide; ++j)
        cells[17 * j + 16].attributes = across ? across[17 * j] : kBorderAttributes;
    for (int i = 0; i < kCellsPerSide; ++i)
        cells[272 + i].attributes = below ? below[i] : kBorderAttributes;
    if (!across || !diagonal || !below)
        cells[288].attributes = kBorderAttributes;
}
