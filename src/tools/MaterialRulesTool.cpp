#include "tools/MaterialRulesTool.h"

#include "landscape/Landscape.h"
#include "landscape/PaintRules.h"
#include "landscape/SampleHolders.h"
#include "tools/BlockEdit.h"
#include "tools/LinkedEdit.h"
#include "tools/TexturePaint.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <memory>

BrushWant rulesBrushWant(const BlockGeometry& geometry, const MaterialRules& rules, float radius,
                         const PickResult& pick)
{
    assert(pick.hitCount > 0);
    auto grid = std::make_shared<const HeightGrid>(focusHeightGrid(geometry, pick.hitBlocks[0]));
    auto matcher = std::make_shared<const RuleMatcher>(rules);
    return paintWant(radius, [grid, matcher, &geometry](int block, int vertex) {
        return matcher->materialAt(*grid, sampleColumn(geometry, block, vertex), sampleRow(geometry, block, vertex));
    });
}

void applyRulesBrush(Landscape& landscape, const MaterialRules& rules, float radius, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result)
{
    applyBrushEdit(landscape, pick, rulesBrushWant(landscape.geometry, rules, radius, pick), frame, recorder, result);
}

namespace {

// Linked editing over the landscape: `words` holds what each block's cells would get. Every
// changed cell goes to the block's record, later blocks over earlier ones.
void linkRuleWords(Landscape& landscape, const std::vector<std::vector<uint16_t>>& words, EditRecorder* recorder,
                   EditResult& result)
{
    const BlockGeometry& geometry = landscape.geometry;
    LandscapeFile& file = landscape.file;
    std::vector<int> changing;
    for (int b = 0; b < geometry.blockCount; ++b) {
        const CellRecord* cells = recordOfBlock(file, geometry, b).cells;
        for (int k = 0; k < kCellsPerBlock; ++k)
            if (cells[k].attributes != words[std::size_t(b)][std::size_t(k)]) {
                changing.push_back(b);
                break;
            }
    }
    const LinkedFrame linked(geometry, changing);
    if (recorder)
        linked.announce(changing, *recorder);

    // The words of each changing record before any of its squares wrote to it.
    std::map<int32_t, std::vector<uint16_t>> before;
    for (const int b : changing) {
        const auto [it, added] = before.try_emplace(geometry.blockInfo[b].recordNumber);
        if (added)
            for (const CellRecord& cell : recordOfBlock(file, geometry, b).cells)
                it->second.push_back(cell.attributes);
    }
    for (const int b : changing) {
        const std::vector<uint16_t>& was = before.at(geometry.blockInfo[b].recordNumber);
        CellRecord* cells = recordOfBlock(file, geometry, b).cells;
        for (int k = 0; k < kCellsPerBlock; ++k)
            if (words[std::size_t(b)][std::size_t(k)] != was[std::size_t(k)])
                cells[k].attributes = words[std::size_t(b)][std::size_t(k)];
    }
    result.areaChanged = changing;
    linked.sharePaint(result);
    addLinkedToArea(result);
    for (const int b : result.areaChanged) {
        const std::vector<uint16_t>& was = before.at(geometry.blockInfo[b].recordNumber);
        const CellRecord* cells = recordOfBlock(file, geometry, b).cells;
        for (int k = 0; k < kCellsPerBlock; ++k)
            result.cellsChanged += cells[k].attributes != was[std::size_t(k)] ? 1 : 0;
    }
}

// The rest of a result whose blocks and cells are in place: applied when anything changed, the
// first changed block with its focus set. Nothing was refused.
GroupRefusal finishAreaResult(const BlockGeometry& geometry, EditResult& result)
{
    result.applied = !result.areaChanged.empty();
    result.block = result.applied ? result.areaChanged.front() : -1;
    if (result.block >= 0)
        focusSet(geometry, result.block, result.focus);
    return GroupRefusal{};
}

}  // namespace

GroupRefusal applyRulesToLandscape(Landscape& landscape, const MaterialRules& rules, SharedSquares shared,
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
    if (shared == SharedSquares::Link) {
        linkRuleWords(landscape, words, recorder, result);
        return finishAreaResult(geometry, result);
    }
    GroupRefusal refusal = numberGroups(groups, file.blockRecordCount(), shared == SharedSquares::Split);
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
    return finishAreaResult(geometry, result);
}
