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
#include <span>
#include <vector>

struct BlockGeometry;
class EditRecorder;
class LandscapeFile;

// One linked frame. Made before the frame changes anything, it finds every block that names a
// record the frame may change and keeps the heights those records had; after the frame it
// carries the change to all of them.
//
// An edit (a brush frame and its images, a ramp, material rules over the landscape) names the
// blocks it changes itself; those are its own business (it refreshes them), the frame adds the
// others. Where two blocks of one record change the same vertex or cell differently, the record
// takes what the later block of the list did, and so does every block naming it.
class LinkedFrame {
public:
    // `recordChanges` lists the blocks whose record the edit changes, each once, in the order
    // their changes count (the later one wins).
    LinkedFrame(const BlockGeometry& geometry, std::span<const int> recordChanges);

    // Tells the recorder about each block of `dataChanges`, then about each other block naming
    // a record that may change, once each.
    void announce(std::span<const int> dataChanges, EditRecorder& recorder) const;

    // After a height frame changed the heights (and low-height bits) of its blocks: each
    // changed record takes, at every vertex one of them moved, the height that block gave it
    // (the later one where two did), and every block naming the record gets those heights, its
    // cells the low-height bits that go with them. The blocks that changed this way join
    // `result.linked`, except the blocks of the edit's own list.
    void shareHeights(BlockGeometry& geometry, LandscapeFile& file, EditResult& result);

    // After shareHeights and the refresh of the boxes and normals of the blocks the frame
    // changed itself: refits the boxes and refreshes the normals of the blocks in
    // `result.linked`, and lists in `result.seamBlocks` the blocks naming a changed record where
    // an edge vertex that moved now differs from the same vertex of the neighbour beside it.
    void finishHeights(BlockGeometry& geometry, EditResult& result) const;

    // After a paint frame (or an area edit that wrote attribute words to the records): the
    // blocks naming a record that a changed block names show the change too, and join
    // `result.linked` as shareHeights says.
    void sharePaint(EditResult& result) const;

private:
    // A record the frame may change: which of its vertices moved and the heights they moved to.
    struct Group {
        int32_t record = 0;
        float merged[kCellsPerBlock];
        bool moved[kCellsPerBlock];
    };
    // A block whose record the frame may change.
    struct Change {
        int block = -1;
        int group = -1;
    };

    // Finds the groups and their blocks once changes_ is filled.
    void collect(const BlockGeometry& geometry);
    // The index of the group of `record`, or -1.
    int groupOf(int32_t record) const;
    // Marks `block` as changed with its record: result.linked unless the edit's own list
    // holds it.
    void markChanged(int block, EditResult& result) const;

    std::vector<Change> changes_;
    std::vector<float> before_;       // kCellsPerBlock heights of each change's block
    std::vector<Group> groups_;
    int recordGroup_[kMaxBlockRecords + 1];  // by record number, -1 for none
    std::vector<bool> listed_;        // by block: an area edit's own list holds it
    std::vector<int> members_;        // every block naming a group's record, in block order
    std::vector<int> memberGroup_;
};

// The block records a stroke over `footprint` may add without linked editing: each square it
// reaches whose record other squares name too gets one of its own, except that where it reaches
// every square of a record one of them keeps it. At most that: a square whose bytes the stroke
// leaves as they are keeps sharing. `blockMap` is the file's 32 x 32 map.
int recordsAStrokeMayAdd(const BlockGeometry& geometry, const uint8_t* blockMap, const BrushFootprint& footprint);

// Area edits: the blocks of `result.linked` join `result.areaChanged`, which stays ascending.
void addLinkedToArea(EditResult& result);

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
