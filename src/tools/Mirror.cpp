/*
 * Works out where a stroke is copied to under a mirror mode: the landscape's extent in samples,
 * the flips each mode asks for, and the images of samples, world points and two-point segments.
 * pickAtSample and brushCentreSample convert between picks and samples, so the frame driver can
 * replay a pick at a mirrored sample. mirrorGuide gathers the vertices along the centre lines for
 * the overlay. No state is kept; each call works again from the geometry it is given.
 */
#include "tools/Mirror.h"

#include "landscape/BlockGeometry.h"
#include "landscape/SampleHolders.h"
#include "tools/BrushRings.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// The block holding `sample` (as pickAtSample chooses it) and the sample's vertex in it; -1
// when no block holds it.
int blockHolding(const BlockGeometry& geometry, GridSample sample, int& vertex)
{
    return SquareBlocks(geometry).firstHolder(sample.x, sample.z, vertex);
}

}  // namespace

// Point breaks out so that the return after the switch closes the cycle back to Off.
MirrorMode nextMirrorMode(MirrorMode mode)
{
    switch (mode) {
    case MirrorMode::Off: return MirrorMode::Vertical;
    case MirrorMode::Vertical: return MirrorMode::Horizontal;
    case MirrorMode::Horizontal: return MirrorMode::Both;
    case MirrorMode::Both: return MirrorMode::Point;
    case MirrorMode::Point: break;
    }
    return MirrorMode::Off;
}

// Off breaks out to the trailing return, which gives "off".
const char* mirrorModeName(MirrorMode mode)
{
    switch (mode) {
    case MirrorMode::Off: break;
    case MirrorMode::Vertical: return "vertical line";
    case MirrorMode::Horizontal: return "horizontal line";
    case MirrorMode::Both: return "both lines";
    case MirrorMode::Point: return "half turn";
    }
    return "off";
}

// The first block seeds the rectangle with its own square and clears `empty`; each later block
// widens it. With blocks at map columns 3 and 5, left is 3 * kSquaresPerSide and right is 6 *
// kSquaresPerSide, because the right edge is the far side of the last square.
MirrorExtent mirrorExtent(const BlockGeometry& geometry)
{
    MirrorExtent extent;
    for (int block = 0; block < geometry.blockCount; ++block) {
        const BlockInfo& info = geometry.blockInfo[block];
        const int left = kSquaresPerSide * info.mapColumn;
        const int top = kSquaresPerSide * info.mapRow;
        if (extent.empty) {
            extent = {left, left + kSquaresPerSide, top, top + kSquaresPerSide, false};
            continue;
        }
        extent.left = std::min(extent.left, left);
        extent.right = std::max(extent.right, left + kSquaresPerSide);
        extent.top = std::min(extent.top, top);
        extent.bottom = std::max(extent.bottom, top + kSquaresPerSide);
    }
    return extent;
}

MirrorTransforms mirrorTransforms(MirrorMode mode)
{
    MirrorTransforms transforms;
    // `add` appends in call order, and that order fixes the order in which mirrorSegment tests the
    // images. Both adds three copies, which is kMaxMirrorCopies.
    const auto add = [&transforms](bool flipX, bool flipZ) { transforms.copies[transforms.count++] = {flipX, flipZ}; };
    switch (mode) {
    case MirrorMode::Off: break;
    case MirrorMode::Vertical: add(true, false); break;
    case MirrorMode::Horizontal: add(false, true); break;
    case MirrorMode::Both:
        add(true, false);
        add(false, true);
        add(true, true);
        break;
    case MirrorMode::Point: add(true, true); break;
    }
    return transforms;
}

GridSample mirrorSample(const MirrorTransform& transform, const MirrorExtent& extent, GridSample sample)
{
    // The sample is reflected about the middle of the extent. With left 0 and right 64, x 10 goes
    // to 54, and x 32 stays at 32.
    if (transform.flipX)
        sample.x = extent.left + extent.right - sample.x;
    if (transform.flipZ)
        sample.z = extent.top + extent.bottom - sample.z;
    return sample;
}

Vec3 mirrorPoint(const MirrorTransform& transform, const MirrorExtent& extent, const Vec3& point)
{
    // World x = -17 * sample x, so sample x' = left + right - x is world x' = -17 (left + right) - x.
    Vec3 image = point;
    if (transform.flipX)
        image.x = -float(kCellSpacing * (extent.left + extent.right)) - point.x;
    if (transform.flipZ)
        image.z = -float(kCellSpacing * (extent.top + extent.bottom)) - point.z;
    return image;
}

