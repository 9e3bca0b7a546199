// The coarse levels of a block: which diagonal each coarse square takes, how far each level
// strays from the full surface, its triangles over the block's own vertices, and the skirts
// that hide the gaps where neighbours are drawn at other levels.
#include "landscape/DetailLevels.h"

#include "landscape/Neighbours.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

namespace {

// The first bit of level `level`'s squares in BlockLevels::diagonals.
constexpr int squareOffset(int level)
{
    int offset = 0;
    for (int l = 1; l < level; ++l)
        offset += levelSquares(l) * levelSquares(l);
    return offset;
}
static_assert(squareOffset(kDetailLevels) == kCoarseSquares);

// The block's heights on the 17 x 17 grid and the diagonals of its full squares.
class FullSurface {
public:
    FullSurface(const BlockGeometry& geometry, int block, const Vec3& light)
        : positions_(geometry.vertexPositions[block]), normals_(geometry.vertexNormals[block]),
          triangles_(geometry.blockTriangles[block]), light_(light)
    {
    }

    float height(int i, int j) const { return positions_[i + kCellsPerSide * j].y; }

    // The diffuse light at sample (i, j): its normal's cosine to the light, 0 facing away.
    float diffuse(int i, int j) const { return std::max(0.0f, dot(normals_[i + kCellsPerSide * j], light_)); }

    // True when full square (i, j) is cut from (i, j) to (i + 1, j + 1).
    bool risingDiagonal(int i, int j) const { return triangles_[2 * (16 * i + j)].diagonalFlag == 1; }

