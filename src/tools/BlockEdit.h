// What every editing frame does before it changes blocks: squares that share their record
// with others get one of their own, and the edit recorder is told about each block.
#pragma once

#include "tools/EditResult.h"

#include <vector>

struct BlockGeometry;
struct Landscape;
struct PickResult;
class EditRecorder;

// Starts `result` afresh for a brush frame of `kind` at the chosen hit of `pick` (which must
// have one): its block, brush centre and the focus set of a brush that reaches points nearer
// than `reach` to the centre. Returns the block.
int beginBrushFrame(const BlockGeometry& geometry, const PickResult& pick, EditKind kind, float reach, bool apply,
                    EditResult& result);

// Blocks in `recordChanges` (whose record, heights or attribute words, the edit will change)
// that share their record get one of their own first; `dataChanges` lists the blocks whose
// data of any kind (record, box, normals) will change. False, with nothing changed and the
// refusal in `result`, when that would need more block records than a map can name. The
// recorder, when given, is told before each split and once before each changing block. Each
// block at most once in each list.
bool prepareBlockChanges(Landscape& landscape, const std::vector<int>& recordChanges,
                         const std::vector<int>& dataChanges, EditRecorder* recorder, EditResult& result);

// The blocks of `recordChanges` that must leave a shared record before their record changes:
// those whose record others name, except that where every block naming a record is in the
// list, the last of them keeps it.
std::vector<int> blocksToSplit(const BlockGeometry& geometry, const std::vector<int>& recordChanges);

// Gives each block of `toSplit` a record of its own, then tells the recorder about each block
// of `dataChanges`. False, with nothing changed and the refusal in `result`, when that would
// need more block records than a map can name. The recorder is told before each split.
bool splitAndRecordBlocks(Landscape& landscape, const std::vector<int>& toSplit, const std::vector<int>& dataChanges,
                          EditRecorder* recorder, EditResult& result);
