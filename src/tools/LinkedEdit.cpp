/*
 * Keeps blocks that share one block record in step during linked editing. A LinkedFrame is built
 * from the blocks a frame will change: it takes a snapshot of their heights, groups them by record
 * number, and lists every block in the geometry that names one of those records. After the brush
 * runs, shareHeights merges the moved heights per record, writes their low-height bits to the
 * record and copies them to every member. finishHeights then refits and renormalises the linked
 * blocks and flags members whose edges no longer meet their neighbours. The frame must be built
 * before heights change, and shareHeights must run before finishHeights.
 */
#include "tools/LinkedEdit.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Neighbours.h"
#include "landscape/Normals.h"
#include "tools/BlockRefresh.h"
#include "tools/BrushRings.h"
#include "tools/EditRecorder.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace {

// Comparing bit patterns makes any change at all count as a move; +0 and -0 differ, and identical
// NaNs match.
bool sameHeight(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The vertex pairs of a block's edge and the same vertices of the neighbour beside it: vertex
// (i, j) is i + 17 j, and i grows toward -x, j toward -z.
struct Side {
    int slot;
    int ownFirst, neighbourFirst, step;
};
// For kSlotMinusX, pair n compares our vertex 16 + 17 n with the neighbour's vertex 17 n.
constexpr Side kSides[] = {
    {kSlotMinusX, 16, 0, kCellsPerSide},                       // our column 16, its column 0
    {kSlotPlusX, 0, 16, kCellsPerSide},                        // our column 0, its column 16
    {kSlotMinusZ, 16 * kCellsPerSide, 0, 1},                   // our row 16, its row 0
    {kSlotPlusZ, 0, 16 * kCellsPerSide, 1},                    // our row 0, its row 16
};

}  // namespace

LinkedFrame::LinkedFrame(const BlockGeometry& geometry, std::span<const int> recordChanges)
{
    // listed_ marks the blocks passed in, so that markChanged reports only blocks reached through
    // the link. A block passed twice gets two Change entries.
    listed_.assign(std::size_t(geometry.blockCount), false);
    for (const int block : recordChanges) {
        changes_.push_back({block, -1});
        listed_[std::size_t(block)] = true;
    }
    collect(geometry);
}

void LinkedFrame::collect(const BlockGeometry& geometry)
{
    std::fill(std::begin(recordGroup_), std::end(recordGroup_), -1);
    // before_ holds kCellsPerBlock heights per change, in change order. It is read at
    // construction, so a frame built after the brush ran would see no moves.
    before_.resize(changes_.size() * kCellsPerBlock);
    for (std::size_t n = 0; n < changes_.size(); ++n) {
        Change& change = changes_[n];
        assert(change.block >= 0 && change.block < geometry.blockCount);
        const Vec3* positions = geometry.vertexPositions[change.block];
        for (int k = 0; k < kCellsPerBlock; ++k)
            before_[n * kCellsPerBlock + std::size_t(k)] = positions[k].y;
        const int32_t record = geometry.blockInfo[change.block].recordNumber;
        // Changed blocks naming the same record share one group, whose merged heights start from
        // the first such block.
        change.group = groupOf(record);
        if (change.group >= 0)
            continue;
        change.group = int(groups_.size());
        recordGroup_[record] = change.group;
        Group& group = groups_.emplace_back();
        group.record = record;
        for (int k = 0; k < kCellsPerBlock; ++k)
            group.merged[k] = positions[k].y;
        std::fill(group.moved, group.moved + kCellsPerBlock, false);
    }
    // Members are the changed blocks themselves as well as every other block naming a grouped
    // record, in block order.
    for (int b = 0; b < geometry.blockCount; ++b) {
        const int group = groupOf(geometry.blockInfo[b].recordNumber);
        if (group < 0)
            continue;
        members_.push_back(b);
        memberGroup_.push_back(group);
    }
}

int LinkedFrame::groupOf(int32_t record) const
{
    // Records outside 1..kMaxBlockRecords belong to no group.
    return record >= 1 && record <= kMaxBlockRecords ? recordGroup_[record] : -1;
}

void LinkedFrame::announce(std::span<const int> dataChanges, EditRecorder& recorder) const
{
    // told keeps a block that is both a data change and a member from being announced twice.
    std::vector<bool> told(kMaxBlocks, false);
    for (const int block : dataChanges) {
        if (!told[std::size_t(block)]) {
            told[std::size_t(block)] = true;
            recorder.beforeBlockChange(block);
        }
    }
    for (const int block : members_) {
        if (!told[std::size_t(block)]) {
            told[std::size_t(block)] = true;
            recorder.beforeBlockChange(block);
        }
    }
}

void LinkedFrame::markChanged(int block, EditResult& result) const
{
    // Blocks passed to the constructor are not appended to result.linked; only blocks reached
    // through the link are.
    if (!listed_[std::size_t(block)])
        result.linked[result.linkedCount++] = block;
}

