/*
 * Erodes the heights of the whole landscape and writes them back as one history entry, and builds
 * the budget question asked when that write was refused records. erodeWholeLandscape erodes the
 * heightmap of the current geometry and hands it to applyErosionPass. That pass turns the eroded
 * map into height writes for a region and applies them inside a stroke. On refusal it either
 * leaves a RefusedEdit for the budget box or, on a second try, shows why nothing changed.
 * erosionBudgetQuestion may offer the squares in view as a smaller region.
 */
#include "app/ErosionCommands.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/ProgramName.h"
#include "app/Strokes.h"
#include "landscape/Compaction.h"
#include "landscape/Normals.h"
#include "tools/MapHeights.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The writes that give the squares of `region` (inside its outline) the eroded heights.
std::vector<HeightWrite> erosionWrites(const BlockGeometry& geometry, const std::vector<uint16_t>& eroded,
                                       const SquareRegion& region)
{
    // For the whole map the eroded heights are written as they are.
    if (region.wholeMap())
        return mapHeightWrites(geometry, eroded);
    std::vector<uint16_t> heights = eroded;
    // A copy is made, and outside the region it takes back the current heights, so the writes can
    // change only the region's squares.
    keepHeightsOutsideRegion(heightmapOfGeometry(geometry), region, heights);
    return mapHeightWrites(geometry, heights, region);
}

}  // namespace

void erodeWholeLandscape(EditorState& state, LoopHost& host, const MapErosionSettings& settings)
{
    endStroke(state);
    // With no blocks there is nothing to erode.
    if (state.landscape.geometry.blockCount == 0)
        return;
    MapErosionSummary summary;
    const std::vector<uint16_t> eroded = erodeHeightmap(heightmapOfGeometry(state.landscape.geometry), settings, summary);
    // A default SquareRegion and again = false: this is the first try, over the region
    // erosionWrites tests with wholeMap().
    applyErosionPass(state, host, eroded, SquareRegion{}, state.tools.linkedEditing, false);
}

void applyErosionPass(EditorState& state, LoopHost& host, const std::vector<uint16_t>& eroded,
                      const SquareRegion& region, bool linked, bool again)
{
    endStroke(state);
    Landscape& landscape = state.landscape;
    const std::vector<HeightWrite> writes = erosionWrites(landscape.geometry, eroded, region);
    // The stroke is begun before the writes, so every change goes into one entry named for
    // erosion; the endStroke below closes it.
    state.history.beginStroke(landscape.file, landscape.geometry, "Erode the landscape");
    EditResult& result = state.lastEdit;
    result.clear();
    result.kind = EditKind::Heights;
    const bool made = applyHeightWrites(landscape, writes, linked, &state.history, result);
    if (!made) {
        // On a second try the box has already been asked once, so the refusal is shown instead of
        // leaving another RefusedEdit.
        if (again)
            host.showMessage(kProgramName,
                             wholeMapRecordsNeeded(state, result.refusedNeeds) + "; the landscape was not eroded");
        else
            state.refusedEdit = RefusedEdit{result.refusedSharing, result.refusedNeeds, std::nullopt, std::nullopt,
                                            RefusedErosionPass{eroded, region}};
    }
    // The seams a linked pass opened are said when the stroke ends.
    state.stroke.seams.add(result);
    state.renderCache.followEdit(landscape, state.tools.material, result);
    if (made && result.applied) {
        // The edit path refreshes each changed block's normals from its own faces, which leaves
        // the light broken along every seam of a pass over the whole map: the normals are made
        // again across the seams, as M makes them, and every list follows when the stroke ends.
        computeNormals(landscape.geometry);
        std::fill(std::begin(state.renderCache.terrainStale),
                  std::begin(state.renderCache.terrainStale) + landscape.geometry.blockCount, true);
    }
    endStroke(state);
    if (!made)
        return;
    // For example one height changed in one block posts "Erosion: 1 height changed in 1 block".
    const int blocks = int(result.areaChanged.size());
    const int heights = result.cellsChanged;
    state.readouts.post(heights == 0 ? std::string("Erosion: no height changed")
                                     : "Erosion: " + std::to_string(heights) + (heights == 1 ? " height" : " heights") +
                                           " changed in " + std::to_string(blocks) +
                                           (blocks == 1 ? " block" : " blocks"));
}

BudgetQuestion erosionBudgetQuestion(EditorState& state, const std::vector<uint16_t>& eroded, int needs,
                                     std::optional<SquareRegion>& inView)
{
    // The squares in view are set first and cleared below if they cannot take the erosion, so the
    // caller sees in `inView` whether there is an offer.
    inView = squaresInView(state);
    std::string offer;
    if (inView) {
        const std::vector<HeightWrite> writes = erosionWrites(state.landscape.geometry, eroded, *inView);
        const int adds = recordsForHeightWrites(state.landscape, writes);
        // The offer is made only when the view's writes change something and their added records
        // fit those still free below kMaxBlockRecords.
        if (!writes.empty() && adds <= kMaxBlockRecords - state.landscape.file.blockRecordCount())
            offer = inViewOffer("takes the erosion", *inView, adds);
        else
            inView.reset();
    }
    // The question always states the whole-map refusal and what compaction would free, with the
    // in-view offer only when one was found.
    return budgetQuestion(wholeMapRefusal(state, needs), planLandscapeCompaction(state.landscape).freed(), offer);
}
