// Linked editing: a stroke on a square whose block record other squares name changes that
// record itself, and every square naming it shows the change; no record is split off. Each map
// square is a block of its own, with its own positions, normals, box, display lists and texture,
// while its cells live in the record it names: so what a frame does to the blocks under the
// brush is copied to the other blocks of their records, and their boxes and normals follow.
#pragma once

#include "landscape/Records.h"
#include "tools/EditResult.h"
#include "tools/FocusSet.h"

#include <cstdint>

struct BlockGeometry;
class EditRecorder;
class LandscapeFile;

// One linked frame. Made before the frame changes anything, it finds every block that names a
// record the frame may change and keeps the heights those records had; after the frame it
// carries the change to all of them.
class LinkedFrame {
public:
    // `focus`: the frame's focus set; `recordChanges`: per focus slot, the block whose record
    // (heights or attribute words) the frame may change, else -1.
    LinkedFrame(const BlockGeometry& geometry, const int focus[kFocusSlots], const int recordChanges[kFocusSlots]);

    // Tells the recorder about each block of `dataChanges` (per focus slot, -1 for none), then
    // about each other block naming a record that may change, once each.
    void announce(const int dataChanges[kFocusSlots], EditRecorder& recorder) const;

    // After a height frame changed the heights (and low-height bits) of focus blocks: each
    // changed record takes, at every vertex a focus block naming it moved, the height that
    // block gave it (the later focus slot where two did), and every block naming the record gets
    // those heights, its cells the low-height bits that go with them. The blocks that changed
    // this way join `result.changed` (focus blocks) or `result.linked` (the others).
    void shareHeights(BlockGeometry& geometry, LandscapeFile& file, EditResult& result);

    // After shareHeights and the refresh of the focus set's boxes and normals: refits the boxes
    // and refreshes the normals of the blocks in `result.linked`, and lists in
    // `result.seamBlocks` the blocks naming a changed record where an edge vertex that moved now
    // differs from the same vertex of the neighbour beside it.
    void finishHeights(BlockGeometry& geometry, EditResult& result) const;

    // After a paint frame: the blocks naming a record that a painted focus block names show the
    // paint too, and join `result.changed` or `result.linked`.
    void sharePaint(EditResult& result) const;

private:
    // A record the frame may change: the heights of its blocks before the frame, which of its
    // vertices moved and the heights they moved to.
    struct Group {
        int32_t record = 0;
        float merged[kCellsPerBlock];
        bool moved[kCellsPerBlock];
    };

    // The index of the group of `record`, or -1.
    int groupOf(int32_t record) const;
    // Marks `block` as changed with its record: its focus slot in result.changed, else result.linked.
    void markChanged(int block, EditResult& result) const;

    int focus_[kFocusSlots];
    int recordChanges_[kFocusSlots];
    int slotGroup_[kFocusSlots];                 // group of each recordChanges block, or -1
    float before_[kFocusSlots][kCellsPerBlock];  // heights of the recordChanges blocks
    Group groups_[kFocusSlots];
    int groupCount_ = 0;
    int members_[kMaxBlocks];  // every block naming a group's record, in block order
    int memberGroup_[kMaxBlocks];
    int memberCount_ = 0;
};

// The squares of one stroke where its linked change opened seams, each counted once however
// many frames opened it: what the status line warns about when the stroke ends.
class StrokeSeams {
public:
    void add(const EditResult& result);
    int count() const { return count_; }
    void clear();

private:
    bool seen_[kMaxBlocks] = {};
    int count_ = 0;
};
