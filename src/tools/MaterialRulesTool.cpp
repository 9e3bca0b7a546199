#include "tools/MaterialRulesTool.h"

#include "landscape/Landscape.h"
#include "landscape/PaintRules.h"
#include "landscape/SampleHolders.h"
#include "tools/BlockEdit.h"
#include "tools/TexturePaint.h"

#include <algorithm>
#include <cassert>

void applyRulesBrush(Landscape& landscape, const MaterialRules& rules, float radius, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    assert(pick.hitCount > 0);
    const BlockGeometry& geometry = landscape.geometry;
    const HeightGrid grid = focusHeightGrid(geometry, pick.hitBlocks[0]);
    const RuleMatcher matcher(rules);
    applyPaintBrush(
        landscape, radius,
        [&](int block, int vertex) {
            return matcher.materialAt(grid, sampleColumn(geometry, block, vertex), sampleRow(geometry, block, vertex));
        },
        pick, frame, recorder, result);
}

GroupRefusal applyRulesToLandscape(Landscape& landscape, const MaterialRules& rules, bool split,
                                   EditRecorder* recorder, EditResult& result)
{
    BlockGeometry& geometry = landscape.geometry;
    LandscapeFile& file = landscape.file;
    result.clear();
    result.kind = EditKind::Cells;

    // The words every block's cells would get, grouped by record as a whole-file rewrite does.
    const std::vector<int8_t> materials = RuleMatcher(rules).materialsOf(heightGridOfGeometry(geometry));
    const SquareBlocks squares(geometry);
    std::vector<std::vector<uint16_t>> words(std::size_t(geometry.blockCount));
    RecordGroups groups = groupSquares(file, [&](int a, int c, std::vector<uint16_t>& values) {
        const int block = squares.at(a, c);
        assert(block >= 0);
        ruleWordsOfSquare(materials, a, c, recordOfBlock(file, geometry, block).cells, values.data());
        words[std::size_t(block)] = values;
    });
    GroupRefusal refusal = numberGroups(groups, file.blockRecordCount(), split);
    if (refusal.reason == GroupRefusal::Reason::Differ)
        return refusal;

    // Here a record's largest group keeps it and each square of the others gets a record of
    // its own (undo gives them back one by one).
    std::vector<int> toSplit;
    for (const auto& [record, ofRecord] : groups) {
        const auto largest = std::max_element(ofRecord.begin(), ofRecord.end(), [](const SquareGroup& l, const SquareGroup& r) {
            return l.squares.size() < r.squares.size();
        });
        for (auto group = ofRecord.begin(); group != ofRecord.end(); ++group)
            for (const auto& [a, c] : group->squares)
                if (group != largest)
                    toSplit.push_back(squares.at(a, c));
    }
    std::vector<int> changing;
    int cellsChanging = 0;
    for (int b = 0; b < geometry.blockCount; ++b) {
        const CellRecord* cells = recordOfBlock(file, geometry, b).cells;
        int differing = 0;
        for (int k = 0; k < kCellsPerBlock; ++k)
            differing += cells[k].attributes != words[std::size_t(b)][std::size_t(k)] ? 1 : 0;
        if (differing > 0)
            changing.push_back(b);
        cellsChanging += differing;
    }
    if (!splitAndRecordBlocks(landscape, toSplit, changing, recorder, result)) {
        refusal.reason = GroupRefusal::Reason::TooManyRecords;
        refusal.recordsNeeded = file.blockRecordCount() + int(toSplit.size());
        return refusal;
    }
    refusal = GroupRefusal{};

    for (const int b : changing) {
        CellRecord* cells = recordOfBlock(file, geometry, b).cells;
        for (int k = 0; k < kCellsPerBlock; ++k)
            cells[k].attributes = words[std::size_t(b)][std::size_t(k)];
    }
    result.cellsChanged = cellsChanging;
    result.areaChanged = changing;
    result.applied = !changing.empty();
    result.block = changing.empty() ? -1 : changing.front();
    if (result.block >= 0)
        focusSet(geometry, result.block, result.focus);
    return refusal;
}
