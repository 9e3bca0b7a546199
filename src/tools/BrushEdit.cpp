#include "tools/BrushEdit.h"

#include "landscape/CellHeights.h"
#include "landscape/Landscape.h"
#include "landscape/Normals.h"
#include "tools/BlockEdit.h"
#include "tools/BlockRefresh.h"
#include "tools/BrushRings.h"
#include "tools/EditRecorder.h"
#include "tools/LinkedEdit.h"
#include "tools/FocusGround.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace {

bool sameHeight(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// One place of the frame: the brush itself or a mirror image.
struct Place {
    PickResult pick;
    BrushWant want;
    BrushRings rings;
    EditResult* result;
    std::vector<bool> focused;  // by block index: whether the block is in the place's focus set
    std::shared_ptr<const HeightGrid> maskGround;  // the ground the mask judges, when there is one
};

// The ground a place's mask judges: the squares its focus set covers (one block's ring, or as
// many blocks as a wide brush reaches) with the margin a slope is judged over.
HeightGrid maskGroundOf(const BlockGeometry& geometry, const EditResult& result)
{
    int left = kMapSide, top = kMapSide, right = -1, bottom = -1;
    for (const int block : result.focus)
        if (block >= 0) {
            const BlockInfo& info = geometry.blockInfo[block];
            left = std::min(left, info.mapColumn);
            top = std::min(top, info.mapRow);
            right = std::max(right, info.mapColumn);
            bottom = std::max(bottom, info.mapRow);
        }
    if (right < 0)
        return focusHeightGrid(geometry, result.block);
    return heightGridOfGeometry(geometry, kSquaresPerSide * left - kSlopeReach, kSquaresPerSide * top - kSlopeReach,
                                kSquaresPerSide * (right - left + 1) + 1 + 2 * kSlopeReach,
                                kSquaresPerSide * (bottom - top + 1) + 1 + 2 * kSlopeReach);
}

// A vertex a place changes, with what its tool wants of it.
struct Change {
    int block;
    int vertex;
    float height;  // the wanted height (the present one when heights stay)
    int material;  // the wanted material, -1 to keep it
};

// The ring of `place` that reaches `position`, or -1.
int ringAt(const Place& place, const Vec3& position)
{
    const Vec3 d = subtract(place.result->centre, position);
    const float distance = std::sqrt(dot(d, d));
    if (place.want.rings)
        return brushRing(place.rings, distance);
    return distance < place.want.radius ? 0 : -1;
}

// Squared distance across the map (x and z) between a place's centre and a vertex: exact, as
// both lie on the grid.
float mapDistanceSquared(const Place& place, const Vec3& position)
{
    const float dx = place.result->centre.x - position.x;
    const float dz = place.result->centre.z - position.z;
    return dx * dx + dz * dz;
}

// Whether place `p` changes vertex `vertex` of `block`: no other place reaching it lies nearer,
// nor as near and earlier.
bool placeOwns(const std::vector<Place>& places, std::size_t p, int block, const Vec3& position)
{
    const float own = mapDistanceSquared(places[p], position);
    for (std::size_t q = 0; q < places.size(); ++q) {
        if (q == p || !places[q].focused[std::size_t(block)] || ringAt(places[q], position) < 0)
            continue;
        const float other = mapDistanceSquared(places[q], position);
        if (other < own || (other == own && q < p))
            return false;
    }
    return true;
}

// The attribute word a changed cell gets when its word is `word` now.
uint16_t wantedWord(uint16_t word, const Change& change, bool heights)
{
    if (change.material >= 0)
        word = uint16_t((word & ~kMaterialMask) | (change.material & kMaterialMask));
    return heights ? lowHeightAttributes(word, change.height) : word;
}

// The footprint of every place: the vertices it reaches, each with its ring and its mask
// weight on the ground as the frame found it (call before the frame's changes are written).
void fillFootprints(const BlockGeometry& geometry, const LandscapeFile& file, const ToolMask& mask,
                    std::vector<Place>& places)
{
    const bool masked = mask.masksAnything();
    for (Place& place : places) {
        EditResult& result = *place.result;
        result.footprint.count = 0;
        for (const int block : result.focus) {
            if (block < 0)
                continue;
            const CellRecord* cells = recordOfBlock(file, geometry, block).cells;
            for (int j = 0; j < geometry.verticesPerBlock; ++j) {
                const Vec3& position = geometry.vertexPositions[block][j];
                const int ring = ringAt(place, position);
                if (ring < 0)
                    continue;
                const float weight =
                    masked && place.maskGround
                        ? maskWeight(mask, *place.maskGround, sampleColumn(geometry, block, j),
                                     sampleRow(geometry, block, j), cells[j].attributes & kMaterialMask)
                        : 1.0f;
                result.footprint.add(position, ring, block, j, weight);
            }
        }
    }
}

void addOnce(std::vector<int>& list, std::vector<bool>& listed, int block)
{
    if (!listed[std::size_t(block)]) {
        listed[std::size_t(block)] = true;
        list.push_back(block);
    }
}

// The brush's place and its mirror images that a block holds, each centre once.
std::vector<Place> framePlaces(const BlockGeometry& geometry, const PickResult& pick, MirrorMode mirror,
                               const BrushWantAt& wantAt, EditResult& result, MirrorResults* images)
{
    std::vector<Place> places;
    places.push_back({pick, wantAt(pick, nullptr), {}, &result, {}, nullptr});
    if (!images)
        return places;
    images->count = 0;
    const MirrorExtent extent = mirrorExtent(geometry);
    const GridSample centre = brushCentreSample(geometry, pick);
    GridSample taken[1 + kMaxMirrorCopies] = {centre};
    int takenCount = 1;
    for (const MirrorTransform& transform : mirrorTransforms(mirror)) {
        const GridSample place = mirrorSample(transform, extent, centre);
        PickResult imagePick;
        if (std::find(taken, taken + takenCount, place) != taken + takenCount ||
            !pickAtSample(geometry, place, imagePick) || images->count >= int(images->results.size()))
            continue;
        taken[takenCount++] = place;
        EditResult* imageResult = &images->results[std::size_t(images->count++)];
        places.push_back({imagePick, wantAt(imagePick, &transform), {}, imageResult, {}, nullptr});
    }
    return places;
}

}  // namespace

