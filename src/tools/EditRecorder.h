// Told by the tools before they change a block, so an edit history can copy what the
// block held. A frame calls beforeBlockChange at most once per block, before the first
// change to any of its data (heights, attribute words, cells, normals, box), including the
// focus-set neighbours whose normals or boxes a height frame refreshes.
#pragma once

class EditRecorder {
public:
    virtual ~EditRecorder() = default;
    virtual void beforeBlockChange(int block) = 0;
    // Before a square is given a record of its own (its map entry, record number and the
    // file image's record count are about to change).
    virtual void beforeRecordSplit(int block) = 0;
};
