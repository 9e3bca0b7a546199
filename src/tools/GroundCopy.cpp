/*
 * Copies map samples from the block geometry into a GroundCopy, and lays such a copy back as
 * height and material edits. copyGround reads each sample's height, and the low four attribute
 * bits, from the first block holding it. pasteStamp turns the copy into a stamp image; the stamp
 * code applies its turn, mirror and mode. applyPastes runs that stamp over one heightmap of the
 * whole map, place by place, then writes heights through applyHeightWrites and, after them,
 * materials through applyCellWrites. applyCut fills the selection from its surrounding edge along
 * the same height path, and copyAsPng exports the copy as a picture.
 */
#include "tools/GroundCopy.h"

#include "landscape/CellHeights.h"
#include "landscape/Heightmap.h"
#include "landscape/Landscape.h"
#include "landscape/Png.h"
#include "landscape/SampleHolders.h"
#include "tools/MapHeights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

// Row-major index into a heightmap kHeightmapSide samples wide; each caller here keeps (x, z) on
// the map first.
std::size_t pixelOf(int x, int z) { return std::size_t(z) * kHeightmapSide + std::size_t(x); }

bool onMap(int x, int z) { return x >= 0 && z >= 0 && x < kHeightmapSide && z < kHeightmapSide; }

// Whether the selection takes sample (x, z) of its rectangle.
bool takes(const GroundSelection& selection, int x, int z)
{
    const SampleRect& r = selection.rect;
    if (x < r.left || x > r.right || z < r.top || z > r.bottom)
        return false;
    if (!selection.round)
        return true;
    // Doubled, so the centre of an even rectangle stays a whole number.
    const long dx = 2L * x - (r.left + r.right), dz = 2L * z - (r.top + r.bottom);
    // The disc's doubled radius is the shorter side less one. Example: rectangle 0 ... 4 each way
    // has centre 2 and across 4; sample (4, 2) gives 16 <= 16 and is taken, while corner (4, 4)
    // gives 32 and is not.
    const long across = std::min(r.width(), r.depth()) - 1;
    return dx * dx + dz * dz <= across * across;
}

// How far (in samples) the copy's sample lies inside its selection: 1 on the outermost ring.
float depthInside(const GroundCopy& copy, int column, int row)
{
    // Distance to the rectangle's nearest side, counted from 1. Example: in a copy 7 wide, column
    // 0 gives 1 and column 3 gives 4.
    float inside = float(std::min({column + 1, copy.width - column, row + 1, copy.depth - row}));
    // A sample next to one the selection did not take lies on the edge too (round selections,
    // samples with no block).
    for (int reach = 1; reach < int(inside); ++reach) {
        // reach stays below inside, so column ± reach and row ± reach stay within the copy and the
        // index is valid.
        const auto open = [&](int x, int z) { return copy.cover[std::size_t(z) * copy.width + std::size_t(x)] <= 0.0f; };
        if (open(column - reach, row) || open(column + reach, row) || open(column, row - reach) ||
            open(column, row + reach))
            return float(reach);
    }
    return inside;
}

// The profile read between its rings at `ring` (0 ... 9).
float profileAt(const float profile[10], float ring)
{
    // Rings below 0 or past 9 read the end entries; low stops at 8 so low + 1 is still an entry.
    // Example: ring 6.25 mixes profile[6] and profile[7] three to one.
    const float at = std::clamp(ring, 0.0f, 9.0f);
    const int low = std::min(int(at), 8);
    const float f = at - float(low);
    return profile[low] + (profile[low + 1] - profile[low]) * f;
}

// The squares a rectangle of samples touches (a sample on a seam belongs to both sides).
SquareRegion squaresOf(const SampleRect& rect)
{
    // Subtracting one before dividing takes in the square before a seam sample. With left =
    // kSquaresPerSide the first column is 0, while right = kSquaresPerSide gives last column 1, so
    // both squares beside the seam are written. The clamps keep the region on the map.
    const int firstColumn = std::clamp((rect.left - 1) / kSquaresPerSide, 0, kMapSide - 1);
    const int lastColumn = std::clamp(rect.right / kSquaresPerSide, 0, kMapSide - 1);
    const int firstRow = std::clamp((rect.top - 1) / kSquaresPerSide, 0, kMapSide - 1);
    const int lastRow = std::clamp(rect.bottom / kSquaresPerSide, 0, kMapSide - 1);
    return {firstColumn, firstRow, lastColumn - firstColumn + 1, lastRow - firstRow + 1};
}

