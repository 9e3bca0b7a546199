// Material rules in the editor through the key table: Ctrl+R names the file, Shift+R applies
// the rules to the whole landscape as one stroke (asking before squares that share a record
// are given records of their own), R turns the rules brush on, and a wrong rules file is
// reported by name and line without changing the rules in use.
#include "EditorFixture.h"

#include "ScriptedHost.h"
#include "app/BudgetRetry.h"
#include "app/EditorSequences.h"
#include "app/KeyTable.h"
#include "app/RulesCommands.h"
#include "app/Strokes.h"
#include "landscape/HeightGrid.h"
#include "landscape/MaterialRules.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Low ground gets material 1, the rest material 3.
const char* const kRules = "# low and high\n1 height 0 100\n3\n";

// The main loop's part for the key commands: the scripted desktop.
class Commands : public CommandHost {
public:
    explicit Commands(LoopHost& host) : host_(host) {}
    void saveAs() override {}
    void save() override {}
    void compact() override {}
    LoopHost& desktop() override { return host_; }

private:
    LoopHost& host_;
};

class RulesCommandsGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->fileName = dir.file("hills.lnd");
        std::ofstream(dir.file("rules.txt")) << kRules;
    }

    // Runs the command of `key` with `modifiers` held, as the main loop does after a frame,
    // and then the budget box about an edit it left refused.
    void press(int key, unsigned modifiers = kModNone)
    {
        editor->pointer.ctrl = (modifiers & kModCtrl) != 0;
        editor->pointer.shift = (modifiers & kModShift) != 0;
        input.keyDown.set(key, true);
        input.keyDown.modifiersAtPress[key] = uint8_t(modifiers);
        runKeyCommands(*editor, input.keyDown, commands);
        askAboutRecordBudget(*editor, host);
        editor->pointer.ctrl = editor->pointer.shift = false;
    }

    // Whether every cell of the map has the material the rules give it by its height, judged
    // on the height grid as a save stores it.
    int cellsAgainstTheRules() const
    {
        const HeightGrid grid = heightGridOfFile(editor->landscape.file);
        int wrong = 0;
        const BlockGeometry& geometry = editor->landscape.geometry;
        for (int b = 0; b < geometry.blockCount; ++b) {
            const BlockInfo& info = geometry.blockInfo[b];
            const CellRecord* cells = editor->landscape.file.blockRecords[info.recordNumber - 1].cells;
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const double height = grid.at(16 * info.mapColumn + k % 17, 16 * info.mapRow + k / 17);
                wrong += (cells[k].attributes & 0x0F) != (height <= 100.0 ? 1 : 3);
            }
        }
        return wrong;
    }

    TempDir dir;
    InputState input;
    ScriptedHost host;
    Commands commands{host};
};

TEST_F(RulesCommandsGl, ShiftRAppliesTheRulesToTheLandscapeAsOneStroke)
{
    startOn(hills(3));
    const std::vector<uint16_t> before = attributeWords();
    ASSERT_GT(cellsAgainstTheRules(), 0);
    // No file named yet: the dialog asks for one, and the rules are read from it.
    host.dialogAnswers.push_back(dir.file("rules.txt"));
    press('R', kModShift);
    ASSERT_EQ(host.dialogTitles.size(), 1u);
    EXPECT_TRUE(host.shownMessages.empty()) << host.shownMessages.front();
    EXPECT_EQ(cellsAgainstTheRules(), 0);
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    EXPECT_EQ(editor->history.undoLabel(), "Rules from rules.txt over the landscape");

    // The file is remembered, and read again: an edit to it counts at the next use.
    std::ofstream(dir.file("rules.txt")) << "2\n";
    press('R', kModShift);
    EXPECT_EQ(host.dialogTitles.size(), 1u);
    EXPECT_EQ(editor->history.undoDepth(), 2u);
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_EQ(cellsAgainstTheRules(), 0);
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(attributeWords() == before);
}

TEST_F(RulesCommandsGl, SquaresSharingARecordAreSplitOnlyWhenTheUserSaysSo)
{
    LandscapeBuilder shared = hills(3);
    for (int c = 0; c < 3; ++c)
        shared.setMapEntry(1, c, 4);
    startOn(shared);
    editor->rules.path = dir.file("rules.txt");
    const std::vector<uint16_t> before = attributeWords();
    const int records = editor->landscape.file.blockRecordCount();

    host.choiceAnswers.push_back(1);  // Cancel
    press('R', kModShift);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("share block record 4, but the rules give them different materials"),
              std::string::npos)
        << host.questions[0];
    EXPECT_TRUE(attributeWords() == before);
    EXPECT_EQ(editor->history.undoDepth(), 0u);

    host.choiceAnswers.push_back(0);  // Give Records
    press('R', kModShift);
    EXPECT_EQ(cellsAgainstTheRules(), 0);
    EXPECT_GT(editor->landscape.file.blockRecordCount(), records);
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_EQ(editor->landscape.file.blockRecordCount(), records);
    EXPECT_TRUE(attributeWords() == before);
}

