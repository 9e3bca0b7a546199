#include "tools/Mirror.h"

#include "landscape/BlockGeometry.h"
#include "tools/BrushRings.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

constexpr int kSamplesPerBlock = kCellsPerSide - 1;

// The block at map square (column, row), or -1.
int blockAtSquare(const BlockGeometry& geometry, int column, int row)
{
    for (int block = 0; block < geometry.blockCount; ++block)
        if (geometry.blockInfo[block].mapColumn == column && geometry.blockInfo[block].mapRow == row)
            return block;
    return -1;
}

// The map squares along one axis whose blocks hold sample `s`: the square before an edge
// first, then the square it starts.
int squaresHolding(int s, int squares[2])
{
    int count = 0;
    if (s % kSamplesPerBlock == 0 && s > 0)
        squares[count++] = s / kSamplesPerBlock - 1;
    if (s / kSamplesPerBlock < kMapSide)
        squares[count++] = s / kSamplesPerBlock;
    return count;
}

// The block holding `sample` (as pickAtSample chooses it) and the sample's vertex in it; -1
// when no block holds it.
int blockHolding(const BlockGeometry& geometry, GridSample sample, int& vertex)
{
    constexpr int kLastSample = kMapSide * kSamplesPerBlock;
    if (sample.x < 0 || sample.z < 0 || sample.x > kLastSample || sample.z > kLastSample)
        return -1;
    int columns[2], rows[2];
    const int columnCount = squaresHolding(sample.x, columns);
    const int rowCount = squaresHolding(sample.z, rows);
    for (int a = 0; a < columnCount; ++a) {
        for (int c = 0; c < rowCount; ++c) {
            const int block = blockAtSquare(geometry, columns[a], rows[c]);
            if (block < 0)
                continue;
            const int i = sample.x - kSamplesPerBlock * columns[a];
            const int j = sample.z - kSamplesPerBlock * rows[c];
            vertex = i + kCellsPerSide * j;
            return block;
        }
    }
    return -1;
}

}  // namespace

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

MirrorExtent mirrorExtent(const BlockGeometry& geometry)
{
    MirrorExtent extent;
    for (int block = 0; block < geometry.blockCount; ++block) {
        const BlockInfo& info = geometry.blockInfo[block];
        const int left = kSamplesPerBlock * info.mapColumn;
        const int top = kSamplesPerBlock * info.mapRow;
        if (extent.empty) {
            extent = {left, left + kSamplesPerBlock, top, top + kSamplesPerBlock, false};
            continue;
        }
        extent.left = std::min(extent.left, left);
        extent.right = std::max(extent.right, left + kSamplesPerBlock);
        extent.top = std::min(extent.top, top);
        extent.bottom = std::max(extent.bottom, top + kSamplesPerBlock);
    }
    return extent;
}

MirrorTransforms mirrorTransforms(MirrorMode mode)
{
    MirrorTransforms transforms;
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
    Ends taken[1 + kMaxMirrorCopies] = {{sampleAt(from), sampleAt(to)}};
    int takenCount = 1;
    MirroredSegments segments;
    for (const MirrorTransform& transform : mirrorTransforms(mode)) {
        const MirroredSegment image{mirrorPoint(transform, extent, from), mirrorPoint(transform, extent, to)};
        const Ends ends{sampleAt(image.from), sampleAt(image.to)};
        if (std::any_of(taken, taken + takenCount, [&ends](const Ends& other) { return ends.sameAs(other); }))
            continue;
        taken[takenCount++] = ends;
        segments.images[segments.count++] = image;
    }
    return segments;
}

GridSample sampleAt(const Vec3& point)
{
    return {int(std::lround(-point.x / float(kCellSpacing))), int(std::lround(-point.z / float(kCellSpacing)))};
}

GridSample brushCentreSample(const BlockGeometry& geometry, const PickResult& pick)
{
    assert(pick.hitCount > 0);
    const int block = pick.hitBlocks[0];
    const BlockTriangle& triangle = geometry.blockTriangles[block][pick.hitTriangles[0]];
    const int vertex = brushCentreVertex(triangle, pick.pickU, pick.pickV);
    const BlockInfo& info = geometry.blockInfo[block];
    return {kSamplesPerBlock * info.mapColumn + vertex % kCellsPerSide,
            kSamplesPerBlock * info.mapRow + vertex / kCellsPerSide};
}

bool pickAtSample(const BlockGeometry& geometry, GridSample sample, PickResult& pick)
{
    int vertex = 0;
    const int block = blockHolding(geometry, sample, vertex);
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
        const int i = middleX - kSamplesPerBlock * info.mapColumn;
        const int j = middleZ - kSamplesPerBlock * info.mapRow;
        const Vec3* positions = geometry.vertexPositions[block];
        if (vertical && i >= 0 && i < kCellsPerSide) {
            for (int k = 0; k < kCellsPerSide; ++k)
                guide.linePoints.push_back(positions[i + kCellsPerSide * k]);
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
        guide.centre = block >= 0 ? geometry.vertexPositions[block][vertex]
                                  : Vec3{-float(kCellSpacing * middleX), 0.0f, -float(kCellSpacing * middleZ)};
    }
    return guide;
}
