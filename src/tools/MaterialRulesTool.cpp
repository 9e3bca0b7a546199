/*
 * Runs material rules either as a brush or over a region of squares. The brush builds a height
 * grid focused on the first hit block and a rule matcher, and both are shared into the paint-want
 * closure, which gives a material for each vertex. The region path matches the whole map's grid
 * once. It then turns each region square's materials into attribute words against its record's
 * cells, keeps only the words that change, and hands them to applyCellWrites.
 */
#include "tools/MaterialRulesTool.h"

#include "landscape/Landscape.h"
#include "landscape/PaintRules.h"
#include "tools/TexturePaint.h"

#include <cassert>
#include <memory>

BrushWant rulesBrushWant(const BlockGeometry& geometry, const MaterialRules& rules, float radius,
                         const PickResult& pick)
{
    assert(pick.hitCount > 0);
    // Shared pointers let the brush path copy the closure while the grid and matcher live on. The
    // closure holds `geometry` by reference, so the geometry must outlive the want.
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

std::vector<CellWrite> rulesCellWrites(const Landscape& landscape, const MaterialRules& rules,
                                       const SquareRegion& region)
{
    const BlockGeometry& geometry = landscape.geometry;
    // The materials are matched once for the whole map, so every square reads the same result
    // whatever its place in the loop.
    const std::vector<int8_t> materials = RuleMatcher(rules).materialsOf(heightGridOfGeometry(geometry));
    std::vector<CellWrite> writes;
    uint16_t words[kCellsPerBlock];
    for (int b = 0; b < geometry.blockCount; ++b) {
        const BlockInfo& info = geometry.blockInfo[b];
        if (!region.contains(info.mapColumn, info.mapRow))
            continue;
        // Record numbers start at 1. Squares that name the same record read the same cells, so
        // several squares may emit writes for one record.
        const CellRecord* cells = landscape.file.blockRecords[info.recordNumber - 1].cells;
        ruleWordsOfSquare(materials, info.mapColumn, info.mapRow, cells, words);
        // A square whose rules change no word adds no write.
        for (int k = 0; k < kCellsPerBlock; ++k)
            if (words[k] != cells[k].attributes)
                writes.push_back({b, k, words[k]});
    }
    return writes;
}

GroupRefusal applyRulesToLandscape(Landscape& landscape, const MaterialRules& rules, SharedSquares shared,
                                   EditRecorder* recorder, EditResult& result, const SquareRegion& region)
{
    return applyCellWrites(landscape, rulesCellWrites(landscape, rules, region), shared, recorder, result);
}