std::string span(int first, int last) { return std::to_string(first) + " ... " + std::to_string(last); }

}  // namespace

SampleRect rectBetween(int column0, int row0, int column1, int row1)
{
    return {std::min(column0, column1), std::min(row0, row1), std::max(column0, column1), std::max(row0, row1)};
}

GroundSelection footprintSelection(int column, int row, float radius)
{
    // A negative radius gives reach 0, a one-sample selection. A radius of 2.7 gives reach 2 and a
    // 5 x 5 rectangle whose inscribed disc is the footprint.
    const int reach = std::max(0, int(std::floor(radius)));
    return {{column - reach, row - reach, column + reach, row + reach}, true};
}

uint16_t GroundCopy::lowest() const
{
    // Only taken samples count; with none taken the loop leaves low at 0.
    uint16_t low = 0;
    bool any = false;
    for (std::size_t p = 0; p < heights.size(); ++p)
        if (cover[p] > 0.0f && (!any || heights[p] < low)) {
            low = heights[p];
            any = true;
        }
    return low;
}

GroundCopy copyGround(const Landscape& landscape, const GroundSelection& selection)
{
    GroundCopy copy;
    const SampleRect& rect = selection.rect;
    // An empty rectangle returns a copy with width and depth 0, which empty() reports.
    if (rect.empty())
        return copy;
    copy.width = rect.width();
    copy.depth = rect.depth();
    const std::size_t samples = std::size_t(copy.width) * std::size_t(copy.depth);
    // Samples no block holds keep height 0, material -1 and cover 0.
    copy.heights.assign(samples, 0);
    copy.materials.assign(samples, -1);
    copy.cover.assign(samples, 0.0f);
    const BlockGeometry& geometry = landscape.geometry;
    const auto squares = std::make_unique<SquareBlocks>(geometry);
    for (int z = rect.top; z <= rect.bottom; ++z)
        for (int x = rect.left; x <= rect.right; ++x) {
            int vertex = 0;
            // firstHolder names one block holding the sample and sets `vertex` to its vertex
            // there; on a seam shared by several blocks, that one block's height and material are
            // copied.
            const int block = squares->firstHolder(x, z, vertex);
            if (block < 0)
                continue;
            const std::size_t at = std::size_t(z - rect.top) * std::size_t(copy.width) + std::size_t(x - rect.left);
            copy.heights[at] = storedHeight(geometry.vertexPositions[block][vertex].y);
            // The material is the low four bits of the cell's attribute word in the block's
            // record.
            copy.materials[at] = int8_t(recordOfBlock(landscape.file, geometry, block).cells[vertex].attributes & 0xF);
            // Height and material are read for every held sample of the rectangle; cover alone
            // says which ones the selection took.
            if (takes(selection, x, z))
                copy.cover[at] = 1.0f;
        }
    return copy;
}

void turnedExtent(int width, int depth, const PasteTurn& turn, int& turnedWidth, int& turnedDepth)
{
    // An odd number of quarter turns swaps width and depth; quarters 1 and 3 both do.
    const bool across = (turn.quarters & 1) != 0;
    turnedWidth = across ? depth : width;
    turnedDepth = across ? width : depth;
}

