/*
 * Builds small landscape images for tests with LandscapeBuilder, loads them into a LandscapeFile
 * and runs the geometry steps on the result. Map entries hold 1-based record numbers, so block
 * index i is entered as i + 1. deriveAll runs block building, neighbour linking, normals and
 * border stitching in that order.
 */
#include "support/LandscapeFixtures.h"

#include "landscape/Neighbours.h"
#include "landscape/Normals.h"

#include <gtest/gtest.h>

#include <cstring>

LandscapeBuilder fixtureLandscape(std::initializer_list<FixtureBlock> blocks, int materials, int textures)
{
    LandscapeBuilder builder(int(blocks.size()), materials, textures);
    int index = 0;
    for (const FixtureBlock& block : blocks) {
        builder.setMapEntry(block.column, block.row, index + 1);
        builder.setBlockHeights(index, block.height);
        ++index;
    }
    return builder;
}

LandscapeBuilder fieldLandscape(std::initializer_list<std::pair<int, int>> squares,
                                const std::function<uint16_t(int x, int z)>& height, int materials)
{
    // Each square gets its own record, and every block shares a single texture.
    LandscapeBuilder builder(int(squares.size()), materials, 1);
    int index = 0;
    for (const auto& [a, c] : squares) {
        for (int j = 0; j < kCellsPerSide; ++j)
            for (int i = 0; i < kCellsPerSide; ++i)
                builder.block(index).cells[i + kCellsPerSide * j].height = height(16 * a + i, 16 * c + j);
        builder.setMapEntry(a, c, ++index);
    }
    return builder;
}

LandscapeBuilder fullRecordsLandscape(int materials, uint16_t height, int raised, uint16_t raisedHeight)
{
    constexpr int kRecords = 255;
    LandscapeBuilder builder(kRecords, materials, 1);
    for (int r = 0; r < kRecords; ++r) {
        // Records fill the map row by row: record r + 1 goes in column r % kMapSide, row r /
        // kMapSide.
        builder.setMapEntry(r % kMapSide, r / kMapSide, r + 1);
        builder.setBlockHeights(r, r == raised ? raisedHeight : height);
    }
    // Square (31, 7) also points to record 1, so one record appears twice in the map.
    builder.setMapEntry(31, 7, 1);
    return builder;
}

bool loadImage(LandscapeFile& file, const std::vector<uint8_t>& bytes, std::string& error, const std::string& name)
{
    // At least one byte is allocated, so the buffer is never null even for empty input; the size
    // passed on stays zero in that case.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    if (!bytes.empty())
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    return file.loadFromBytes(std::move(copy), bytes.size(), name, error);
}

void loadOrFail(LandscapeFile& file, const LandscapeBuilder& builder)
{
    std::string error;
    ASSERT_TRUE(loadImage(file, builder.bytes(), error)) << error;
}

std::unique_ptr<BlockGeometry> makeGeometry() { return std::make_unique<BlockGeometry>(); }

std::unique_ptr<BlockGeometry> buildAndLink(const LandscapeFile& file)
{
    auto geometry = makeGeometry();
    buildBlocks(file, *geometry);
    linkNeighbours(*geometry);
    return geometry;
}

std::unique_ptr<BlockGeometry> deriveAll(LandscapeFile& file)
{
    auto geometry = buildAndLink(file);
    computeNormals(*geometry);
    stitchBorderAttributes(*geometry, file);
    return geometry;
}