// Square (0, 0), beside a cliff, shares its record with (31, 7) on a map that names 255 records.
// With linked editing on the rules paint the shared record at once; without it, giving records
// would pass 255, and the budget box offers the ways on, of which "Linked editing" paints the
// shared record and Cancel changes nothing. Either way the result is one step to undo.
TEST_F(RulesCommandsGl, SharedRecordsArePaintedLinkedWhenKIsOnOrTheBudgetBoxSaysSo)
{
    std::ofstream(dir.file("steep.txt")) << "4 slope 30 90\n";
    struct Case {
        const char* what;
        bool linked;
        std::deque<int> answers;
        std::vector<std::string> buttons;  // of each question
        bool painted;
    } const cases[] = {
        {"linked editing on", true, {}, {}, true},
        {"the box's linked editing", false, {0, 0}, {"Give Records/Cancel", "Linked editing/Compact/Cancel"}, true},
        {"the box's cancel", false, {0, 2}, {"Give Records/Cancel", "Linked editing/Compact/Cancel"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (editor->landscape.geometry.blockCount > 0) {
            unload(*editor);
            SetUp();
            host.questions.clear();
            host.shownMessages.clear();
        }
        startOn(fullRecordsLandscape(5, 100, 1, 500));
        editor->rules.path = dir.file("steep.txt");
        editor->tools.linkedEditing = c.linked;
        const std::vector<uint16_t> before = attributeWords();
        host.choiceAnswers = c.answers;
        press('R', kModShift);

        std::vector<std::string> buttons;
        for (const std::string& question : host.questions)
            buttons.push_back(question.substr(question.rfind('|') + 1));
        EXPECT_EQ(buttons, c.buttons);
        if (host.questions.size() == 2) {
            EXPECT_EQ(host.questions[1].substr(0, host.questions[1].find('\n')),
                      "Tellurix 1.0b SE|\u201chills.lnd\u201d: giving every differing square a record of its own "
                      "needs 256 block records, but a block map can name at most 255.");
        }
        EXPECT_TRUE(host.shownMessages.empty()) << host.shownMessages.front();
        EXPECT_EQ(editor->tools.linkedEditing, c.painted);
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), kMaxBlockRecords);
        const int edge = 16 + 17 * 8;
        const auto materialAt = [&](int column, int row) {
            return recordOfBlock(editor->landscape.file, editor->landscape.geometry, blockAt(column, row)).cells[edge].attributes & 0x0F;
        };
        EXPECT_EQ(materialAt(0, 0), c.painted ? 4 : 0);
        EXPECT_EQ(materialAt(31, 7), materialAt(0, 0));
        EXPECT_EQ(editor->history.undoDepth(), c.painted ? 1u : 0u);
        if (c.painted) {
            ASSERT_TRUE(undoStroke(*editor));
            EXPECT_TRUE(attributeWords() == before);
        }
    }
}

// Eleven squares beside cliffs along row 0 share their records with flat squares on row 20, on
// a map with room for five more records: giving every steep square a record of its own does
// not fit, but the squares in view round (0, 0) do, and the budget box offers them. Only
// squares of that rectangle change, and the pass is one step to undo.
TEST_F(RulesCommandsGl, TheBudgetBoxOffersTheSquaresInViewWhenARulesPassFitsThere)
{
    std::ofstream(dir.file("steep.txt")) << "4 slope 30 90\n";
    LandscapeBuilder builder(250, 5, 1);
    for (int r = 0; r < 250; ++r) {
        builder.setMapEntry(r % kMapSide, r / kMapSide, r + 1);
        builder.setBlockHeights(r, r < 21 && r % 2 == 1 ? 500 : 100);
    }
    for (int a = 0; a <= 20; a += 2)
        builder.setMapEntry(a, 20, a + 1);
    restartLookingDown(builder, CursorPoint{kWidth / 2, kHeight / 2}, 300.0f, 300.0f);
    runFrame(*editor);
    const std::optional<SquareRegion> inView = squaresInView(*editor);
    ASSERT_TRUE(inView);
    ASSERT_TRUE(inView->contains(0, 0));
    ASSERT_FALSE(inView->contains(20, 0)) << "the view is to show a few squares only";
    editor->rules.path = dir.file("steep.txt");
    const std::vector<uint16_t> before = attributeWords();

    host.choiceAnswers = {0, 2};  // Give Records, then Squares in view (after Compact)
    press('R', kModShift);
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1].substr(host.questions[1].rfind('|') + 1), "Linked editing/Compact/Squares in view/Cancel");
    EXPECT_NE(host.questions[1].find("Squares in view applies the rules to the map squares in view alone (columns "),
              std::string::npos)
        << host.questions[1];
    EXPECT_TRUE(host.shownMessages.empty()) << host.shownMessages.front();
    EXPECT_FALSE(editor->tools.linkedEditing);
    EXPECT_GT(editor->landscape.file.blockRecordCount(), 250);
    EXPECT_LE(editor->landscape.file.blockRecordCount(), kMaxBlockRecords);
    const auto materialAt = [&](int column, int row, int cell) {
        return recordOfBlock(editor->landscape.file, editor->landscape.geometry, blockAt(column, row)).cells[cell].attributes &
               0x0F;
    };
    const int eastEdge = 16 + 17 * 8;
    EXPECT_EQ(materialAt(0, 0, eastEdge), 4);
    EXPECT_EQ(materialAt(0, 20, eastEdge), 0) << "its twin is out of view and keeps its ground";
    EXPECT_EQ(materialAt(20, 0, 17 * 8), 0) << "out of view";
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(attributeWords() == before);
}

