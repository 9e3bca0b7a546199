#pragma once

class EditRecorder {
public:
    virtual ~EditRecorder() = default;
    // Before the first change in a frame to any data of the block (heights, attribute
    // words, cells, normals, box), including focus-set neighbours whose normals/boxes change.
    virtual void beforeBlockChange(int block) = 0;
    // Before a square is given a record of its own (map entry, record number and record count change).
    virtual void beforeRecordSplit(int block) = 0;
};
