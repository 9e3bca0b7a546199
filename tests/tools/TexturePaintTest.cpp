/*
 * Tests the painting of cell materials into a landscape's records. paintAt runs one paintCells
 * call centred on a cell's vertex and returns the blocks it asks to rebuild and the footprint it
 * reached. cellWord gives direct access to a cell's attribute word in its record, so a test can
 * seed a word before painting and read it afterwards. The cases cover the material bits alone, the
 * exact radius bound, a stroke across a block edge, and a frame that gathers only the footprint.
 */
#include "ToolsFixture.h"
#include "tools/TexturePaint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The outputs of one paintCells call, kept on the heap by paintAt.
struct Frame {
    int rebuild[kFocusSlots];
    BrushFootprint footprint;
};

std::unique_ptr<Frame> paintAt(Landscape& state, int block, int i, int j, float radius,
                               uint8_t material, bool apply = true)
{
    auto frame = std::make_unique<Frame>();
    // The brush centre is the vertex position of cell (i, j), so the radius is measured from that
    // vertex.
    paintCells(state.geometry, state.file, block, state.geometry.vertexPositions[block][cellIndex(i, j)],
               radius, material, apply, frame->rebuild, frame->footprint);
    return frame;
}

uint16_t& cellWord(Landscape& state, int block, int i, int j)
{
    // The returned reference points into the file's record, so writing through it changes what
    // paintCells reads.
    return recordOfBlock(state.file, state.geometry, block).cells[cellIndex(i, j)].attributes;
}

// Only the material bits change, and a material above 15 paints its low four bits.
TEST(TexturePaintTest, WritesTheMaterialBitsOnly)
{
    struct { uint16_t start; uint8_t material; uint16_t end; } cases[] = {
        {0x0000, 5, 0x0005},
        {0xFFF3, 0x1B, 0xFFFB},   // 27 paints material 11
        {0x02B7, 0xF0, 0x02B0},   // 240 paints material 0; alpha, diagonal and bit 9 stay
        {0x0250, 15, 0x025F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.start << ", material " << int(c.material));
        // Each case starts from a new landscape, so paint from an earlier case cannot carry over.
        const auto state = loadLandscape(toolsLandscape({{0, 0, 100}}));
        ASSERT_TRUE(state);
        cellWord(*state, 0, 8, 8) = c.start;
        paintAt(*state, 0, 8, 8, 17.0f, c.material);
        EXPECT_EQ(cellWord(*state, 0, 8, 8), c.end);
    }
}

// Radius 17 on level ground: the grid neighbours lie exactly at the radius and stay unpainted.
TEST(TexturePaintTest, SmallestRadiusPaintsOnlyTheCentre)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(state);
    const auto frame = paintAt(*state, 0, 8, 8, 17.0f, 7);
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i)
            EXPECT_EQ(cellWord(*state, 0, i, j) & kMaterialMask, (i == 8 && j == 8) ? 7 : 0) << i << ", " << j;
    // Only the centre is reached, and block 0 is the one to rebuild.
    EXPECT_EQ(frame->footprint.count, 1);
    EXPECT_EQ(frame->rebuild[0], 0);
}

TEST(TexturePaintTest, StrokeAcrossABlockEdgePaintsTheNeighbour)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}}));
    ASSERT_TRUE(state);
    const int left = blockAt(*state, 0, 0);
    const int right = blockAt(*state, 1, 0);
    const auto frame = paintAt(*state, left, 15, 8, 40.0f, 9);
    // Right cell 0 lies 17 units from left cell 15, inside radius 40.
    EXPECT_EQ(cellWord(*state, right, 0, 8) & kMaterialMask, 9);
    EXPECT_EQ(cellWord(*state, right, 1, 8) & kMaterialMask, 9);  // 34 units away
    EXPECT_EQ(cellWord(*state, right, 3, 8) & kMaterialMask, 0);  // 68 units away
    EXPECT_EQ(frame->rebuild[0], left);
    EXPECT_EQ(frame->rebuild[4], right);  // ring slot 3
}

TEST(TexturePaintTest, ButtonUpOnlyGathersTheFootprint)
{
    const auto state = loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}}));
    ASSERT_TRUE(state);
    // The whole file buffer is copied, so the later comparison covers every byte.
    const std::vector<uint8_t> image(state->file.buffer.get(), state->file.buffer.get() + state->file.bufferSize);
    const auto frame = paintAt(*state, 0, 15, 8, 40.0f, 9, false);
    EXPECT_EQ(0, std::memcmp(image.data(), state->file.buffer.get(), image.size()));
    // A frame that does not apply asks for no rebuilds.
    for (const int slot : frame->rebuild)
        EXPECT_EQ(slot, -1);
    EXPECT_GT(frame->footprint.count, 1);
}

}  // namespace