MirroredSegments mirrorSegment(MirrorMode mode, const MirrorExtent& extent, const Vec3& from, const Vec3& to)
{
    struct Ends {
        GridSample from, to;
        bool sameAs(const Ends& other) const
        {
            return (from == other.from && to == other.to) || (from == other.to && to == other.from);
        }
    };
    // `taken` starts with the stroke's own end samples, so an image that lands on the stroke
    // itself is dropped too. Images are compared by sample rather than by world point, so rounding
    // in mirrorPoint cannot make two equal images count as different.
    Ends taken[1 + kMaxMirrorCopies] = {{sampleAt(from), sampleAt(to)}};
    int takenCount = 1;
    MirroredSegments segments;
    for (const MirrorTransform& transform : mirrorTransforms(mode)) {
        const MirroredSegment image{mirrorPoint(transform, extent, from), mirrorPoint(transform, extent, to)};
        const Ends ends{sampleAt(image.from), sampleAt(image.to)};
        // A stroke along the vertical centre line, under Vertical, maps onto its own samples and
        // adds no image.
        if (std::any_of(taken, taken + takenCount, [&ends](const Ends& other) { return ends.sameAs(other); }))
            continue;
        taken[takenCount++] = ends;
        segments.images[segments.count++] = image;
    }
    return segments;
}

GridSample sampleAt(const Vec3& point)
{
    // World coordinates fall as samples grow, so the coordinate is negated before dividing by the
    // spacing; lround sends halves away from zero.
    return {int(std::lround(-point.x / float(kCellSpacing))), int(std::lround(-point.z / float(kCellSpacing)))};
}

GridSample brushCentreSample(const BlockGeometry& geometry, const PickResult& pick)
{
    assert(pick.hitCount > 0);
    const int block = pick.hitBlocks[0];
    const BlockTriangle& triangle = geometry.blockTriangles[block][pick.hitTriangles[0]];
    const int vertex = brushCentreVertex(triangle, pick.pickU, pick.pickV);
    const BlockInfo& info = geometry.blockInfo[block];
    // The centre vertex is turned into map sample coordinates, with the block's square offset
    // added to the vertex's column and row.
    return {kSquaresPerSide * info.mapColumn + vertex % kCellsPerSide,
            kSquaresPerSide * info.mapRow + vertex / kCellsPerSide};
}

bool pickAtSample(const BlockGeometry& geometry, GridSample sample, PickResult& pick)
{
    int vertex = 0;
    const int block = blockHolding(geometry, sample, vertex);
    // Off the landscape: false is returned before `pick` is written.
    if (block < 0)
        return false;
    pick = centredPick(geometry, block, vertex);
    return true;
}

MirrorGuide mirrorGuide(const BlockGeometry& geometry, MirrorMode mode)
{
    MirrorGuide guide;
    const MirrorExtent extent = mirrorExtent(geometry);
    if (mode == MirrorMode::Off || extent.empty)
        return guide;
    // The extent spans whole blocks, so its centre lines run along a line of samples.
    const int middleX = (extent.left + extent.right) / 2;
    const int middleZ = (extent.top + extent.bottom) / 2;
    const bool vertical = mode == MirrorMode::Vertical || mode == MirrorMode::Both;
    const bool horizontal = mode == MirrorMode::Horizontal || mode == MirrorMode::Both;
    for (int block = 0; block < geometry.blockCount; ++block) {
        const BlockInfo& info = geometry.blockInfo[block];
        // `i` is the centre line's vertex column inside this block. Only blocks where it falls in
        // 0 ... kCellsPerSide - 1 carry the line, so a line on a shared block edge gives a piece
        // for each of the two blocks.
        const int i = middleX - kSquaresPerSide * info.mapColumn;
        const int j = middleZ - kSquaresPerSide * info.mapRow;
        const Vec3* positions = geometry.vertexPositions[block];
        if (vertical && i >= 0 && i < kCellsPerSide) {
            for (int k = 0; k < kCellsPerSide; ++k)
                guide.linePoints.push_back(positions[i + kCellsPerSide * k]);
            // Each piece of kCellsPerSide points is matched by one entry in `pieceBlocks`, so
            // piece n starts at point n * kCellsPerSide.
            guide.pieceBlocks.push_back(block);
        }
        if (horizontal && j >= 0 && j < kCellsPerSide) {
            for (int k = 0; k < kCellsPerSide; ++k)
                guide.linePoints.push_back(positions[k + kCellsPerSide * j]);
            guide.pieceBlocks.push_back(block);
        }
    }
    if (mode == MirrorMode::Point) {
        guide.showCentre = true;
        int vertex = 0;
        const int block = blockHolding(geometry, {middleX, middleZ}, vertex);
        // When no block holds the centre sample, the centre falls back to that sample's world
        // position at height 0.
        guide.centre = block >= 0 ? geometry.vertexPositions[block][vertex]
                                  : Vec3{-float(kCellSpacing * middleX), 0.0f, -float(kCellSpacing * middleZ)};
    }
    return guide;
}