void applyBrushEdit(Landscape& landscape, const PickResult& pick, MirrorMode mirror, const BrushWantAt& wantAt,
                    const BrushFrame& frame, EditRecorder* recorder, EditResult& result, MirrorResults* images)
{
    BlockGeometry& geometry = landscape.geometry;
    LandscapeFile& file = landscape.file;
    std::vector<Place> places = framePlaces(geometry, pick, mirror, wantAt, result, images);
    for (Place& place : places) {
        place.rings = brushRings(place.want.radius);
        // The rings' outer bound is accumulated in single precision and can lie a hair beyond
        // the radius.
        const float reach = place.want.rings ? std::max(place.want.radius, place.rings.upper[9]) : place.want.radius;
        beginBrushFrame(geometry, place.pick, place.want.kind, reach, frame.apply, *place.result);
        place.focused.assign(std::size_t(geometry.blockCount), false);
        for (const int block : place.result->focus)
            if (block >= 0)
                place.focused[std::size_t(block)] = true;
        // Also without `apply`: the footprint shows what the mask leaves out.
        if (frame.mask.masksAnything())
            place.maskGround = std::make_shared<const HeightGrid>(maskGroundOf(geometry, *place.result));
    }
    const bool masked = frame.mask.masksAnything();
    const bool heights = frame.apply && result.kind == EditKind::Heights;

    // Every want is evaluated on the ground as the frame found it, so neither the order of the
    // places nor that of the vertices changes the outcome.
    std::vector<Change> changes;
    std::vector<bool> isMoved(std::size_t(geometry.blockCount), false), isSaved(isMoved), isData(isMoved);
    std::vector<int> moved, saved, data;  // blocks whose data change; whose saved bytes change
    for (std::size_t p = 0; frame.apply && p < places.size(); ++p) {
        const Place& place = places[p];
        if (!place.want.height && !place.want.material)
            continue;
        for (const int block : place.result->focus) {
            if (block < 0)
                continue;
            if (heights)
                addOnce(data, isData, block);
            const CellRecord* cells = recordOfBlock(file, geometry, block).cells;
            for (int j = 0; j < geometry.verticesPerBlock; ++j) {
                const Vec3& position = geometry.vertexPositions[block][j];
                const int ring = ringAt(place, position);
                if (ring < 0 || !placeOwns(places, p, block, position))
                    continue;
                const uint16_t word = cells[j].attributes;
                // The mask scales the wanted change: a height moves that share of the way, and a
                // material is written where at least half the effect reaches.
                const float weight =
                    masked ? maskWeight(frame.mask, *place.maskGround, sampleColumn(geometry, block, j),
                                        sampleRow(geometry, block, j), word & kMaterialMask)
                           : 1.0f;
                if (!(weight > 0.0f))
                    continue;
                Change change{block, j, position.y, -1};
                if (place.want.height) {
                    const float wanted = clampHeight(place.want.height(block, j, ring, position.y));
                    change.height = weight < 1.0f ? clampHeight(position.y + (wanted - position.y) * weight) : wanted;
                }
                if (place.want.material && weight >= 0.5f)
                    change.material = place.want.material(block, j);
                const bool wordChanges = wantedWord(word, change, heights) != word;
                if (!wordChanges && sameHeight(change.height, position.y))
                    continue;
                addOnce(moved, isMoved, block);
                if (wordChanges || storedHeight(change.height) != storedHeight(position.y))
                    addOnce(saved, isSaved, block);
                changes.push_back(change);
            }
        }
    }
    if (!frame.apply) {
        fillFootprints(geometry, file, frame.mask, places);
        return;
    }

    // A height frame refreshes the boxes and normals of every focus set; painting changes only
    // the blocks it paints.
    const std::vector<int>& dataChanges = heights ? data : moved;
    std::unique_ptr<LinkedFrame> linked;
    if (frame.linked) {
        linked = std::make_unique<LinkedFrame>(geometry, moved);
        if (recorder)
            linked->announce(dataChanges, *recorder);
    } else if (!prepareBlockChanges(landscape, saved, dataChanges, recorder, result)) {
        for (Place& place : places)
            place.result->applied = false;
        fillFootprints(geometry, file, frame.mask, places);
        return;
    }

    // The footprints keep the rings the wants were evaluated in, and show the new heights.
    fillFootprints(geometry, file, frame.mask, places);
    for (const Change& change : changes) {
        if (heights)
            geometry.vertexPositions[change.block][change.vertex].y = change.height;
        CellRecord& cell = recordOfBlock(file, geometry, change.block).cells[change.vertex];
        cell.attributes = wantedWord(cell.attributes, change, heights);
    }
    for (Place& place : places) {
        BrushFootprint& footprint = place.result->footprint;
        for (int k = 0; heights && k < footprint.count; ++k)
            footprint.positions[k] = geometry.vertexPositions[footprint.blocks[k]][footprint.cells[k]];
        for (int slot = 0; slot < kFocusSlots; ++slot) {
            const int block = place.result->focus[slot];
            place.result->changed[slot] = block >= 0 && isMoved[std::size_t(block)] ? block : -1;
        }
    }

    if (!heights) {
        if (linked)
            linked->sharePaint(result);
        return;
    }
    if (linked)
        linked->shareHeights(geometry, file, result);
    for (const Place& place : places) {
        refitFocusBoxes(geometry, place.result->focus);
        recomputeBlockNormals(geometry, place.result->focus);
    }
    if (linked)
        linked->finishHeights(geometry, result);
}

