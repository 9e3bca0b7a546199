#include "tools/LinkedEdit.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Neighbours.h"
#include "tools/BlockRefresh.h"
#include "tools/BrushRings.h"
#include "tools/EditRecorder.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace {

bool sameHeight(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The vertex pairs of a block's edge and the same vertices of the neighbour beside it: vertex
// (i, j) is i + 17 j, and i grows toward -x, j toward -z.
struct Side {
    int slot;
    int ownFirst, neighbourFirst, step;
};
constexpr Side kSides[] = {
    {kSlotMinusX, 16, 0, kCellsPerSide},                       // our column 16, its column 0
    {kSlotPlusX, 0, 16, kCellsPerSide},                        // our column 0, its column 16
    {kSlotMinusZ, 16 * kCellsPerSide, 0, 1},                   // our row 16, its row 0
    {kSlotPlusZ, 0, 16 * kCellsPerSide, 1},                    // our row 0, its row 16
};

}  // namespace

LinkedFrame::LinkedFrame(const BlockGeometry& geometry, const int focus[kFocusSlots],
                         const int recordChanges[kFocusSlots])
{
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        focus_[slot] = focus[slot];
        recordChanges_[slot] = recordChanges[slot];
        slotGroup_[slot] = -1;
        const int block = recordChanges[slot];
        if (block < 0)
            continue;
        assert(block < geometry.blockCount);
        for (int k = 0; k < kCellsPerBlock; ++k)
            before_[slot][k] = geometry.vertexPositions[block][k].y;
        const int32_t record = geometry.blockInfo[block].recordNumber;
        slotGroup_[slot] = groupOf(record);
        if (slotGroup_[slot] >= 0)
            continue;
        slotGroup_[slot] = groupCount_;
        Group& group = groups_[groupCount_++];
        group.record = record;
        std::copy(before_[slot], before_[slot] + kCellsPerBlock, group.merged);
        std::fill(group.moved, group.moved + kCellsPerBlock, false);
    }
    for (int b = 0; b < geometry.blockCount; ++b) {
        const int group = groupOf(geometry.blockInfo[b].recordNumber);
        if (group < 0)
            continue;
        members_[memberCount_] = b;
        memberGroup_[memberCount_++] = group;
    }
}

int LinkedFrame::groupOf(int32_t record) const
{
    for (int g = 0; g < groupCount_; ++g)
        if (groups_[g].record == record)
            return g;
    return -1;
}

void LinkedFrame::announce(const int dataChanges[kFocusSlots], EditRecorder& recorder) const
{
    bool told[kMaxBlocks] = {};
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        const int block = dataChanges[slot];
        if (block >= 0 && !told[block]) {
            told[block] = true;
            recorder.beforeBlockChange(block);
        }
    }
    for (int m = 0; m < memberCount_; ++m) {
        if (!told[members_[m]]) {
            told[members_[m]] = true;
            recorder.beforeBlockChange(members_[m]);
        }
    }
}

void LinkedFrame::markChanged(int block, EditResult& result) const
{
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        if (focus_[slot] == block) {
            result.changed[slot] = block;
            return;
        }
    }
    result.linked[result.linkedCount++] = block;
}

void LinkedFrame::shareHeights(BlockGeometry& geometry, LandscapeFile& file, EditResult& result)
{
    // What the focus blocks did to each record, later slots over earlier ones, as the cells'
    // low-height bits were written.
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        const int block = recordChanges_[slot];
        if (block < 0 || result.changed[slot] != block)
            continue;
        Group& group = groups_[slotGroup_[slot]];
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const float y = geometry.vertexPositions[block][k].y;
            if (!sameHeight(y, before_[slot][k])) {
                group.merged[k] = y;
                group.moved[k] = true;
            }
        }
    }
    bool anyMoved[kFocusSlots] = {};
    for (int g = 0; g < groupCount_; ++g) {
        const Group& group = groups_[g];
        CellRecord* cells = file.blockRecords[group.record - 1].cells;
        for (int k = 0; k < kCellsPerBlock; ++k) {
            if (group.moved[k]) {
                cells[k].attributes = lowHeightAttributes(cells[k].attributes, group.merged[k]);
                anyMoved[g] = true;
            }
        }
    }
    for (int m = 0; m < memberCount_; ++m) {
        const Group& group = groups_[memberGroup_[m]];
        if (!anyMoved[memberGroup_[m]])
            continue;
        const int block = members_[m];
        for (int k = 0; k < kCellsPerBlock; ++k)
            if (group.moved[k])
                geometry.vertexPositions[block][k].y = group.merged[k];
        markChanged(block, result);
    }
}

void LinkedFrame::finishHeights(BlockGeometry& geometry, EditResult& result) const
{
    // Each block's box on its own: the bottom that runs on across a focus set would join
    // blocks that lie apart.
    const std::span<const int> linked(result.linked, std::size_t(result.linkedCount));
    refitBoxesOfBlocks(geometry, linked);
    refreshNormalsOfBlocks(geometry, linked);

    result.seamCount = 0;
    for (int m = 0; m < memberCount_; ++m) {
        const int block = members_[m];
        const Group& group = groups_[memberGroup_[m]];
        bool opened = false;
        for (const Side& side : kSides) {
            const int neighbour = geometry.blockInfo[block].neighbours[side.slot];
            for (int n = 0; neighbour >= 0 && n < kCellsPerSide && !opened; ++n) {
                const int own = side.ownFirst + n * side.step;
                const int theirs = side.neighbourFirst + n * side.step;
                opened = group.moved[own] && !sameHeight(geometry.vertexPositions[block][own].y,
                                                         geometry.vertexPositions[neighbour][theirs].y);
            }
        }
        if (opened)
            result.seamBlocks[result.seamCount++] = block;
    }
}

void LinkedFrame::sharePaint(EditResult& result) const
{
    bool painted[kFocusSlots] = {};  // by group
    for (int slot = 0; slot < kFocusSlots; ++slot)
        if (recordChanges_[slot] >= 0 && result.changed[slot] == recordChanges_[slot])
            painted[slotGroup_[slot]] = true;
    for (int m = 0; m < memberCount_; ++m)
        if (painted[memberGroup_[m]])
            markChanged(members_[m], result);
}

void StrokeSeams::add(const EditResult& result)
{
    for (int n = 0; n < result.seamCount; ++n) {
        const int block = result.seamBlocks[n];
        if (!seen_[block]) {
            seen_[block] = true;
            ++count_;
        }
    }
}

void StrokeSeams::clear()
{
    std::fill(std::begin(seen_), std::end(seen_), false);
    count_ = 0;
}