    // The height at the centre of full square (i, j), on its diagonal.
    float centreHeight(int i, int j) const
    {
        return risingDiagonal(i, j) ? 0.5f * (height(i, j) + height(i + 1, j + 1))
                                    : 0.5f * (height(i + 1, j) + height(i, j + 1));
    }

private:
    const Vec3* positions_;
    const Vec3* normals_;
    const BlockTriangle* triangles_;
    Vec3 light_;
};

// The height of a square with corner heights h00 (at its own corner), h10 (one step along i),
// h01 (along j) and h11, cut by the given diagonal, at (x, y) in 0 .. 1 across it.
float squareHeight(float h00, float h10, float h01, float h11, bool rising, float x, float y)
{
    if (rising)
        return x >= y ? h00 + x * (h10 - h00) + y * (h11 - h10) : h00 + y * (h01 - h00) + x * (h11 - h01);
    return x + y <= 1.0f ? h00 + x * (h10 - h00) + y * (h01 - h00)
                         : h11 + (1.0f - x) * (h01 - h11) + (1.0f - y) * (h10 - h11);
}

// Keeps the largest distance, and NaN once one distance is NaN.
void keepLargest(float& largest, float distance)
{
    if (distance > largest || distance != distance)
        largest = distance;
}

// The largest distance between a quantity of the full surface, `atSample(i, j)`, and what the
// coarse square of side `step` at grid corner (i0, j0), cut by the given diagonal, interpolates
// from its corners' values: at the full samples in it and, where `atCentre(i, j)` gives a
// value, at the full squares' centres.
template <typename AtSample, typename AtCentre>
float squareDeparture(int i0, int j0, int step, bool rising, AtSample atSample, AtCentre atCentre)
{
    const float v00 = atSample(i0, j0);
    const float v10 = atSample(i0 + step, j0);
    const float v01 = atSample(i0, j0 + step);
    const float v11 = atSample(i0 + step, j0 + step);
    const auto coarse = [&](float a, float b) {
        return squareHeight(v00, v10, v01, v11, rising, a / float(step), b / float(step));
    };
    float largest = 0.0f;
    for (int a = 0; a <= step; ++a) {
        for (int b = 0; b <= step; ++b) {
            keepLargest(largest, std::fabs(atSample(i0 + a, j0 + b) - coarse(float(a), float(b))));
            if (a == step || b == step)
                continue;
            if (const std::optional<float> centre = atCentre(i0 + a, j0 + b))
                keepLargest(largest, std::fabs(*centre - coarse(float(a) + 0.5f, float(b) + 0.5f)));
        }
    }
    return largest;
}

// The largest height distance between the full surface and the coarse square, over the full
// samples and full square centres in it.
float squareError(const FullSurface& full, int i0, int j0, int step, bool rising)
{
    return squareDeparture(
        i0, j0, step, rising, [&](int i, int j) { return full.height(i, j); },
        [&](int i, int j) { return std::optional<float>(full.centreHeight(i, j)); });
}

// The largest difference between the diffuse light at a full sample and what the coarse
// square gives there, interpolated between its corners' light as GL shades a triangle.
float squareShadingError(const FullSurface& full, int i0, int j0, int step, bool rising)
{
    return squareDeparture(
        i0, j0, step, rising, [&](int i, int j) { return full.diffuse(i, j); },
        [](int, int) { return std::optional<float>(); });
}

// How much of the coarse square of side `step` at grid corner (i0, j0), cut by the given
// diagonal, is lit more than `limit` apart from the full surface, both shaded as GL shades
// them (each triangle's corner light interpolated across it): the area, in full squares.
// Both lights are linear over the pieces that the full squares' edges and diagonals and the
// coarse diagonal cut, whose corners are the full samples and the full squares' centres: a
// full square whose corners and centre all lie within the limit lies within it throughout,
// and in the others the share is counted over a grid of points inside.
float squareShadingArea(const FullSurface& full, int i0, int j0, int step, bool rising, float limit)
{
    const float v00 = full.diffuse(i0, j0);
    const float v10 = full.diffuse(i0 + step, j0);
    const float v01 = full.diffuse(i0, j0 + step);
    const float v11 = full.diffuse(i0 + step, j0 + step);
    constexpr int kPoints = 4;  // a side, in each full square
    float area = 0.0f;
    for (int a = 0; a < step; ++a) {
        for (int b = 0; b < step; ++b) {
            const int i = i0 + a;
            const int j = j0 + b;
            const float d00 = full.diffuse(i, j);
            const float d10 = full.diffuse(i + 1, j);
            const float d01 = full.diffuse(i, j + 1);
            const float d11 = full.diffuse(i + 1, j + 1);
            const bool fullRising = full.risingDiagonal(i, j);
            // Apart at (x, y) in 0 .. 1 across the full square.
            const auto apart = [&](float x, float y) {
                const float across = (float(a) + x) / float(step);
                const float along = (float(b) + y) / float(step);
                const float coarse = squareHeight(v00, v10, v01, v11, rising, across, along);
                return std::fabs(squareHeight(d00, d10, d01, d11, fullRising, x, y) - coarse) > limit;
            };
            if (!apart(0.0f, 0.0f) && !apart(1.0f, 0.0f) && !apart(0.0f, 1.0f) && !apart(1.0f, 1.0f) &&
                !apart(0.5f, 0.5f))
                continue;
            int count = 0;
            for (int x = 0; x < kPoints; ++x)
                for (int y = 0; y < kPoints; ++y)
                    count += apart((float(x) + 0.5f) / kPoints, (float(y) + 0.5f) / kPoints) ? 1 : 0;
            area += float(count) / float(kPoints * kPoints);
        }
    }
    return area;
}

// One block edge: where it runs on the grid, which neighbour lies across it and which of the
// neighbour's edges faces it, and which way is out of the block.
struct Edge {
    int slot;        // neighbour slot
    bool alongJ;     // the edge runs along j (at a fixed i), else along i (at a fixed j)
    int fixed;       // the fixed grid coordinate: 0 or 16
    float outX, outZ;  // outward direction in the ground plane
};

// Grid column i runs towards -x and row j towards -z, so the i = 0 edge faces +x.
constexpr Edge kEdges[4] = {{kSlotPlusX, true, 0, 1.0f, 0.0f},
                            {kSlotMinusX, true, 16, -1.0f, 0.0f},
                            {kSlotPlusZ, false, 0, 0.0f, 1.0f},
                            {kSlotMinusZ, false, 16, 0.0f, -1.0f}};

// The vertex index of sample n (0 .. 16) along an edge at grid coordinate `fixed`.
int edgeVertex(const Edge& edge, int fixed, int n)
{
    return edge.alongJ ? fixed + kCellsPerSide * n : n + kCellsPerSide * fixed;
}

// The lowest point between samples `from` and `to` of an edge with heights `heights` (17
// samples) drawn at `level`: straight between the level's kept samples, so its lowest point
// lies at a sample in the range or where the range cuts a straight piece.
float lowestOnEdge(const float heights[kCellsPerSide], int from, int to, int level)
{
    const int step = levelStep(level);
    const auto at = [&](int n) {
        const int start = std::min(n / step * step, 16 - step);
        return heights[start] + float(n - start) / float(step) * (heights[start + step] - heights[start]);
    };
    float lowest = at(from);
    for (int n = from + 1; n <= to; ++n)
        lowest = std::min(lowest, at(n));
    return lowest;
}

// The same, lowest over every level the edge may be drawn at.
float lowestAnyLevel(const float heights[kCellsPerSide], int from, int to)
{
    float lowest = lowestOnEdge(heights, from, to, 0);
    for (int level = 1; level < kDetailLevels; ++level)
        lowest = std::min(lowest, lowestOnEdge(heights, from, to, level));
    return lowest;
}

}  // namespace