bool applyHeightWrites(Landscape& landscape, const std::vector<HeightWrite>& writes, bool linked,
                       EditRecorder* recorder, EditResult& result)
{
    BlockGeometry& geometry = landscape.geometry;
    LandscapeFile& file = landscape.file;
    std::vector<bool> changing(std::size_t(geometry.blockCount), false), saving(changing);
    for (const HeightWrite& write : writes) {
        const float y = geometry.vertexPositions[write.block][write.vertex].y;
        const uint16_t word = recordOfBlock(file, geometry, write.block).cells[write.vertex].attributes;
        changing[std::size_t(write.block)] = true;
        if (lowHeightAttributes(word, write.height) != word || storedHeight(y) != storedHeight(write.height))
            saving[std::size_t(write.block)] = true;
    }
    std::vector<int> saved;  // only these need a record of their own
    result.areaChanged.clear();
    for (int b = 0; b < geometry.blockCount; ++b) {
        if (changing[std::size_t(b)])
            result.areaChanged.push_back(b);
        if (saving[std::size_t(b)])
            saved.push_back(b);
    }

    std::unique_ptr<LinkedFrame> linkedFrame;
    if (linked) {
        linkedFrame = std::make_unique<LinkedFrame>(geometry, result.areaChanged);
        if (recorder)
            linkedFrame->announce(result.areaChanged, *recorder);
    } else if (!prepareBlockChanges(landscape, saved, result.areaChanged, recorder, result)) {
        result.applied = false;
        result.areaChanged.clear();
        return false;
    }
    for (const HeightWrite& write : writes) {
        geometry.vertexPositions[write.block][write.vertex].y = write.height;
        CellRecord& cell = recordOfBlock(file, geometry, write.block).cells[write.vertex];
        cell.attributes = lowHeightAttributes(cell.attributes, write.height);
    }
    if (linkedFrame)
        linkedFrame->shareHeights(geometry, file, result);
    result.cellsChanged = int(writes.size());
    result.applied = !result.areaChanged.empty();
    refitBoxesOfBlocks(geometry, result.areaChanged);
    recomputeBlockNormals(geometry, result.areaChanged);
    if (linkedFrame) {
        linkedFrame->finishHeights(geometry, result);
        addLinkedToArea(result);
    }
    return true;
}

