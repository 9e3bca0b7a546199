// Erosion of the whole landscape in the editor: one stroke of the edit history through the edit
// path, giving shared squares records of their own where they fit, and asking the budget box
// where they do not.
#include "EditorFixture.h"

#include "ScriptedHost.h"
#include "app/BudgetRetry.h"
#include "app/ErosionCommands.h"
#include "app/Strokes.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

class ErosionCommandsGl : public EditorTest {
protected:
    // A short run, so that the test stays quick; the command itself uses erode's defaults.
    static MapErosionSettings shortRun()
    {
        MapErosionSettings settings;
        settings.iterations = 2;
        settings.droplets = 4000;
        return settings;
    }

    // The heights of every vertex of the square at (column, row).
    std::vector<float> squareHeights(int column, int row) const
    {
        std::vector<float> heights;
        const int block = blockAt(column, row);
        for (int k = 0; k < kCellsPerBlock; ++k)
            heights.push_back(editor->landscape.geometry.vertexPositions[block][k].y);
        return heights;
    }

    // The least cosine between the normals of the two copies of a vertex on a seam between
    // squares side by side along a row.
    float seamNormalsAgreement() const
    {
        const BlockGeometry& geometry = editor->landscape.geometry;
        float least = 1.0f;
        for (int b = 0; b < geometry.blockCount; ++b) {
            const BlockInfo& info = geometry.blockInfo[b];
            const int east = blockAt(info.mapColumn + 1, info.mapRow);
            if (east < 0)
                continue;
            for (int j = 0; j < kCellsPerSide; ++j)
                least = std::min(least, dot(geometry.vertexNormals[b][16 + kCellsPerSide * j],
                                            geometry.vertexNormals[east][kCellsPerSide * j]));
        }
        return least;
    }

    ScriptedHost host;
};

// Twins (1, 0) ... (1, 2) share a record among hills: the erosion changes them apart, and they
// get records of their own, as one step to undo.
TEST_F(ErosionCommandsGl, ErodesTheWholeLandscapeAsOneStrokeSplittingWhereRecordsAreLeft)
{
    LandscapeBuilder shared = hills(3);
    for (int c = 0; c < 3; ++c)
        shared.setMapEntry(1, c, 4);
    startOn(shared);
    const std::vector<float> before = vertexHeights();
    const int records = editor->landscape.file.blockRecordCount();

    erodeWholeLandscape(*editor, host, shortRun());
    askAboutRecordBudget(*editor, host);
    EXPECT_TRUE(host.questions.empty());
    // Each block's own faces alone leave the copies some 40 degrees apart here; across the
    // seams, as M makes them, within 11.
    EXPECT_GT(seamNormalsAgreement(), 0.97f) << "the light runs on across the seams";
    EXPECT_NE(vertexHeights(), before);
    EXPECT_GT(editor->landscape.file.blockRecordCount(), records);
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    EXPECT_EQ(editor->history.undoLabel(), "Erode the landscape");
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_EQ(vertexHeights(), before);
    EXPECT_EQ(editor->landscape.file.blockRecordCount(), records);
}

// Square (0, 0), beside a cliff, shares its record with (31, 7) on a map that names 255
// records: giving one of them a record of its own does not fit, and the budget box asks.
// Cancel changes nothing; "Linked editing" erodes the shared record, which both squares show.
TEST_F(ErosionCommandsGl, ASharedSquareWithoutRoomIsErodedLinkedWhenTheBudgetBoxSaysSo)
{
    struct Case {
        const char* what;
        int answer;  // of Linked editing / Compact / Cancel
        bool eroded;
    };
    for (const Case& c : {Case{"cancel", 2, false}, Case{"linked editing", 0, true}}) {
        SCOPED_TRACE(c.what);
        if (editor->landscape.geometry.blockCount > 0) {
            unload(*editor);
            SetUp();
            host.questions.clear();
        }
        startOn(fullRecordsLandscape(5, 100, 1, 500));
        const std::vector<float> before = vertexHeights();
        host.choiceAnswers = std::deque<int>{c.answer};
        erodeWholeLandscape(*editor, host, shortRun());
        askAboutRecordBudget(*editor, host);

        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0].substr(host.questions[0].rfind('|') + 1), "Linked editing/Compact/Cancel");
        EXPECT_NE(host.questions[0].find("giving every differing square a record of its own needs 256 block records"),
                  std::string::npos)
            << host.questions[0];
        EXPECT_TRUE(host.shownMessages.empty()) << host.shownMessages.front();
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), kMaxBlockRecords);
        EXPECT_EQ(vertexHeights() != before, c.eroded);
        EXPECT_EQ(editor->tools.linkedEditing, c.eroded);
        EXPECT_EQ(squareHeights(31, 7), squareHeights(0, 0)) << "the squares of one record keep one ground";
        EXPECT_EQ(editor->history.undoDepth(), c.eroded ? 1u : 0u);
        if (c.eroded) {
            ASSERT_TRUE(undoStroke(*editor));
            EXPECT_EQ(vertexHeights(), before);
        }
    }
}