void LinkedFrame::shareHeights(BlockGeometry& geometry, LandscapeFile& file, EditResult& result)
{
    // What the changed blocks did to each record, later ones over earlier ones, as the cells'
    // low-height bits were written.
    for (std::size_t n = 0; n < changes_.size(); ++n) {
        const Change& change = changes_[n];
        Group& group = groups_[std::size_t(change.group)];
        const float* before = &before_[n * kCellsPerBlock];
        // Only vertices that differ from the snapshot overwrite merged, and for the same vertex a
        // later change wins. If two blocks of one record move vertices 5 and 9, merged takes both.
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const float y = geometry.vertexPositions[change.block][k].y;
            if (!sameHeight(y, before[k])) {
                group.merged[k] = y;
                group.moved[k] = true;
            }
        }
    }
    std::vector<bool> anyMoved(groups_.size(), false);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        CellRecord* cells = file.blockRecords[group.record - 1].cells;
        for (int k = 0; k < kCellsPerBlock; ++k) {
            if (group.moved[k]) {
                // The low-height bits are rewritten only for moved cells.
                cells[k].attributes = lowHeightAttributes(cells[k].attributes, group.merged[k]);
                anyMoved[g] = true;
            }
        }
    }
    for (std::size_t m = 0; m < members_.size(); ++m) {
        const std::size_t g = std::size_t(memberGroup_[m]);
        // Members of a group with no moved cell are left untouched and unreported.
        if (!anyMoved[g])
            continue;
        const Group& group = groups_[g];
        const int block = members_[m];
        for (int k = 0; k < kCellsPerBlock; ++k)
            if (group.moved[k])
                geometry.vertexPositions[block][k].y = group.merged[k];
        // The changed blocks are members too; markChanged filters them out.
        markChanged(block, result);
    }
}

void LinkedFrame::finishHeights(BlockGeometry& geometry, EditResult& result) const
{
    // Each block's box on its own: the bottom that runs on across a focus set would join
    // blocks that lie apart.
    const std::span<const int> linked(result.linked, std::size_t(result.linkedCount));
    refitBoxesOfBlocks(geometry, linked);
    recomputeBlockNormals(geometry, linked);

    result.seamCount = 0;
    for (std::size_t m = 0; m < members_.size(); ++m) {
        const int block = members_[m];
        const Group& group = groups_[std::size_t(memberGroup_[m])];
        bool opened = false;
        for (const Side& side : kSides) {
            const int neighbour = geometry.blockInfo[block].neighbours[side.slot];
            // A side with no neighbour is skipped. Only a moved vertex of ours that differs from
            // the matching neighbour vertex opens a seam, and the first such vertex ends the scan
            // for this block.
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
    std::vector<bool> painted(groups_.size(), false);
    // Every group stems from a change, so every member that was not passed in gets reported.
    for (const Change& change : changes_)
        painted[std::size_t(change.group)] = true;
    for (std::size_t m = 0; m < members_.size(); ++m)
        if (painted[std::size_t(memberGroup_[m])])
            markChanged(members_[m], result);
}

void addLinkedToArea(EditResult& result)
{
    std::vector<int>& area = result.areaChanged;
    area.insert(area.end(), result.linked, result.linked + result.linkedCount);
    // Sorting and removing repeats keep the area free of duplicates after the append.
    std::sort(area.begin(), area.end());
    area.erase(std::unique(area.begin(), area.end()), area.end());
}

void StrokeSeams::add(const EditResult& result)
{
    for (int n = 0; n < result.seamCount; ++n) {
        const int block = result.seamBlocks[n];
        // seen_ counts each block once per stroke, until clear is called.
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

int recordsAStrokeMayAdd(const BlockGeometry& geometry, const uint8_t* blockMap, const BrushFootprint& footprint)
{
    bool reached[kMaxBlocks] = {};
    int reachedOfRecord[kMaxBlockRecords + 1] = {};
    for (int n = 0; n < footprint.count; ++n) {
        const int block = footprint.blocks[n];
        if (block < 0 || block >= geometry.blockCount || reached[block])
            continue;
        // reached makes each block count once for its record, however many footprint entries it
        // has.
        reached[block] = true;
        const int record = geometry.blockInfo[block].recordNumber;
        if (record >= 1 && record <= kMaxBlockRecords)
            ++reachedOfRecord[record];
    }
    int namedBy[kMaxBlockRecords + 1] = {};
    for (int s = 0; s < kMaxBlocks; ++s)
        ++namedBy[blockMap[s]];
    int added = 0;
    for (int record = 1; record <= kMaxBlockRecords; ++record) {
        const int reachedSquares = reachedOfRecord[record];
        if (reachedSquares > 0 && namedBy[record] > 1)
            added += reachedSquares < namedBy[record] ? reachedSquares : reachedSquares - 1;
    }
    return added;
}