void turnedOffset(int width, int depth, const PasteTurn& turn, int column, int row, int& x, int& z)
{
    // Mirroring comes first, on the unturned width, as PasteTurn orders it.
    if (turn.mirrored)
        column = width - 1 - column;
    // Each quarter turn clockwise (x right, z down as the map is seen): (x, z) -> (d - 1 - z, x).
    for (int q = 0; q < (turn.quarters & 3); ++q) {
        const int turnedColumn = depth - 1 - row;
        row = column;
        column = turnedColumn;
        // Each turn swaps the sides, so the next turn uses the turned depth. Example: a copy 3
        // wide and 2 deep turned once sends (0, 0) to (1, 0) and (2, 1) to (0, 2), inside the 2 x
        // 3 turned extent.
        std::swap(width, depth);
    }
    x = column;
    z = row;
}

SampleRect pastedRect(const GroundCopy& copy, const PastePlace& place)
{
    int width = 0, depth = 0;
    turnedExtent(copy.width, copy.depth, place.turn, width, depth);
    return {place.left, place.top, place.left + width - 1, place.top + depth - 1};
}

void pasteStamp(const GroundCopy& copy, const PastePlace& place, StampImage& image, StampPlace& stampPlace)
{
    image.width = copy.width;
    image.height = copy.depth;
    const std::size_t samples = copy.heights.size();
    image.values.assign(samples, 0.0f);
    image.cover.assign(samples, 0.0f);
    // Heights over 2048 are exact in a float, so the stamp gives them back unchanged.
    const float base = place.mode == StampMode::Add ? float(copy.lowest()) : 0.0f;
    for (int row = 0; row < copy.depth; ++row)
        for (int column = 0; column < copy.width; ++column) {
            const std::size_t at = std::size_t(row) * std::size_t(copy.width) + std::size_t(column);
            // Samples the selection did not take keep value 0 and cover 0.
            if (copy.cover[at] <= 0.0f)
                continue;
            // The image keeps the copy's unturned layout; angleDegrees and mirrored below carry
            // the turn.
            image.values[at] = (float(copy.heights[at]) - base) / float(kHighestHeight);
            float share = copy.cover[at];
            if (place.softEdge > 0.0f) {
                const float inside = depthInside(copy, column, row);
                // Only samples within softEdge of the edge are weakened. Example: depth 1 with
                // softEdge 4 reads ring 9 × (1 − 1/4) = 6.75, between profile[6] and profile[7].
                // Deeper samples read rings nearer 0, and depth 4 or more keeps the full share.
                if (inside < place.softEdge)
                    share *= std::clamp(profileAt(place.profile, 9.0f * (1.0f - inside / place.softEdge)), 0.0f, 1.0f);
            }
            image.cover[at] = share;
        }
    const SampleRect rect = pastedRect(copy, place);
    stampPlace = StampPlace{};
    // The centre lies on a sample or halfway between two, so every pasted sample reads the
    // middle of one of the copy's.
    stampPlace.column = 0.5 * (rect.left + rect.right);
    stampPlace.row = 0.5 * (rect.top + rect.bottom);
    // The radii are half the unturned width and depth, matching the image's own sides.
    stampPlace.radius = 0.5 * copy.width;
    stampPlace.radiusRows = 0.5 * copy.depth;
    stampPlace.angleDegrees = 90.0 * (place.turn.quarters & 3);
    stampPlace.mirrored = place.turn.mirrored;
    stampPlace.mode = place.mode;
    // With height kHighestHeight the stamp's scale undoes the division by kHighestHeight above.
    stampPlace.height = kHighestHeight;
}

long pasteHeights(const GroundCopy& copy, const PastePlace& place, const std::vector<uint8_t>& covered,
                  std::vector<uint16_t>& heights)
{
    StampImage image;
    StampPlace stampPlace;
    pasteStamp(copy, place, image, stampPlace);
    // The count is of samples reached; applyPastes reads 0 as a paste lying on no block.
    return stampHeights(image, stampPlace, covered, heights);
}

