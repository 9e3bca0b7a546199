// Compaction merges block records that hold the same bytes and drops records no square names,
// without changing the ground: every square keeps its cells and the heightmap export stays the
// same.
#include "landscape/Compaction.h"
#include "landscape/Heightmap.h"
#include "landscape/Landscape.h"
#include "landscape/LandscapeFile.h"
#include "landscape/RecordSplit.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The cells every square shows, square by square (empty where there is no block).
std::vector<std::vector<uint8_t>> cellsBySquare(const LandscapeFile& file)
{
    std::vector<std::vector<uint8_t>> squares(kMaxBlocks);
    for (int square = 0; square < kMaxBlocks; ++square)
        if (const int entry = file.header->blockMap[square]) {
            const auto* cells = reinterpret_cast<const uint8_t*>(file.blockRecords[entry - 1].cells);
            squares[std::size_t(square)].assign(cells, cells + sizeof(BlockRecord::cells));
        }
    return squares;
}

std::vector<uint8_t> imageOf(const LandscapeFile& file)
{
    std::vector<uint8_t> bytes;
    file.copyFileBytes(bytes);
    return bytes;
}

void expectSameGround(const LandscapeFile& before, const LandscapeFile& after)
{
    EXPECT_TRUE(cellsBySquare(before) == cellsBySquare(after)) << "every square keeps its cells";
    const Heightmap a = exportHeights(before), b = exportHeights(after);
    EXPECT_TRUE(a.heights == b.heights && a.covered == b.covered) << "the heightmap export is the same";
}

// Records 1 .. n at squares (r, 0), every cell of record r at height 10 r.
LandscapeBuilder rowOfRecords(int n)
{
    LandscapeBuilder builder(n, 1, 1);
    for (int r = 0; r < n; ++r) {
        builder.setMapEntry(r, 0, r + 1);
        builder.setBlockHeights(r, uint16_t(10 * (r + 1)));
    }
    return builder;
}

