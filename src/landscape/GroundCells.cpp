// Cells from the ground: stored heights, materials by height, slope and wetness, and the
// diagonal that splits each square along its flatter direction.
#include "landscape/GroundData.h"
#include "landscape/Noise.h"

#include <cmath>

namespace ground {

namespace {

constexpr float kSeaLevel = 6.0f;  // ground at or below this is under water

}  // namespace

uint16_t wholeHeight(float height)
{
    // Generated ground is continuous: it takes the nearest whole height, which the cell then
    // stores as it is.
    return storedHeight(std::round(clampHeight(height)));
}

GroundGrid::GroundGrid(int firstColumn, int firstRow, int columns, int rows, const GroundField& field)
    : firstColumn_(firstColumn - 1), firstRow_(firstRow - 1), columns_(columns + 2), rows_(rows + 2)
{
    ground_.reserve(std::size_t(columns_) * std::size_t(rows_));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            ground_.push_back(field(firstColumn_ + c, firstRow_ + r));
}

const Ground& GroundGrid::at(int column, int row) const
{
    return ground_[std::size_t(row - firstRow_) * std::size_t(columns_) + std::size_t(column - firstColumn_)];
}

float GroundGrid::slope(int column, int row) const
{
    const float gx = (height(column + 1, row) - height(column - 1, row)) / (2.0f * kCellSpacing);
    const float gz = (height(column, row + 1) - height(column, row - 1)) / (2.0f * kCellSpacing);
    return std::sqrt(gx * gx + gz * gz);
}

namespace {

// The material and alpha bits of ground with the given patch and variety noise (0..1).
uint16_t attributesOf(const Ground& ground, float slope, float patches, float variety)
{
    const float h = ground.height;
    uint16_t bits = 0;
    Material m = Grass;
    if (h <= kSeaLevel) {
        m = Sand;
        // Shallow water shows the sea floor dimmed; deeper water hardly at all.
        bits = h > -25.0f ? kAlpha128Bit : kAlpha15Bit;
    } else if (h < 22.0f + 22.0f * patches) {
        // Beaches by the sea; low hollows inland are wet ground.
        m = ground.inland < 0.8f ? Sand : Mud;
    } else if (slope > 1.05f - 0.25f * variety) {
        m = Rock;
    } else if (h > 420.0f + 100.0f * (patches - 0.5f)) {
        m = Snow;
    } else if (h > 250.0f + 60.0f * (variety - 0.5f)) {
        // Bare rock from the height of the foothills up: bright enough to read on slopes
        // turned away from the light, where grass and forest floor go near-black.
        m = Rock;
    } else if (ground.wetness > 0.45f) {
        m = Mud;
    } else if (patches > 0.56f && h < 200.0f && slope < 0.3f) {
        // Forest floor is the darkest ground: on level land only, where the light reaches.
        m = ForestFloor;
    } else if (variety > 0.6f && h < 260.0f) {
        m = Meadow;
    }
    return uint16_t(m | bits);
}

}  // namespace

uint16_t cellAttributes(const Ground& ground, float slope, int column, int row, int wrap)
{
    const float x = float(column), z = float(row);
    return attributesOf(ground, slope, fbm(x, z, 71, 3, 12, 0.5f, wrap), fbm(x, z, 72, 3, 15, 0.5f, wrap));
}

uint16_t flatGroundAttributes(float height)
{
    // Noise halfway: no patches of forest floor or meadow, no beach or hollow that comes and goes.
    return attributesOf(Ground{height, 0.0f, 1.0f}, 0.0f, 0.5f, 0.5f);
}

void fillBlock(BlockRecord& block, const GroundGrid& grid, int column, int row, int wrap)
{
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i) {
            const int gc = column + i, gr = row + j;
            CellRecord& cell = block.cells[i + kCellsPerSide * j];
            cell.height = wholeHeight(grid.at(gc, gr).height);
            cell.attributes = cellAttributes(grid.at(gc, gr), grid.slope(gc, gr), gc, gr, wrap);
            // Split the square along its flatter diagonal, as a surveyor would: the one
            // joining (i + 1, j) and (i, j + 1) when that pair is closer in height.
            const float across = std::fabs(grid.height(gc + 1, gr) - grid.height(gc, gr + 1));
            const float along = std::fabs(grid.height(gc, gr) - grid.height(gc + 1, gr + 1));
            if (across < along)
                cell.attributes |= kDiagonalBit;
        }
}

}  // namespace ground
