/*
 * Finds the map square the cursor points at and adds or removes a block there. A BlockAt table,
 * built from the geometry on each call, gives the block index of every map square. heldHeight and
 * forEdgeSamples read heights along a square's edge from the blocks that hold it, and
 * newSquareLevel averages them to place an empty square's outline at the height a new block would
 * take. changeSquare writes the edited heights back into the file image, changes the squares,
 * loads the new image and derives the whole landscape again, so block indices held before it are
 * stale afterwards.
 */
#include "tools/SquareEdit.h"

#include "landscape/Landscape.h"
#include "tools/EditHistory.h"
#include "tools/Overview.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBlockSpan = float(kSquaresPerSide * kCellSpacing);  // 272 units

// Per map square: the block built there, or -1.
struct BlockAt {
    // Indexed kMapSide * row + column. When two blocks name the same square, the higher index wins
    // because it is written last.
    int blocks[kMaxBlocks];

    explicit BlockAt(const BlockGeometry& geometry)
    {
        std::fill(std::begin(blocks), std::end(blocks), -1);
        for (int b = 0; b < geometry.blockCount; ++b)
            blocks[kMapSide * geometry.blockInfo[b].mapRow + geometry.blockInfo[b].mapColumn] = b;
    }
    int operator()(int column, int row) const
    {
        // Squares off the map read as empty, so callers can probe the neighbours of edge squares
        // without checking bounds first.
        return column < 0 || column >= kMapSide || row < 0 || row >= kMapSide ? -1 : blocks[kMapSide * row + column];
    }
};

// The height of map sample (x, z) in a block that holds it, other than the one at `skip`;
// false when none does.
bool heldHeight(const BlockGeometry& geometry, const BlockAt& blockAt, int x, int z, const MapSquare* skip,
                float& height)
{
    // A sample on a block boundary belongs to two blocks, so two columns (and rows) are tried. For
    // example, x = 2 * kSquaresPerSide tries column 1 at i = kSquaresPerSide and column 2 at i =
    // 0. At x = 0 the column -1 is tried first, and blockAt reports it empty.
    for (int column = x / kSquaresPerSide - (x % kSquaresPerSide == 0 ? 1 : 0); column <= x / kSquaresPerSide;
         ++column)
        for (int row = z / kSquaresPerSide - (z % kSquaresPerSide == 0 ? 1 : 0); row <= z / kSquaresPerSide; ++row) {
            const int block = blockAt(column, row);
            const int i = x - kSquaresPerSide * column, j = z - kSquaresPerSide * row;
            if (block < 0 || i > kSquaresPerSide || j > kSquaresPerSide ||
                (skip && skip->column == column && skip->row == row))
                continue;
            // Vertices are stored row by row, kCellsPerSide to a row, with j choosing the row.
            height = geometry.vertexPositions[block][i + kCellsPerSide * j].y;
            return true;
        }
    return false;
}

// The map samples of a square's edge once around, from its corner (0, 0).
template <typename Visit>
void forEdgeSamples(const MapSquare& square, Visit visit)
{
    // Each side starts at its own corner and stops one sample short of the next, so each of the 4
    // * kSquaresPerSide samples is visited once. The order is top (i rising), right (j rising),
    // bottom (i falling), then left (j falling).
    for (int step = 0; step < 4 * kSquaresPerSide; ++step) {
        const int side = step / kSquaresPerSide, t = step % kSquaresPerSide;
        const int i = side == 0 ? t : side == 1 ? kSquaresPerSide : side == 2 ? kSquaresPerSide - t : 0;
        const int j = side == 0 ? 0 : side == 1 ? t : side == 2 ? kSquaresPerSide : kSquaresPerSide - t;
        visit(kSquaresPerSide * square.column + i, kSquaresPerSide * square.row + j);
    }
}

// The level a new block at an empty `square` would take inside: the mean of the edge heights
// the blocks beside it hold; false when they hold none.
bool newSquareLevel(const BlockGeometry& geometry, const BlockAt& blockAt, const MapSquare& square, float& level)
{
    // The sum is kept in double so that many edge heights add up without float rounding.
    double sum = 0.0;
    int count = 0;
    forEdgeSamples(square, [&](int x, int z) {
        float height = 0.0f;
        if (heldHeight(geometry, blockAt, x, z, nullptr, height)) {
            sum += height;
            ++count;
        }
    });
    if (count == 0)
        return false;
    level = float(sum / count);
    return true;
}

// True when any of the eight squares around, diagonals included, holds a block; the square itself
// is not counted.
bool touchesLandscape(const BlockAt& blockAt, const MapSquare& square)
{
    for (int dc = -1; dc <= 1; ++dc)
        for (int da = -1; da <= 1; ++da)
            if ((da != 0 || dc != 0) && blockAt(square.column + da, square.row + dc) >= 0)
                return true;
    return false;
}

// Where `ray` meets the level `level`, as a map square; false when it does not, or off the map.
bool squareAtLevel(const Ray& ray, float level, MapSquare& square)
{
    // A ray running level never meets the plane.
    if (std::fabs(ray.direction.y) < 1e-6f)
        return false;
    const float t = (level - ray.origin.y) / ray.direction.y;
    // A plane behind the ray's origin, or at it, does not count as a hit.
    if (t <= 0.0f)
        return false;
    // World x and z run as the negatives of map coordinates (the outline is built at -kCellSpacing
    // * x), so they are negated before dividing by the block span.
    const float column = std::floor(-(ray.origin.x + t * ray.direction.x) / kBlockSpan);
    const float row = std::floor(-(ray.origin.z + t * ray.direction.z) / kBlockSpan);
    if (column < 0.0f || column >= float(kMapSide) || row < 0.0f || row >= float(kMapSide))
        return false;
    square = {int(column), int(row)};
    return true;
}

}  // namespace

