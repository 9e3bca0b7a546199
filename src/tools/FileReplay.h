// Another version of the open landscape's file (a recovery copy) replayed over it as an edit:
// the records' cells and the squares that got records of their own, told to an edit recorder
// block by block, so that the history can undo the whole difference in one step.
#pragma once

#include <vector>

class EditHistory;
class EditRecorder;
class LandscapeFile;
struct Landscape;

// True when `target` differs from the open landscape's file image only as edits make it
// differ: in the cells of block records (heights, materials, low-height bits, never the
// diagonals), and in squares that left a shared record for one of their own, appended after
// the image's records in the order the squares name them. Everything else (the other map
// squares, materials, texture records, trailing maps) must be the same.
bool replayableOver(const LandscapeFile& open, const LandscapeFile& target);

// Makes the open landscape's file image and geometry those of `target` (which replayableOver
// accepted): the splits first, then the changed records' cells, with their blocks' heights,
// attributes, boxes and normals. The recorder is told before each split and before each block
// changes. Returns the blocks whose data changed, each once.
std::vector<int> replayFile(Landscape& landscape, const LandscapeFile& target, EditRecorder& recorder);

// True when `target` differs from the open landscape's file image in its block map entries,
// block records and their count, but the same squares hold ground, none with its diagonal
// turned, and everything else is the same: edits, a compaction (which merges and renumbers
// records) and more edits after it.
bool relaidOver(const LandscapeFile& open, const LandscapeFile& target);

// Makes the open landscape's file image `target`'s (which relaidOver accepted), every block on
// the record `target`'s map names, with the heights, attributes, boxes and normals of the blocks
// whose cells changed. The history keeps the whole image first (beforeImageChange) and is told
// before each block changes. Returns the blocks whose cells changed.
std::vector<int> replayFileImage(Landscape& landscape, const LandscapeFile& target, EditHistory& history);