void applyBrushEdit(Landscape& landscape, const PickResult& pick, const BrushWant& want, const BrushFrame& frame,
                    EditRecorder* recorder, EditResult& result)
{
    applyBrushEdit(
        landscape, pick, MirrorMode::Off, [&want](const PickResult&, const MirrorTransform*) { return want; }, frame,
        recorder, result, nullptr);
}

namespace {

// The words the blocks an area edit of attribute words reaches end with.
struct CellOutcome {
    std::vector<int> changing;  // blocks with a write that changes a word, ascending
    // By block: the words it ends with, filled for the changing blocks and every block that
    // names a record one of them names (empty for the others).
    std::vector<std::vector<uint16_t>> words;
    // The records the changing blocks name, each with every block naming it, ascending.
    std::map<int32_t, std::vector<int>> sharers;
};

const CellRecord* cellsOfBlock(const LandscapeFile& file, const BlockGeometry& geometry, int block)
{
    return file.blockRecords[geometry.blockInfo[block].recordNumber - 1].cells;
}

CellOutcome cellOutcome(const Landscape& landscape, const std::vector<CellWrite>& writes)
{
    const BlockGeometry& geometry = landscape.geometry;
    const LandscapeFile& file = landscape.file;
    CellOutcome outcome;
    outcome.words.resize(std::size_t(geometry.blockCount));
    const auto wordsOf = [&](int block) -> std::vector<uint16_t>& {
        std::vector<uint16_t>& words = outcome.words[std::size_t(block)];
        if (words.empty())
            for (const CellRecord& cell : std::span(cellsOfBlock(file, geometry, block), kCellsPerBlock))
                words.push_back(cell.attributes);
        return words;
    };
    std::vector<bool> changing(std::size_t(geometry.blockCount), false);
    for (const CellWrite& write : writes) {
        assert(write.block >= 0 && write.block < geometry.blockCount);
        assert(write.vertex >= 0 && write.vertex < kCellsPerBlock);
        if (cellsOfBlock(file, geometry, write.block)[write.vertex].attributes == write.attributes)
            continue;
        wordsOf(write.block)[std::size_t(write.vertex)] = write.attributes;
        changing[std::size_t(write.block)] = true;
    }
    for (int b = 0; b < geometry.blockCount; ++b)
        if (changing[std::size_t(b)]) {
            outcome.changing.push_back(b);
            outcome.sharers.try_emplace(geometry.blockInfo[b].recordNumber);
        }
    for (int b = 0; b < geometry.blockCount; ++b) {
        const auto sharing = outcome.sharers.find(geometry.blockInfo[b].recordNumber);
        if (sharing != outcome.sharers.end()) {
            sharing->second.push_back(b);
            wordsOf(b);
        }
    }
    return outcome;
}

// The squares of one record that end with the same words, in the order of their first block.
std::vector<std::vector<int>> groupsOfRecord(const CellOutcome& outcome, const std::vector<int>& blocks)
{
    std::vector<std::vector<int>> groups;
    for (const int block : blocks) {
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<int>& group) {
            return outcome.words[std::size_t(group.front())] == outcome.words[std::size_t(block)];
        });
        if (same != groups.end())
            same->push_back(block);
        else
            groups.push_back({block});
    }
    return groups;
}

std::pair<int, int> squareOf(const BlockGeometry& geometry, int block)
{
    return {geometry.blockInfo[block].mapColumn, geometry.blockInfo[block].mapRow};
}

CellWritePlan planOfOutcome(const BlockGeometry& geometry, const CellOutcome& outcome)
{
    CellWritePlan plan;
    for (const auto& [record, blocks] : outcome.sharers) {
        const std::vector<std::vector<int>> groups = groupsOfRecord(outcome, blocks);
        if (groups.size() < 2)
            continue;
        if (plan.differ.reason == GroupRefusal::Reason::None) {
            plan.differ.reason = GroupRefusal::Reason::Differ;
            plan.differ.record = record;
            plan.differ.firstSquare = squareOf(geometry, groups[0].front());
            plan.differ.secondSquare = squareOf(geometry, groups[1].front());
        }
        const auto largest = std::max_element(groups.begin(), groups.end(),
                                              [](const auto& l, const auto& r) { return l.size() < r.size(); });
        for (auto group = groups.begin(); group != groups.end(); ++group)
            if (group != largest)
                plan.toSplit.insert(plan.toSplit.end(), group->begin(), group->end());
    }
    return plan;
}