TEST(Compaction, IdenticalRecordsMergeAndUnusedOnesGo)
{
    struct Case {
        const char* name;
        LandscapeBuilder builder;
        int freed, merged, unused;
        std::vector<int> map;  // entries of squares (0, 0) .. (n - 1, 0) afterwards
    };
    std::vector<Case> cases;
    cases.push_back({"no duplicates", rowOfRecords(4), 0, 0, 0, {1, 2, 3, 4}});
    {
        LandscapeBuilder b = rowOfRecords(4);
        b.setBlockHeights(2, 20);  // record 3 becomes a copy of record 2
        cases.push_back({"two identical records", std::move(b), 1, 1, 0, {1, 2, 2, 3}});
    }
    {
        // Records 2, 4 and 6 the same, 3 and 5 the same; record 7 is named by no square.
        LandscapeBuilder b = rowOfRecords(7);
        for (const int r : {3, 5})
            b.setBlockHeights(r, 20);
        b.setBlockHeights(4, 30);
        b.setMapEntry(6, 0, 0);
        cases.push_back({"a chain of several", std::move(b), 4, 3, 1, {1, 2, 3, 2, 3, 2, 0}});
    }
    {
        // Same cells, but one trailing byte differs: not the same record.
        LandscapeBuilder b = rowOfRecords(2);
        b.setBlockHeights(1, 10);
        b.block(1).trailing[0] = 1;
        cases.push_back({"records that differ outside the cells", std::move(b), 0, 0, 0, {1, 2}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LandscapeFile file;
        loadOrFail(file, c.builder);
        const CompactionPlan plan = planCompaction(file);
        EXPECT_EQ(plan.freed(), c.freed);
        EXPECT_EQ(plan.merged, c.merged);
        EXPECT_EQ(plan.unused, c.unused);
        EXPECT_EQ(plan.recordsAfter, file.blockRecordCount() - c.freed);
        for (std::size_t a = 0; a < c.map.size(); ++a)
            EXPECT_EQ(plan.blockMap[a], c.map[a]) << "square " << a << ",0";

        const std::vector<uint8_t> image = compactedImage(file, plan);
        if (c.freed == 0) {
            EXPECT_TRUE(image == imageOf(file)) << "nothing to free leaves every byte";
        }
        LandscapeFile compacted;
        std::string error;
        ASSERT_TRUE(loadImage(compacted, image, error)) << error;
        EXPECT_EQ(compacted.blockRecordCount(), plan.recordsAfter);
        for (int r = 0; r < compacted.blockRecordCount(); ++r)
            EXPECT_EQ(compacted.blockRecords[r].recordNumber, r + 1);
        expectSameGround(file, compacted);
        EXPECT_EQ(planCompaction(compacted).freed(), 0) << "a second compaction frees nothing";
    }
}

// In the editor, a square that was given a record of its own and then brought back by hand to
// what it held merges back into the record it came from; an edited one stays apart.
TEST(Compaction, SplitsUndoneByHandMergeBack)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}, {4, 4, 50}});
    builder.setMapEntry(2, 0, 1);
    builder.setMapEntry(6, 0, 1);
    auto landscape = std::make_unique<Landscape>();
    loadOrFail(landscape->file, builder);
    deriveLandscape(*landscape);
    LandscapeFile original;  // as the editor loaded it, border words stitched
    loadOrFail(original, builder);
    deriveAll(original);

    BlockGeometry& geometry = landscape->geometry;
    const auto blockAt = [&](int a, int c) {
        for (int b = 0; b < geometry.blockCount; ++b)
            if (geometry.blockInfo[b].mapColumn == a && geometry.blockInfo[b].mapRow == c)
                return b;
        return -1;
    };
    const int undone = blockAt(2, 0), edited = blockAt(6, 0);
    ASSERT_TRUE(giveBlockOwnRecord(landscape->file, geometry, undone));
    ASSERT_TRUE(giveBlockOwnRecord(landscape->file, geometry, edited));
    geometry.vertexPositions[undone][40].y += 7.0f;  // raised, and lowered again by hand
    geometry.vertexPositions[undone][40].y -= 7.0f;
    geometry.vertexPositions[edited][40].y += 7.0f;
    ASSERT_EQ(landscape->file.blockRecordCount(), 4);

    const CompactionPlan plan = compactLandscape(*landscape);
    EXPECT_EQ(plan.freed(), 1);
    EXPECT_EQ(landscape->file.blockRecordCount(), 3);
    EXPECT_EQ(landscape->file.header->blockMap[2], 1) << "the square undone by hand names its source again";
    EXPECT_EQ(landscape->file.header->blockMap[6], 3) << "the edited square keeps a record of its own";
    EXPECT_EQ(geometry.blockInfo[undone].recordNumber, 1);
    EXPECT_EQ(geometry.blockInfo[edited].recordNumber, 3);

    // Saved and loaded again: the ground is what the editor showed.
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeLandscape(*landscape, dir.file("compacted.lnd"), error)) << error;
    LandscapeFile saved;
    ASSERT_TRUE(saved.load(dir.file("compacted.lnd"), error)) << error;
    const std::vector<std::vector<uint8_t>> before = cellsBySquare(original), after = cellsBySquare(saved);
    for (int square = 0; square < kMaxBlocks; ++square) {
        if (square != 6) {
            EXPECT_TRUE(before[std::size_t(square)] == after[std::size_t(square)]) << "square " << square;
        }
    }
    EXPECT_EQ(saved.blockRecords[2].cells[40].height, 107);

    // A landscape with nothing to free is left as it was.
    const std::vector<uint8_t> image = imageOf(landscape->file);
    EXPECT_EQ(compactLandscape(*landscape).freed(), 0);
    EXPECT_TRUE(image == imageOf(landscape->file));
}

TEST(Compaction, TheFileIsWrittenSafely)
{
    TempDir dir;
    LandscapeBuilder builder = rowOfRecords(3);
    builder.setBlockHeights(2, 10);
    ASSERT_TRUE(builder.writeTo(dir.file("in.lnd")));

    CompactionPlan plan;
    std::string error;
    ASSERT_TRUE(compactLandscapeFile(dir.file("in.lnd"), dir.file("out.lnd"), plan, error)) << error;
    EXPECT_EQ(plan.freed(), 1);
    LandscapeFile in, out;
    ASSERT_TRUE(in.load(dir.file("in.lnd"), error)) << error;
    ASSERT_TRUE(out.load(dir.file("out.lnd"), error)) << error;
    EXPECT_EQ(out.blockRecordCount(), 2);
    expectSameGround(in, out);

    // In place, the file itself is replaced.
    ASSERT_TRUE(compactLandscapeFile(dir.file("in.lnd"), dir.file("in.lnd"), plan, error)) << error;
    EXPECT_TRUE(readFileBytes(dir.file("in.lnd")) == readFileBytes(dir.file("out.lnd")));

    // A file that cannot be read writes nothing.
    EXPECT_FALSE(compactLandscapeFile(dir.file("missing.lnd"), dir.file("none.lnd"), plan, error));
    EXPECT_NE(error.find("missing.lnd"), std::string::npos) << error;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.lnd", "out.lnd"}));
}

}  // namespace