BlockLevels measureBlockLevels(const BlockGeometry& geometry, int block, const Vec3& light, float shadingLimit)
{
    assert(block >= 0 && block < geometry.blockCount);
    const FullSurface full(geometry, block, light);
    BlockLevels levels;
    for (int level = 1; level < kDetailLevels; ++level) {
        const int step = levelStep(level);
        const int squares = levelSquares(level);
        float largest = 0.0f;
        float shading = 0.0f;
        float shadedArea = 0.0f;
        for (int j = 0; j < squares; ++j) {
            for (int i = 0; i < squares; ++i) {
                const int i0 = i * step;
                const int j0 = j * step;
                const float risingError = squareError(full, i0, j0, step, true);
                const float fallingError = squareError(full, i0, j0, step, false);
                const float risingShading = squareShadingError(full, i0, j0, step, true);
                const float fallingShading = squareShadingError(full, i0, j0, step, false);
                // A diagonal whose light stays within `shadingLimit` wins, for the other would
                // keep the level out at any distance; then the one that strays less in height,
                // and on a tie (a flat square) the full square at the corner decides.
                const bool risingLit = risingShading <= shadingLimit;
                const bool fallingLit = fallingShading <= shadingLimit;
                const bool rising = risingLit != fallingLit
                                        ? risingLit
                                        : risingError < fallingError ||
                                              (!(fallingError < risingError) && full.risingDiagonal(i0, j0));
                levels.diagonals[std::size_t(squareOffset(level) + i + squares * j)] = rising;
                keepLargest(largest, rising ? risingError : fallingError);
                keepLargest(shading, rising ? risingShading : fallingShading);
                shadedArea += squareShadingArea(full, i0, j0, step, rising, shadingLimit);
            }
        }
        levels.error[level] = largest;
        levels.shadingError[level] = shading;
        levels.shadingShare[level] = shadedArea / float(kTrianglesPerBlock / 2);
    }
    return levels;
}

int levelCorners(const BlockLevels& levels, int level, uint16_t corners[kTrianglesPerBlock * 3])
{
    assert(level >= 1 && level < kDetailLevels);
    const int step = levelStep(level);
    const int squares = levelSquares(level);
    const int right = step;
    const int down = kCellsPerSide * step;
    int n = 0;
    for (int i = 0; i < squares; ++i) {
        for (int j = 0; j < squares; ++j) {
            const int k = i * step + kCellsPerSide * j * step;
            const bool rising = levels.diagonals[std::size_t(squareOffset(level) + i + squares * j)];
            // The corner orders of the full squares, scaled by the step.
            const int square[6] = {rising ? k + right : k,
                                   rising ? k : k + down,
                                   rising ? k + right + down : k + right,
                                   rising ? k + down : k + right + down,
                                   rising ? k + right + down : k + right,
                                   rising ? k : k + down};
            for (const int corner : square)
                corners[n++] = uint16_t(corner);
        }
    }
    return n;
}