std::vector<PastePlace> mirroredPastePlaces(const GroundCopy& copy, const PastePlace& place, MirrorMode mode,
                                            const MirrorExtent& extent)
{
    std::vector<PastePlace> places{place};
    std::vector<SampleRect> areas{pastedRect(copy, place)};
    for (const MirrorTransform& transform : mirrorTransforms(mode)) {
        // Each image reflects the original area, not an earlier image. Example: extent 0 ... 512
        // and area columns 10 ... 19 give, under flipX, left 512 − 19 = 493, so the image spans
        // 493 ... 502.
        const SampleRect area = areas.front();
        PastePlace image = place;
        if (transform.flipX)
            image.left = extent.left + extent.right - area.right;
        if (transform.flipZ)
            image.top = extent.top + extent.bottom - area.bottom;
        // Mirroring a turned copy equals turning the mirrored copy back; across the horizontal
        // line it is mirrored left to right and turned half round; across both a half turn.
        if (transform.flipX != transform.flipZ) {
            image.turn.mirrored = !place.turn.mirrored;
            // Reverses the turn: 1 becomes 3 and 3 becomes 1, while 0 and 2 stay.
            image.turn.quarters = (4 - (place.turn.quarters & 3)) & 3;
        }
        if (transform.flipZ)
            image.turn.quarters = (image.turn.quarters + 2) & 3;
        const SampleRect imageArea = pastedRect(copy, image);
        // Only top-left corners are compared. An area centred on the mirror line reflects onto
        // itself and is dropped.
        const bool laid = std::any_of(areas.begin(), areas.end(), [&imageArea](const SampleRect& other) {
            return other.left == imageArea.left && other.top == imageArea.top;
        });
        if (laid)
            continue;
        places.push_back(image);
        areas.push_back(imageArea);
    }
    return places;
}

bool applyPaste(Landscape& landscape, const GroundCopy& copy, const PastePlace& place, bool linked,
                EditRecorder* recorder, EditResult& heights, EditResult& cells, std::string& error)
{
    return applyPastes(landscape, copy, {place}, linked, recorder, heights, cells, error);
}

