// Another version of the landscape's file replayed over it as an edit: the result is that file
// byte for byte, one undo of the history brings back the first, and what no edit makes (a
// turned diagonal, another map) is refused before anything changes.
#include "ToolsFixture.h"
#include "landscape/RecordSplit.h"
#include "support/LandscapeFixtures.h"
#include "tools/EditHistory.h"
#include "tools/FileReplay.h"

#include <gtest/gtest.h>

namespace {

// Squares (4, 4) and (9, 9) share record 1; (5, 4) has record 2.
LandscapeBuilder sharingLandscape()
{
    LandscapeBuilder builder = toolsLandscape({{4, 4, 100}, {5, 4, 100}});
    builder.setMapEntry(9, 9, 1);
    return builder;
}

std::vector<uint8_t> fileBytes(Landscape& landscape)
{
    std::vector<uint8_t> bytes;
    copyLandscapeFileBytes(landscape, bytes);
    return bytes;
}

std::unique_ptr<LandscapeFile> fileOf(const std::vector<uint8_t>& bytes)
{
    auto file = std::make_unique<LandscapeFile>();
    std::string error;
    EXPECT_TRUE(loadImage(*file, bytes, error)) << error;
    return file;
}

TEST(FileReplay, TheReplayGivesTheOtherFileAndOneUndoGivesTheFirstBack)
{
    // The other version: (9, 9) left record 1 for one of its own and was raised, and (5, 4) was
    // painted, as edits leave them.
    const std::unique_ptr<Landscape> edited = loadLandscape(sharingLandscape());
    const int far = blockAt(*edited, 9, 9);
    ASSERT_TRUE(giveBlockOwnRecord(edited->file, edited->geometry, far));
    edited->geometry.vertexPositions[far][cellIndex(3, 3)].y = 250.0f;
    recordOfBlock(edited->file, edited->geometry, blockAt(*edited, 5, 4)).cells[cellIndex(1, 1)].attributes ^= 0x1;
    const std::vector<uint8_t> target = fileBytes(*edited);
    const std::unique_ptr<LandscapeFile> targetFile = fileOf(target);

    const std::unique_ptr<Landscape> open = loadLandscape(sharingLandscape());
    const std::vector<uint8_t> original = fileBytes(*open);
    ASSERT_TRUE(replayableOver(open->file, *targetFile));
    EditHistory history;
    history.beginStroke(open->file, open->geometry, "Recovered changes");
    std::vector<int> changed = replayFile(*open, *targetFile, history);
    history.endStroke();
    std::sort(changed.begin(), changed.end());
    std::vector<int> expected = {far, blockAt(*open, 5, 4)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(changed, expected) << "(4, 4) keeps its record and cells";
    EXPECT_TRUE(fileBytes(*open) == target);
    EXPECT_FLOAT_EQ(open->geometry.vertexPositions[far][cellIndex(3, 3)].y, 250.0f);

    RestoredBlocks restored;
    ASSERT_TRUE(history.undo(open->file, open->geometry, restored));
    EXPECT_TRUE(fileBytes(*open) == original);
    EXPECT_EQ(open->file.blockRecordCount(), 2);
    ASSERT_TRUE(history.redo(open->file, open->geometry, restored));
    EXPECT_TRUE(fileBytes(*open) == target);
}

TEST(FileReplay, WhatNoEditMakesIsNotReplayed)
{
    const std::unique_ptr<Landscape> open = loadLandscape(sharingLandscape());
    struct Case {
        const char* what;
        void (*change)(LandscapeBuilder&);
        bool relaid;  // what a compaction and edits after it make: replaced whole, undone whole
    };
    const Case cases[] = {
        {"a turned diagonal", [](LandscapeBuilder& b) { b.block(1).cells[20].attributes ^= kDiagonalBit; }, false},
        {"a square more", [](LandscapeBuilder& b) { b.setMapEntry(0, 0, 2); }, false},
        {"a square on another record", [](LandscapeBuilder& b) { b.setMapEntry(9, 9, 2); }, true},
        {"another material record", [](LandscapeBuilder& b) { b.material(0).bands[5].weight ^= 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LandscapeBuilder builder = sharingLandscape();
        c.change(builder);
        const std::unique_ptr<LandscapeFile> target = fileOf(builder.bytes());
        EXPECT_FALSE(replayableOver(open->file, *target));
        EXPECT_EQ(relaidOver(open->file, *target), c.relaid);
    }
    // The same file is replayable and changes nothing.
    const std::unique_ptr<LandscapeFile> same = fileOf(sharingLandscape().bytes());
    EXPECT_TRUE(replayableOver(open->file, *same));
}

}  // namespace
