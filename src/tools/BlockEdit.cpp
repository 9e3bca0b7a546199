#include "tools/BlockEdit.h"

#include "landscape/Landscape.h"
#include "landscape/RecordSplit.h"
#include "tools/BrushRings.h"
#include "tools/EditRecorder.h"

#include <algorithm>
#include <cassert>

int beginBrushFrame(const BlockGeometry& geometry, const PickResult& pick, EditKind kind, float reach, bool apply,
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
    focusSet(geometry, block, result.centre, reach, result.focus);
    return block;
}

bool prepareBlockChanges(Landscape& landscape, const std::vector<int>& recordChanges,
                         const std::vector<int>& dataChanges, EditRecorder* recorder, EditResult& result)
{
    return splitAndRecordBlocks(landscape, blocksToSplit(landscape.geometry, recordChanges), dataChanges, recorder,
                                result);
}

std::vector<int> blocksToSplit(const BlockGeometry& geometry, const std::vector<int>& recordChanges)
{
    std::vector<int> toSplit;
    for (std::size_t n = 0; n < recordChanges.size(); ++n) {
        const int block = recordChanges[n];
        const int sharing = blocksSharingRecord(geometry, block);
        if (sharing == 0)
            continue;
        // The last changing block of a record every one of whose blocks changes keeps it.
        const int32_t record = geometry.blockInfo[block].recordNumber;
        int changing = 0;
        bool later = false;
        for (std::size_t m = 0; m < recordChanges.size(); ++m) {
            if (geometry.blockInfo[recordChanges[m]].recordNumber != record)
                continue;
            ++changing;
            later = later || m > n;
        }
        if (changing < sharing + 1 || later)
            toSplit.push_back(block);
    }
    return toSplit;
}

bool splitAndRecordBlocks(Landscape& landscape, const std::vector<int>& toSplit, const std::vector<int>& dataChanges,
                          EditRecorder* recorder, EditResult& result)
{
    // Every split is checked before the first one, so a refused edit leaves the image exactly
    // as it was.
    // A file may hold more records than a map can name already: it has no room, but an edit
    // that adds none still goes on.
    const int room = std::max(kMaxBlockRecords - landscape.file.blockRecordCount(), 0);
    if (int(toSplit.size()) > room) {
        const int block = toSplit[std::size_t(room)];
        result.refused = true;
        result.refusedBlock = block;
        result.refusedSharing = blocksSharingRecord(landscape.geometry, block);
        result.refusedNeeds = int(toSplit.size());
        return false;
    }
    for (const int block : toSplit) {
        if (recorder)
            recorder->beforeRecordSplit(block);
        giveBlockOwnRecord(landscape.file, landscape.geometry, block);
        ++result.recordsSplit;
    }
    if (recorder)
        for (const int block : dataChanges)
            recorder->beforeBlockChange(block);
    return true;
}