// The rest of an area result whose blocks and cells are in place.
void finishCellResult(const BlockGeometry& geometry, EditResult& result)
{
    result.applied = !result.areaChanged.empty();
    result.block = result.applied ? result.areaChanged.front() : -1;
    if (result.block >= 0)
        focusSet(geometry, result.block, result.focus);
}

// Linked: every changed cell goes to its block's record, later blocks over earlier ones.
void linkCellWrites(Landscape& landscape, const CellOutcome& outcome, EditRecorder* recorder, EditResult& result)
{
    const BlockGeometry& geometry = landscape.geometry;
    LandscapeFile& file = landscape.file;
    const LinkedFrame linked(geometry, outcome.changing);
    if (recorder)
        linked.announce(outcome.changing, *recorder);

    // The words of each changing record before any of its squares wrote to it.
    std::map<int32_t, std::vector<uint16_t>> before;
    for (const auto& [record, blocks] : outcome.sharers)
        for (const CellRecord& cell : std::span(file.blockRecords[record - 1].cells, kCellsPerBlock))
            before[record].push_back(cell.attributes);
    for (const int b : outcome.changing) {
        const std::vector<uint16_t>& was = before.at(geometry.blockInfo[b].recordNumber);
        const std::vector<uint16_t>& words = outcome.words[std::size_t(b)];
        CellRecord* cells = recordOfBlock(file, geometry, b).cells;
        for (int k = 0; k < kCellsPerBlock; ++k)
            if (words[std::size_t(k)] != was[std::size_t(k)])
                cells[k].attributes = words[std::size_t(k)];
    }
    result.areaChanged = outcome.changing;
    linked.sharePaint(result);
    addLinkedToArea(result);
    for (const int b : result.areaChanged) {
        const std::vector<uint16_t>& was = before.at(geometry.blockInfo[b].recordNumber);
        const CellRecord* cells = cellsOfBlock(file, geometry, b);
        for (int k = 0; k < kCellsPerBlock; ++k)
            result.cellsChanged += cells[k].attributes != was[std::size_t(k)] ? 1 : 0;
    }
}

}  // namespace

CellWritePlan planCellWrites(const Landscape& landscape, const std::vector<CellWrite>& writes)
{
    return planOfOutcome(landscape.geometry, cellOutcome(landscape, writes));
}

GroupRefusal applyCellWrites(Landscape& landscape, const std::vector<CellWrite>& writes, SharedSquares shared,
                             EditRecorder* recorder, EditResult& result)
{
    const BlockGeometry& geometry = landscape.geometry;
    LandscapeFile& file = landscape.file;
    result.clear();
    result.kind = EditKind::Cells;
    const CellOutcome outcome = cellOutcome(landscape, writes);
    if (shared == SharedSquares::Link) {
        linkCellWrites(landscape, outcome, recorder, result);
        finishCellResult(geometry, result);
        return GroupRefusal{};
    }

    CellWritePlan plan = planOfOutcome(geometry, outcome);
    if (shared == SharedSquares::Refuse && plan.differ.reason != GroupRefusal::Reason::None)
        return plan.differ;
    // Counted per square before any write, as squares that keep sharing write one record.
    int cellsChanging = 0;
    for (const int b : outcome.changing) {
        const CellRecord* cells = cellsOfBlock(file, geometry, b);
        for (int k = 0; k < kCellsPerBlock; ++k)
            cellsChanging += cells[k].attributes != outcome.words[std::size_t(b)][std::size_t(k)] ? 1 : 0;
    }
    if (!splitAndRecordBlocks(landscape, plan.toSplit, outcome.changing, recorder, result)) {
        GroupRefusal refusal;
        refusal.reason = GroupRefusal::Reason::TooManyRecords;
        refusal.recordsBefore = file.blockRecordCount();
        refusal.recordsNeeded = refusal.recordsBefore + int(plan.toSplit.size());
        return refusal;
    }
    for (const int b : outcome.changing) {
        const std::vector<uint16_t>& words = outcome.words[std::size_t(b)];
        CellRecord* cells = recordOfBlock(file, geometry, b).cells;
        for (int k = 0; k < kCellsPerBlock; ++k)
            cells[k].attributes = words[std::size_t(k)];
    }
    result.cellsChanged = cellsChanging;
    result.areaChanged = outcome.changing;
    finishCellResult(geometry, result);
    return GroupRefusal{};
}