bool applyPastes(Landscape& landscape, const GroundCopy& copy, const std::vector<PastePlace>& places, bool linked,
                 EditRecorder* recorder, EditResult& heights, EditResult& cells, std::string& error)
{
    heights.clear();
    cells.clear();
    if (copy.empty()) {
        error = "Nothing is copied: select ground and copy it (Ctrl+C) first";
        return false;
    }
    if (places.empty()) {
        error = "The paste has no place";
        return false;
    }
    // Every place is checked before anything changes, so a mirror image past the edge refuses the
    // whole paste.
    for (std::size_t p = 0; p < places.size(); ++p) {
        const SampleRect rect = pastedRect(copy, places[p]);
        // Checking two opposite corners is enough, since the rectangle lies between them.
        if (!onMap(rect.left, rect.top) || !onMap(rect.right, rect.bottom)) {
            error = std::string(p == 0 ? "The paste" : "The paste's mirror image") + " reaches past the map's edge (columns " +
                    span(rect.left, rect.right) + ", rows " + span(rect.top, rect.bottom) + "; the map has 0 ... " +
                    std::to_string(kHeightmapSide - 1) + "); move it inside the map";
            return false;
        }
    }
    BlockGeometry& geometry = landscape.geometry;
    const auto squares = std::make_unique<SquareBlocks>(geometry);
    // Only the first place's mode is read for this test.
    const bool wins = places.front().mode == StampMode::Max || places.front().mode == StampMode::Min;
    // One heightmap of the whole map takes every place in turn, so each stamp lands on the heights
    // the earlier ones left.
    Heightmap map = heightmapOfGeometry(geometry);
    // The material each vertex copy takes, the last place's where places overlap.
    std::map<std::pair<int, int>, uint16_t> materials;
    std::vector<SquareRegion> regions;
    for (std::size_t p = 0; p < places.size(); ++p) {
        const PastePlace& place = places[p];
        const SampleRect rect = pastedRect(copy, place);
        // The heights before this place, so that under max and min a sample this place left
        // unchanged can be told apart.
        const std::vector<uint16_t> before = map.heights;
        if (pasteHeights(copy, place, map.covered, map.heights) == 0) {
            if (p == 0) {
                error = "The paste lies on no block";
                return false;
            }
            continue;
        }
        // Only a place that reached some sample adds its squares to the height writes.
        regions.push_back(squaresOf(rect));

        // Materials follow the copy where the paste decides the ground.
        StampImage image;
        // The stamp is rebuilt here only for its cover, which carries the soft edge.
        StampPlace unused;
        pasteStamp(copy, place, image, unused);
        for (int row = 0; row < copy.depth; ++row)
            for (int column = 0; column < copy.width; ++column) {
                const std::size_t at = std::size_t(row) * std::size_t(copy.width) + std::size_t(column);
                // A sample passes its material only where the copy has one and the paste holds at
                // least half of it.
                if (copy.materials[at] < 0 || image.cover[at] < 0.5f)
                    continue;
                int dx = 0, dz = 0;
                turnedOffset(copy.width, copy.depth, place.turn, column, row, dx, dz);
                const int x = rect.left + dx, z = rect.top + dz;
                // Under max and min a sample whose height this place did not change keeps its
                // material, since the ground won there.
                if (wins && map.heights[pixelOf(x, z)] == before[pixelOf(x, z)])
                    continue;
                // Every block holding the sample gets the material, so seam samples stay alike
                // across blocks. The word keeps the cell's other attribute bits and replaces the
                // low four. A later place on the same cell replaces the entry.
                squares->forEachHolder(x, z, [&](int block, int vertex) {
                    const uint16_t word = recordOfBlock(landscape.file, geometry, block).cells[vertex].attributes;
                    materials[{block, vertex}] = uint16_t((word & ~0xFu) | uint16_t(copy.materials[at]));
                });
            }
    }
    // Each place's own squares, so that squares between them are left as they are.
    std::vector<HeightWrite> heightWrites;
    // Overlapping places share squares; the set keeps the first write for each block vertex.
    std::set<std::pair<int, int>> written;
    for (const SquareRegion& region : regions)
        for (const HeightWrite& write : mapHeightWrites(geometry, map.heights, region))
            if (written.insert({write.block, write.vertex}).second)
                heightWrites.push_back(write);
    // Heights are written first, so a refusal here returns before any material changes.
    if (!applyHeightWrites(landscape, heightWrites, linked, recorder, heights)) {
        error = "The paste needs records of their own for " + std::to_string(heights.refusedNeeds) +
                " squares, more than the file has room for; linked editing (K) lays it on the shared records";
        return false;
    }

    std::vector<CellWrite> writes;
    // Only cells whose word actually changes are written, so pasting the same materials adds no
    // cell edit.
    for (const auto& [cell, pasted] : materials)
        if (pasted != recordOfBlock(landscape.file, geometry, cell.first).cells[cell.second].attributes)
            writes.push_back({cell.first, cell.second, pasted});
    if (writes.empty())
        return true;
    const GroupRefusal refusal =
        applyCellWrites(landscape, writes, linked ? SharedSquares::Link : SharedSquares::Split, recorder, cells);
    if (refusal.reason != GroupRefusal::Reason::None) {
        error = "The paste's materials need records of their own for " + std::to_string(cells.refusedNeeds) +
                " squares, more than the file has room for; linked editing (K) lays it on the shared records";
        return false;
    }
    return true;
}

