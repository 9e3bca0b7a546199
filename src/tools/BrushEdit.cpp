#include "tools/BrushEdit.h"

#include "landscape/CellHeights.h"
#include "landscape/Landscape.h"
#include "tools/BlockEdit.h"
#include "tools/BlockRefresh.h"
#include "tools/BrushRings.h"
#include "tools/EditRecorder.h"
#include "tools/LinkedEdit.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

namespace {

bool sameHeight(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// One place of the frame: the brush itself or a mirror image.
struct Place {
    PickResult pick;
    BrushWant want;
    BrushRings rings;
    EditResult* result;
};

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

bool inFocus(const EditResult& result, int block)
{
    return std::find(std::begin(result.focus), std::end(result.focus), block) != std::end(result.focus);
}

// Whether place `p` changes vertex `vertex` of `block`: no other place reaching it lies nearer,
// nor as near and earlier.
bool placeOwns(const std::vector<Place>& places, std::size_t p, int block, const Vec3& position)
{
    const float own = mapDistanceSquared(places[p], position);
    for (std::size_t q = 0; q < places.size(); ++q) {
        if (q == p || !inFocus(*places[q].result, block) || ringAt(places[q], position) < 0)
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

void fillFootprints(const BlockGeometry& geometry, std::vector<Place>& places)
{
    for (Place& place : places) {
        EditResult& result = *place.result;
        result.footprint.count = 0;
        for (const int block : result.focus) {
            if (block < 0)
                continue;
            for (int j = 0; j < geometry.verticesPerBlock; ++j) {
                const Vec3& position = geometry.vertexPositions[block][j];
                const int ring = ringAt(place, position);
                if (ring >= 0)
                    result.footprint.add(position, ring, block, j);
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
    places.push_back({pick, wantAt(pick, nullptr), {}, &result});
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
        places.push_back({imagePick, wantAt(imagePick, &transform), {}, imageResult});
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
        beginBrushFrame(geometry, place.pick, place.want.kind, frame.apply, *place.result);
        place.rings = brushRings(place.want.radius);
    }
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
                Change change{block, j, position.y, -1};
                if (place.want.height)
                    change.height = clampHeight(place.want.height(block, j, ring, position.y));
                if (place.want.material)
                    change.material = place.want.material(block, j);
                const uint16_t word = cells[j].attributes;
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
        fillFootprints(geometry, places);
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
        fillFootprints(geometry, places);
        return;
    }

    // The footprints keep the rings the wants were evaluated in, and show the new heights.
    fillFootprints(geometry, places);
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
        refitBlockBoxes(geometry, place.result->block);
        refreshBlockNormals(geometry, place.result->block);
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
    refreshNormalsOfBlocks(geometry, result.areaChanged);
    if (linkedFrame) {
        linkedFrame->finishHeights(geometry, result);
        addLinkedToArea(result);
    }
    return true;
}

bool applyAttributeWrites(Landscape& landscape, const std::vector<AttributeWrite>& writes, bool linked,
                          EditRecorder* recorder, EditResult& result)
{
    BlockGeometry& geometry = landscape.geometry;
    LandscapeFile& file = landscape.file;
    std::vector<bool> changing(std::size_t(geometry.blockCount), false);
    for (const AttributeWrite& write : writes)
        if (recordOfBlock(file, geometry, write.block).cells[write.vertex].attributes != write.word)
            changing[std::size_t(write.block)] = true;
    result.areaChanged.clear();
    for (int b = 0; b < geometry.blockCount; ++b)
        if (changing[std::size_t(b)])
            result.areaChanged.push_back(b);

    std::unique_ptr<LinkedFrame> linkedFrame;
    if (linked) {
        linkedFrame = std::make_unique<LinkedFrame>(geometry, result.areaChanged);
        if (recorder)
            linkedFrame->announce(result.areaChanged, *recorder);
    } else if (!prepareBlockChanges(landscape, result.areaChanged, result.areaChanged, recorder, result)) {
        result.applied = false;
        result.areaChanged.clear();
        return false;
    }
    for (const AttributeWrite& write : writes)
        recordOfBlock(file, geometry, write.block).cells[write.vertex].attributes = write.word;
    result.cellsChanged = int(writes.size());
    result.applied = !result.areaChanged.empty();
    if (linkedFrame) {
        linkedFrame->sharePaint(result);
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