SquareTarget squareUnderCursor(const Landscape& landscape, const PickResult& pick, const Ray& ray)
{
    const BlockGeometry& geometry = landscape.geometry;
    const BlockAt blockAt(geometry);
    SquareTarget target;
    float level = 0.0f;
    // A picked block wins: the target is that block's own square, to be removed.
    if (pick.hitCount > 0 && pick.hitBlocks[0] >= 0 && pick.hitBlocks[0] < geometry.blockCount) {
        const BlockInfo& info = geometry.blockInfo[pick.hitBlocks[0]];
        target.square = {info.mapColumn, info.mapRow};
        target.action = SquareAction::Remove;
        target.block = pick.hitBlocks[0];
    } else {
        // The middle of the landscape's heights first, then the level of the square found
        // there, so that a square beside high or low ground is found where it would lie.
        Vec3 low, high;
        // When the bounds cannot be found, the level stays 0.
        if (landscapeBounds(geometry, low, high))
            level = 0.5f * (low.y + high.y);
        MapSquare square;
        if (!squareAtLevel(ray, level, square))
            return target;
        float squareLevel = level;
        // The ray is met again at the found square's own level, because it may cross that level
        // over a different square; that square's level is then taken. If the second hit fails,
        // squareAtLevel leaves `square` unchanged, and the first square keeps the first square's
        // level.
        if (newSquareLevel(geometry, blockAt, square, squareLevel) && squareAtLevel(ray, squareLevel, square))
            newSquareLevel(geometry, blockAt, square, squareLevel);
        level = squareLevel;
        // An occupied square, or one away from a landscape that has blocks, gives action None with
        // an empty outline.
        if (blockAt(square.column, square.row) >= 0 || (geometry.blockCount > 0 && !touchesLandscape(blockAt, square)))
            return target;
        target.square = square;
        target.action = SquareAction::Add;
    }
    // Edge samples that a block holds take its height, and the rest take `level`. For Remove,
    // every sample is held by the block itself.
    forEdgeSamples(target.square, [&](int x, int z) {
        float height = level;
        heldHeight(geometry, blockAt, x, z, nullptr, height);
        target.outline.push_back({-float(kCellSpacing * x), height, -float(kCellSpacing * z)});
    });
    return target;
}

SquareEditResult changeSquare(Landscape& landscape, const MapSquare& square, SquareAction action,
                              const SquareFill& fill, const std::string& name, EditHistory* history)
{
    SquareEditResult result;
    if (action == SquareAction::None)
        return result;
    // The heights edited in the geometry go into the file image first, otherwise rebuilding from
    // the image would drop them.
    writeBackHeights(landscape.geometry, landscape.file);
    const std::vector<MapSquare> squares{square};
    const bool made = action == SquareAction::Add
                          ? addSquares(landscape.file, squares, fill, name, result.change, result.refusal)
                          : removeSquares(landscape.file, squares, name, result.change, result.refusal);
    if (!made) {
        // Only a refused Add at the record limit is reported as out of records.
        result.outOfRecords = action == SquareAction::Add && landscape.file.blockRecordCount() >= kMaxBlockRecords;
        return result;
    }
    // History is told before the new image is loaded, so the image it keeps is the one from before
    // the change.
    if (history)
        history->beforeLayoutChange();
    landscape.file.reloadImage(result.change.image);
    // Swapping with an empty vector releases the buffer, which clear would keep.
    std::vector<uint8_t>().swap(result.change.image);
    landscape.geometry.blockCount = 0;
    deriveLandscape(landscape);
    result.applied = true;
    return result;
}

SquareAction squareAction(const BlockGeometry& geometry, const MapSquare& square)
{
    if (square.column < 0 || square.column >= kMapSide || square.row < 0 || square.row >= kMapSide)
        return SquareAction::None;
    const BlockAt blockAt(geometry);
    if (blockAt(square.column, square.row) >= 0)
        return SquareAction::Remove;
    return geometry.blockCount == 0 || touchesLandscape(blockAt, square) ? SquareAction::Add : SquareAction::None;
}

// Images are found by mirroring each square's middle sample, which lies well inside the square, so
// dividing it by kSquaresPerSide gives the right square without boundary ambiguity.
std::vector<MapSquare> mirroredSquares(MirrorMode mode, const MirrorExtent& extent, const MapSquare& square)
{
    std::vector<MapSquare> images;
    if (extent.empty)
        return images;
    // A square's middle sample mirrors onto the middle sample of its image.
    const GridSample middle{kSquaresPerSide * square.column + kSquaresPerSide / 2,
                            kSquaresPerSide * square.row + kSquaresPerSide / 2};
    for (const MirrorTransform& transform : mirrorTransforms(mode)) {
        const GridSample image = mirrorSample(transform, extent, middle);
        // Negative samples are skipped before dividing, because division rounds toward zero and
        // would put -1 into square 0.
        if (image.x < 0 || image.z < 0)
            continue;
        const MapSquare mirrored{image.x / kSquaresPerSide, image.z / kSquaresPerSide};
        if (mirrored.column >= kMapSide || mirrored.row >= kMapSide)
            continue;
        const auto same = [&](const MapSquare& other) {
            return other.column == mirrored.column && other.row == mirrored.row;
        };
        // The square itself and any repeated image are left out.
        if (!same(square) && std::none_of(images.begin(), images.end(), same))
            images.push_back(mirrored);
    }
    return images;
}