void fillHole(const GroundSelection& selection, const std::vector<uint8_t>& covered, std::vector<uint16_t>& heights)
{
    const SampleRect& r = selection.rect;
    if (r.empty())
        return;
    // Edge samples are read from this unmodified copy, since the loop overwrites `heights` in
    // place.
    const std::vector<uint16_t> ground = heights;
    // The edge sample beyond the rectangle on one side, or the rectangle's own where no block
    // lies beyond (or the map ends).
    const auto edge = [&](int x, int z, int inX, int inZ) {
        // Takes the sample just outside the rectangle when it is on the map and held by a block.
        // Otherwise it takes the rectangle's own sample on that side, clamped to the map.
        if (onMap(x, z) && covered[pixelOf(x, z)])
            return double(ground[pixelOf(x, z)]);
        const int cx = std::clamp(inX, 0, kHeightmapSide - 1), cz = std::clamp(inZ, 0, kHeightmapSide - 1);
        return double(ground[pixelOf(cx, cz)]);
    };
    const int left = r.left - 1, right = r.right + 1, top = r.top - 1, bottom = r.bottom + 1;
    const double cornerTL = edge(left, top, r.left, r.top), cornerTR = edge(right, top, r.right, r.top);
    const double cornerBL = edge(left, bottom, r.left, r.bottom), cornerBR = edge(right, bottom, r.right, r.bottom);
    for (int z = std::max(r.top, 0); z <= std::min(r.bottom, kHeightmapSide - 1); ++z) {
        // t runs from 0 on the row above to 1 on the row below, so inner rows stay strictly
        // between. Example: rows 10 ... 14 give top 9 and bottom 15, and row 12 gets t = 0.5.
        const double t = double(z - top) / double(bottom - top);
        const double westEdge = edge(left, z, r.left, z), eastEdge = edge(right, z, r.right, z);
        for (int x = std::max(r.left, 0); x <= std::min(r.right, kHeightmapSide - 1); ++x) {
            const std::size_t at = pixelOf(x, z);
            // Samples no block holds, and those outside a round selection, keep their height.
            if (!covered[at] || !takes(selection, x, z))
                continue;
            const double s = double(x - left) / double(right - left);
            const double northEdge = edge(x, top, x, r.top), southEdge = edge(x, bottom, x, r.bottom);
            // The surface that meets all four edges: both linear blends less the corners' one.
            const double across = (1 - s) * westEdge + s * eastEdge + (1 - t) * northEdge + t * southEdge;
            const double corners = (1 - s) * (1 - t) * cornerTL + s * (1 - t) * cornerTR + (1 - s) * t * cornerBL +
                                   s * t * cornerBR;
            // Example: with every edge and corner at 100, across is 200 and corners is 100, giving
            // 100. The result is rounded and held within 0 ... kHighestHeight.
            heights[at] = uint16_t(std::lround(std::clamp(across - corners, 0.0, double(kHighestHeight))));
        }
    }
}

bool applyCut(Landscape& landscape, const GroundSelection& selection, bool linked, EditRecorder* recorder,
              EditResult& result, std::string& error)
{
    result.clear();
    Heightmap map = heightmapOfGeometry(landscape.geometry);
    bool any = false;
    // Only the on-map part is checked; a selection with no taken sample on a block is refused
    // before anything changes.
    for (int z = std::max(selection.rect.top, 0); z <= std::min(selection.rect.bottom, kHeightmapSide - 1); ++z)
        for (int x = std::max(selection.rect.left, 0); x <= std::min(selection.rect.right, kHeightmapSide - 1); ++x)
            any = any || (map.covered[pixelOf(x, z)] && takes(selection, x, z));
    if (!any) {
        error = "The selection lies on no block";
        return false;
    }
    fillHole(selection, map.covered, map.heights);
    // Writes cover only the squares the rectangle touches, including those across seams at its
    // sides.
    if (!applyHeightWrites(landscape, mapHeightWrites(landscape.geometry, map.heights, squaresOf(selection.rect)),
                           linked, recorder, result)) {
        error = "The cut needs records of their own for " + std::to_string(result.refusedNeeds) +
                " squares, more than the file has room for; linked editing (K) cuts the shared records";
        return false;
    }
    return true;
}

PngImage copyAsPng(const GroundCopy& copy)
{
    PngImage png;
    png.width = copy.width;
    png.height = copy.depth;
    // Two 16-bit channels: grey height, then alpha.
    png.channels = 2;
    png.bitDepth = 16;
    png.samples.assign(copy.heights.size() * 2, 0);
    for (std::size_t p = 0; p < copy.heights.size(); ++p) {
        // The product is held at 65535 so it fits a 16-bit sample.
        png.samples[2 * p] = uint16_t(std::min(65535, int(copy.heights[p]) * kHeightScale));
        // Alpha is full where the selection took the sample and 0 elsewhere.
        png.samples[2 * p + 1] = copy.cover[p] > 0.0f ? 65535 : 0;
    }
    return png;
}