TEST_F(RulesCommandsGl, AWrongRulesFileIsReportedAndTheRulesInUseStay)
{
    startOn(hills(3));
    std::ofstream(dir.file("wrong.txt")) << "1 height 0 100\n9 slope 10 20\n";
    struct Case {
        const char* file;
        const char* message;  // empty: read
    };
    for (const Case& c : {Case{"rules.txt", ""}, Case{"wrong.txt", "wrong.txt line 2: material 9"},
                          Case{"missing.txt", "missing.txt"}}) {
        SCOPED_TRACE(c.file);
        host.shownMessages.clear();
        host.dialogAnswers.push_back(dir.file(c.file));
        press('R', kModCtrl);
        if (*c.message == '\0') {
            EXPECT_TRUE(host.shownMessages.empty());
        } else {
            ASSERT_EQ(host.shownMessages.size(), 1u);
            EXPECT_NE(host.shownMessages[0].find(c.message), std::string::npos) << host.shownMessages[0];
        }
        EXPECT_EQ(editor->rules.path, dir.file("rules.txt"));
        EXPECT_EQ(editor->rules.rules.rules.size(), 2u);
    }
    // The dialog opens on the file named last; a cancel keeps it.
    press('R', kModCtrl);
    EXPECT_EQ(host.dialogInitialNames.back(), dir.file("rules.txt"));
    EXPECT_EQ(editor->rules.path, dir.file("rules.txt"));
}

// R turns the rules brush on (asking for a file only when none was named) and off again; a
// stroke of the brush paints the cells under it by the rules.
TEST_F(RulesCommandsGl, RTurnsTheRulesBrushOnAndItPaintsByTheRules)
{
    startOn(hills(3));
    host.dialogAnswers.push_back(std::nullopt);
    press('R');
    EXPECT_EQ(editor->tools.tool, Tool::RaiseLower) << "the dialog was cancelled";
    host.dialogAnswers.push_back(dir.file("rules.txt"));
    press('R');
    ASSERT_EQ(editor->tools.tool, Tool::Rules);
    EXPECT_EQ(describeStatus(statusInput(*editor)).material, "rules.txt");

    editor->cursorSource = [] { return CursorPoint{kWidth / 2, kHeight / 2}; };
    editor->camera.distance = -1200.0f;
    editor->camera.panX = 400.0f;
    editor->camera.panZ = 400.0f;
    editor->tools.radius = 250.0f;
    const int wrongBefore = cellsAgainstTheRules();
    editor->pointer.leftButton = true;
    runFrame(*editor);
    editor->pointer.leftButton = false;
    runFrame(*editor);
    EXPECT_LT(cellsAgainstTheRules(), wrongBefore);
    EXPECT_EQ(editor->history.undoLabel(), "Rules brush (rules.txt)");

    press('R');
    EXPECT_EQ(editor->tools.tool, Tool::RaiseLower);
    EXPECT_EQ(host.dialogTitles.size(), 2u);
}

// Rules read for one landscape may name materials the next one loaded does not have: the
// brush goes off rather than write such a material, and the file is judged again at its
// next use.
TEST_F(RulesCommandsGl, ALandscapeWithFewerMaterialsTurnsTheRulesBrushOff)
{
    startOn(hills(3));
    host.dialogAnswers.push_back(dir.file("rules.txt"));
    press('R');
    ASSERT_EQ(editor->tools.tool, Tool::Rules);

    struct Case {
        const char* what;
        int materials;
        bool brushStays;
    };
    for (const Case& c : {Case{"all materials", 4, true}, Case{"no material 3", 3, false}}) {
        SCOPED_TRACE(c.what);
        const std::string other = dir.file(std::string("other") + std::to_string(c.materials) + ".lnd");
        ASSERT_TRUE(fixtureLandscape({{0, 0, 50}, {1, 0, 500}}, c.materials).writeTo(other));
        std::string error;
        ASSERT_TRUE(loadAnother(*editor, other, error)) << error;
        EXPECT_EQ(editor->tools.tool == Tool::Rules, c.brushStays);
        EXPECT_EQ(editor->rules.rules.rules.empty(), !c.brushStays);
        EXPECT_EQ(editor->rules.path, dir.file("rules.txt"));
    }
    const std::vector<Notices::Shown> shown = editor->readouts.notices.shownAt(editor->readouts.now());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "Rules brush off: rules.txt names materials this landscape does not have");

    press('R');
    EXPECT_NE(editor->tools.tool, Tool::Rules);
    ASSERT_EQ(host.shownMessages.size(), 1u);
    EXPECT_NE(host.shownMessages[0].find("rules.txt line 3: material 3 is not in the landscape"), std::string::npos)
        << host.shownMessages[0];
}

}  // namespace