// Eleven squares beside mesas along row 0 share their records with flat squares on row 20, on
// a map with room for five more records: the whole map's erosion does not fit, but the squares
// in view round (0, 0) do, and the budget box offers them. Only the inside of that rectangle
// takes the erosion; its outline and everything beyond keep their heights.
TEST_F(ErosionCommandsGl, TheBudgetBoxOffersTheSquaresInViewWhenTheErosionFitsThere)
{
    LandscapeBuilder builder(250, 5, 1);
    for (int r = 0; r < 250; ++r) {
        builder.setMapEntry(r % kMapSide, r / kMapSide, r + 1);
        builder.setBlockHeights(r, 100);
    }
    // The mesas rise inside their squares, so that every edge is shared whole.
    for (int r = 1; r < 21; r += 2)
        for (int j = 1; j < kSquaresPerSide; ++j)
            for (int i = 1; i < kSquaresPerSide; ++i)
                builder.block(r).cells[i + kCellsPerSide * j].height = 500;
    for (int a = 0; a <= 20; a += 2)
        builder.setMapEntry(a, 20, a + 1);
    restartLookingDown(builder, CursorPoint{kWidth / 2, kHeight / 2}, 300.0f, 300.0f);
    runFrame(*editor);
    const std::optional<SquareRegion> inView = squaresInView(*editor);
    ASSERT_TRUE(inView);
    ASSERT_TRUE(inView->contains(0, 0) && !inView->contains(20, 0));
    const std::vector<float> before = vertexHeights();
    std::vector<std::vector<float>> squaresBefore;
    for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
        squaresBefore.push_back(squareHeights(editor->landscape.geometry.blockInfo[b].mapColumn,
                                              editor->landscape.geometry.blockInfo[b].mapRow));

    host.choiceAnswers = std::deque<int>{2};  // Squares in view, after Linked editing and Compact
    erodeWholeLandscape(*editor, host, shortRun());
    askAboutRecordBudget(*editor, host);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].substr(host.questions[0].rfind('|') + 1), "Linked editing/Compact/Squares in view/Cancel");
    EXPECT_NE(host.questions[0].find("Squares in view takes the erosion to the map squares in view alone"),
              std::string::npos)
        << host.questions[0];
    EXPECT_TRUE(host.shownMessages.empty()) << host.shownMessages.front();
    EXPECT_FALSE(editor->tools.linkedEditing);
    EXPECT_LE(editor->landscape.file.blockRecordCount(), kMaxBlockRecords);
    const BlockGeometry& geometry = editor->landscape.geometry;
    int changed = 0;
    for (int b = 0; b < geometry.blockCount; ++b) {
        const BlockInfo& info = geometry.blockInfo[b];
        const std::vector<float> now = squareHeights(info.mapColumn, info.mapRow);
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const int x = kSquaresPerSide * info.mapColumn + k % kCellsPerSide;
            const int z = kSquaresPerSide * info.mapRow + k / kCellsPerSide;
            const bool inside = x > kSquaresPerSide * inView->column &&
                                x < kSquaresPerSide * (inView->column + inView->width) &&
                                z > kSquaresPerSide * inView->row && z < kSquaresPerSide * (inView->row + inView->height);
            if (now[std::size_t(k)] == squaresBefore[std::size_t(b)][std::size_t(k)])
                continue;
            ++changed;
            ASSERT_TRUE(inside) << "square (" << info.mapColumn << ", " << info.mapRow << "), vertex " << k;
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_EQ(vertexHeights(), before);
}

}  // namespace
