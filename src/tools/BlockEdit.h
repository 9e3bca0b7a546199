// What every editing frame does before it changes blocks: squares that share their record
// with others get one of their own, and the edit recorder is told about each block.
#pragma once

#include "tools/EditResult.h"

struct Landscape;
class EditRecorder;

// `recordChanges` holds, per focus slot, the block whose record (heights or attribute words)
// the frame will change, else -1; `dataChanges` the blocks whose data of any kind (record,
// box, normals) will change. Blocks in `recordChanges` that share their record get one of
// their own first. False, with nothing changed and the refusal in `result`, when that would
// need more block records than a map can name. The recorder, when given, is told before
// each split and once before each changing block.
bool prepareBlockChanges(Landscape& landscape, const int recordChanges[kFocusSlots],
                         const int dataChanges[kFocusSlots], EditRecorder* recorder, EditResult& result);