void buildLevelMesh(const BlockGeometry& geometry, const BlockLevels& levels, int block, int level, LevelMesh& mesh)
{
    assert(block >= 0 && block < geometry.blockCount);
    assert(level >= 0 && level < kDetailLevels);
    const Vec3* positions = geometry.vertexPositions[block];
    std::copy_n(positions, kCellsPerBlock, mesh.positions);
    std::copy_n(geometry.vertexNormals[block], kCellsPerBlock, mesh.normals);
    std::copy_n(geometry.vertexTexCoords[block], kCellsPerBlock, mesh.texCoords);
    mesh.vertexCount = kCellsPerBlock;
    mesh.surfaceCorners = level > 0 ? levelCorners(levels, level, mesh.corners) : 0;
    mesh.skirtCorners = 0;

    const int step = levelStep(level);
    for (int e = 0; e < 4; ++e) {
        const Edge& edge = kEdges[e];
        mesh.edgeCorners[e] = 0;
        const int neighbour = geometry.blockInfo[block].neighbours[edge.slot];
        if (neighbour < 0)
            continue;
        float own[kCellsPerSide];
        float facing[kCellsPerSide];
        for (int n = 0; n < kCellsPerSide; ++n) {
            own[n] = positions[edgeVertex(edge, edge.fixed, n)].y;
            facing[n] = geometry.vertexPositions[neighbour][edgeVertex(edge, 16 - edge.fixed, n)].y;
        }
        // Each piece of the strip, between kept samples n and n + step, reaches a unit below
        // the lowest point of this block's edge there and of the neighbour's edge there at
        // any level it may be drawn at: so it covers whatever gap opens, and hangs no further.
        float pieceBottom[16];
        for (int n = 0; n < 16; n += step)
            pieceBottom[n / step] =
                std::min(lowestOnEdge(own, n, n + step, level), lowestAnyLevel(facing, n, n + step)) - 1.0f;
        // The lower vertex under edge sample n is `below + n / step`, as low as the pieces on
        // either side of it need.
        const int below = mesh.vertexCount;
        for (int n = 0; n <= 16; n += step) {
            const int top = edgeVertex(edge, edge.fixed, n);
            const float bottom =
                std::min(pieceBottom[std::max(n - step, 0) / step], pieceBottom[std::min(n, 16 - step) / step]);
            mesh.positions[mesh.vertexCount] = {positions[top].x, bottom, positions[top].z};
            mesh.normals[mesh.vertexCount] = mesh.normals[top];
            mesh.texCoords[mesh.vertexCount] = mesh.texCoords[top];
            ++mesh.vertexCount;
        }
        for (int n = 0; n < 16; n += step) {
            const int a = edgeVertex(edge, edge.fixed, n);
            const int b = edgeVertex(edge, edge.fixed, n + step);
            const int lowA = below + n / step;
            const int lowB = lowA + 1;
            // Triangle (a, b, lowA) faces (dz, 0, -dx) for the edge direction (dx, dz); the
            // strip is wound so that its front faces out of the block.
            const float dx = positions[b].x - positions[a].x;
            const float dz = positions[b].z - positions[a].z;
            const bool forward = dz * edge.outX - dx * edge.outZ > 0.0f;
            const int quad[6] = {a, forward ? b : lowA, forward ? lowA : b, b, forward ? lowB : lowA, forward ? lowA : lowB};
            for (const int corner : quad)
                mesh.corners[mesh.surfaceCorners + mesh.skirtCorners++] = uint16_t(corner);
            mesh.edgeCorners[e] += 6;
        }
    }
}
