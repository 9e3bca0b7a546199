#include "tools/BlockEdit.h"

#include "landscape/Landscape.h"
#include "landscape/RecordSplit.h"
#include "tools/BrushRings.h"
#include "tools/EditRecorder.h"

#include <cassert>

int beginBrushFrame(const BlockGeometry& geometry, const PickResult& pick, EditKind kind, bool apply,
                    EditResult& result)
{
    assert(pick.hitCount > 0);
    const int block = pick.hitBlocks[0];
    assert(block >= 0 && block < geometry.blockCount);
    result.clear();
    result.kind = kind;
    result.block = block;
    result.centre = brushCentre(geometry, pick);
    result.applied = apply;
    focusSet(geometry, block, result.focus);
    return block;
}

bool prepareBlockChanges(Landscape& landscape, const int recordChanges[kFocusSlots],
                         const int dataChanges[kFocusSlots], EditRecorder* recorder, EditResult& result)
{
    // All splits the frame needs are checked before the first one, so a refused frame leaves
    // the image exactly as it was.
    int needed = 0;
    int sharing[kFocusSlots] = {};
    for (int slot = 0; slot < kFocusSlots; ++slot) {
        if (recordChanges[slot] < 0)
            continue;
        sharing[slot] = blocksSharingRecord(landscape.geometry, recordChanges[slot]);
        if (sharing[slot] > 0) {
            ++needed;
            if (landscape.file.blockRecordCount() + needed > kMaxBlockRecords && !result.refused) {
                result.refused = true;
                result.refusedBlock = recordChanges[slot];
                result.refusedSharing = sharing[slot];
            }
        }
    }
    if (result.refused)
        return false;

    for (int slot = 0; slot < kFocusSlots; ++slot) {
        if (sharing[slot] == 0)
            continue;
        if (recorder)
            recorder->beforeRecordSplit(recordChanges[slot]);
        giveBlockOwnRecord(landscape.file, landscape.geometry, recordChanges[slot]);
        ++result.recordsSplit;
    }
    if (recorder) {
        for (int slot = 0; slot < kFocusSlots; ++slot)
            if (dataChanges[slot] >= 0)
                recorder->beforeBlockChange(dataChanges[slot]);
    }
    return true;
}
