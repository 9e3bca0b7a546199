// The record budget in the real program: a map that names all 255 records it can, with the
// squares round the view's middle sharing record 1. A stroke there asks the budget box, whose
// "Linked editing" lets the stroke go on; and with K a linked stroke changes the shared record,
// is saved, and one Ctrl+Z gives back every byte. Judged from the files the program saves.
#include "SampleSession.h"
#include "landscape/LandscapeFile.h"
#include "landscape/ShareGroups.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kMiddleCell = 8 + 17 * 8;
constexpr uint16_t kSharedMiddle = 199;

// Record 1 at the 5 x 5 squares round (16, 14), where the editor's camera first looks; a record
// of its own at every other square of rows 9 ... 16 and the first 21 of row 17; two more, the
// same as each other, at the lone squares (0, 30) and (4, 30). Flat at 100, each record with a
// middle cell of its own height, so that only those two records are alike: 255 in all.
LandscapeBuilder fullMap()
{
    LandscapeBuilder builder(255, 2, 1);
    int next = 2;
    for (int c = 9; c <= 17; ++c) {
        for (int a = 0; a < kMapSide && next <= 253; ++a) {
            const bool shared = a >= 14 && a <= 18 && c >= 12 && c <= 16;
            builder.setMapEntry(a, c, shared ? 1 : next++);
        }
    }
    builder.setMapEntry(0, 30, 254);
    builder.setMapEntry(4, 30, 255);
    for (int r = 0; r < 255; ++r) {
        builder.setBlockHeights(r, 100);
        builder.block(r).cells[kMiddleCell].height = uint16_t(r == 0 ? kSharedMiddle : r >= 253 ? 500 : 200 + r);
    }
    return builder;
}

class RecordBudgetSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override
    {
        prepare();
        ASSERT_TRUE(writeFileBytes(dir.file("full.lnd"), fullMap().bytes()));
    }

    // Points at the middle of the view and waits for the footprint to show there.
    void pointAtTheMiddle()
    {
        view = editor.settledScreenshot();
        editor.moveTo(e2e::EditorOnDesktop::kClientWidth / 2, e2e::EditorOnDesktop::kClientHeight / 2);
        view = editor.settledChangeFrom(view);
        ASSERT_FALSE(view.empty()) << "the footprint did not follow the pointer";
    }

    std::vector<uint8_t> saveWithV(const std::string& name)
    {
        editor.key("v");
        EXPECT_TRUE(editor.waitForFile(dir.file(name))) << "no save to " << name << "; the editor said: " << editor.log();
        view = editor.settledScreenshot();
        return readFileBytes(dir.file(name));
    }

    // The saved landscape `name`: 255 records, the map as it was, and record 1, which every square
    // of the group shows, raised.
    void expectLinkedChange(const std::string& name)
    {
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(file.load(dir.file(name), error)) << error;
        EXPECT_EQ(file.blockRecordCount(), 255) << "no record was added";
        LandscapeFile before;
        ASSERT_TRUE(before.load(dir.file("full.lnd"), error)) << error;
        const ShareGroups groups = shareGroups(file);
        for (int square = 0; square < kMaxBlocks; ++square)
            ASSERT_EQ(file.header->blockMap[square], before.header->blockMap[square]) << "square " << square;
        EXPECT_EQ(groups.squaresNaming[1], 25);
        int raised = 0;
        for (int k = 0; k < kCellsPerBlock; ++k)
            raised += file.blockRecords[0].cells[k].height > before.blockRecords[0].cells[k].height;
        EXPECT_GT(raised, 0) << "record 1 did not change";
    }
};

}  // namespace

// The stroke is refused a record; the box names the ways on (Compact too, since two records
// are alike) and Return takes the first, "Linked editing": the refused frame runs again as a
// linked stroke, which changes record 1 and so all 25 squares naming it.
TEST_F(RecordBudgetSession, AtTheLastRecordTheBoxOffersLinkedEditingAndTheStrokeGoesOn)
{
    editor.answerChooser({dir.file("after.lnd")});
    std::string error;
    ASSERT_TRUE(editor.start("full.lnd", error, true)) << error;
    ASSERT_NO_FATAL_FAILURE(pointAtTheMiddle());

    editor.buttonDown(1);
    ASSERT_FALSE(editor.focusMessageBox().empty()) << "no budget box; the editor said: " << editor.log();
    const std::string said = editor.log();
    EXPECT_NE(said.find("holds 255 of the 255 block records a map can name: this edit needs "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("This square shares its ground with 24 others"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Linked editing changes the record they share: all 25 squares change together."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Compact merges the records that hold the same ground and frees 1 record"), std::string::npos)
        << said;
    editor.key("Return");
    editor.buttonUp(1);
    ASSERT_EQ(desktop.tool({"xdotool", "windowfocus", "--sync", editor.window()}), 0);
    view = editor.settledScreenshot();

    saveWithV("after.lnd");
    ASSERT_NO_FATAL_FAILURE(expectLinkedChange("after.lnd"));
    EXPECT_EQ(e2e::occurrences(editor.log(), "block records a map can name"), 1u) << "asked once";
    EXPECT_EQ(editor.process().wait(0.0), -1) << "the editor ended: " << editor.log();
}

// K first: the stroke changes the shared record without asking; saved, then undone with one
// Ctrl+Z and saved again, which gives back the opened landscape byte for byte.
TEST_F(RecordBudgetSession, KeyKMakesALinkedStrokeThatOneUndoTakesBack)
{
    editor.answerChooser({dir.file("opened.lnd"), dir.file("stroked.lnd"), dir.file("undone.lnd")});
    std::string error;
    ASSERT_TRUE(editor.start("full.lnd", error)) << error;
    const std::vector<uint8_t> opened = saveWithV("opened.lnd");
    editor.key("k");
    ASSERT_NO_FATAL_FAILURE(pointAtTheMiddle());
    ASSERT_TRUE(editor.holdLeftButton(4)) << "the editor drew no frames; it said: " << editor.log();
    view = editor.settledScreenshot();

    const std::vector<uint8_t> stroked = saveWithV("stroked.lnd");
    ASSERT_NO_FATAL_FAILURE(expectLinkedChange("stroked.lnd"));
    EXPECT_EQ(editor.log().find("block records, the most"), std::string::npos) << "no box was asked";

    editor.key("ctrl+z");
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "Ctrl+Z changed nothing on screen; the editor said: " << editor.log();
    EXPECT_TRUE(saveWithV("undone.lnd") == opened) << "the undone landscape differs from the opened one";
    EXPECT_FALSE(stroked == opened);
}
