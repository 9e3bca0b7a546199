// The selection tool through the real frame driver: a drag selects, Ctrl+C copies, the paste
// follows the cursor as a preview that the wheel turns, a click lays it as one undo step that
// equals the plainly turned copy with every seam closed; Ctrl+X moves ground; Esc drops the
// paste, then the selection; a paste past the map's edge is refused with a message.
#include "AreaToolFixture.h"

#include "app/MainLoop.h"
#include "app/SelectionTool.h"
#include "app/Strokes.h"
#include "landscape/CellHeights.h"
#include "landscape/Heightmap.h"
#include "landscape/Png.h"
#include "landscape/SampleHolders.h"
#include "tools/GroundUnderCursor.h"
#include "tools/MapHeights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class SelectionToolGl : public AreaToolTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        startOnHillsFromAbove();
        // The clock always reads 0.0, so anything timed by it sees no time pass.
        editor->readouts.clock = [] { return 0.0; };
        chooseHeightTool(editor->tools, Tool::Select);
        moveTo(kWidth / 2, kHeight / 2);
    }

    // The map sample under the cursor, as the tool takes it.
    void sampleUnderCursor(int& column, int& row)
    {
        const GroundPoint ground = groundUnderCursor(editor->landscape.geometry, editor->pick);
        ASSERT_TRUE(ground.onLandscape);
        // A block is 16 cells wide, so block column 2 and cell column 5 give map column 37.
        column = 16 * ground.blockColumn + ground.cellColumn;
        row = 16 * ground.blockRow + ground.cellRow;
    }

    // Row-major: sample (x, z) sits at z * kHeightmapSide + x.
    std::vector<uint16_t> mapHeights() const { return heightmapOfGeometry(editor->landscape.geometry).heights; }

    // Every block holding a sample holds the same height there.
    void expectSeamsClosed()
    {
        const BlockGeometry& geometry = editor->landscape.geometry;
        const auto squares = std::make_unique<SquareBlocks>(geometry);
        // Checks 49 by 49 samples: three blocks of 16 cells plus the closing edge.
        for (int z = 0; z < 49; ++z)
            for (int x = 0; x < 49; ++x) {
                std::vector<uint16_t> copies;
                squares->forEachHolder(x, z, [&](int block, int vertex) {
                    // storedHeight turns each vertex's y into map units, so the copies compare as
                    // whole numbers rather than floats.
                    copies.push_back(storedHeight(geometry.vertexPositions[block][vertex].y));
                });
                for (const uint16_t h : copies)
                    ASSERT_EQ(h, copies.front()) << "sample " << x << "," << z;
            }
    }
};

TEST_F(SelectionToolGl, APasteTurnedByTheWheelEqualsTheTurnedCopyAndIsOneUndoStep)
{
    const int cx = kWidth / 2, cy = kHeight / 2;
    // Dragging from above left to below right gives a rectangle, hence not round.
    dragFrom(cx - 60, cy - 40, cx + 30, cy + 20);
    ASSERT_TRUE(editor->selection.selected);
    EXPECT_FALSE(editor->selection.selected->round);
    EXPECT_FALSE(editor->selection.marks.selection.empty()) << "the selection shows its outline";
    copySelection(*editor);
    // Kept by value, so the later comparison does not follow changes to the selection's copy.
    const GroundCopy copy = editor->selection.copy;
    ASSERT_GT(copy.width, 2);
    ASSERT_GT(copy.depth, 2);

    const std::vector<uint16_t> before = mapHeights();
    const std::vector<float> vertices = vertexHeights();
    startPaste(*editor);
    // The notch is read by the frame the move runs, turning the paste one quarter.
    editor->pointer.wheelNotches = 1;
    moveTo(cx + 30, cy - 70);
    EXPECT_EQ(editor->selection.turn.quarters, 1) << "the wheel turns the paste";
    EXPECT_FALSE(editor->selection.marks.paste.empty());
    EXPECT_FALSE(editor->selection.marks.ghost.empty());
    EXPECT_EQ(vertexHeights(), vertices) << "the preview changes nothing";
    int column = 0, row = 0;
    sampleUnderCursor(column, row);

    // Press and release take two frames; the release frame lays the paste.
    editor->pointer.leftButton = true;
    runFrame(*editor);
    editor->pointer.leftButton = false;
    runFrame(*editor);
    EXPECT_EQ(editor->history.undoDepth(), 1u);

    // The copy turned a quarter clockwise: sample (c, r) lands at (depth - 1 - r, c).
    const int left = column - (copy.depth - 1) / 2, top = row - (copy.width - 1) / 2;
    // Turned, the copy spans depth columns and width rows centred on the cursor sample: depth 9 at
    // column 30 gives left 26, columns 26 ... 34.
    const std::vector<uint16_t> after = mapHeights();
    for (int z = 0; z < 49; ++z)
        for (int x = 0; x < 49; ++x) {
            const std::size_t at = std::size_t(z) * kHeightmapSide + std::size_t(x);
            // Inverts the turn: map sample (x, z) reads copy row depth - 1 - (x - left) and column
            // z - top; with depth 5 and left 20, x 20 reads row 4 and x 24 row 0.
            const int r = copy.depth - 1 - (x - left), c = z - top;
            const bool inside = r >= 0 && r < copy.depth && c >= 0 && c < copy.width;
            // Outside the turned copy the map must be as it was before.
            const uint16_t expected = inside ? copy.heights[std::size_t(r * copy.width + c)] : before[at];
            ASSERT_EQ(after[at], expected) << "sample " << x << "," << z;
        }
    expectSeamsClosed();
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_EQ(vertexHeights(), vertices) << "one undo takes back the whole paste";
}

// The selection's outline runs half a sample outside the selected samples, on the ground there:
// between each edge sample and its neighbour outside, so that it does not sink into ground
// that rises outward.
TEST_F(SelectionToolGl, TheSelectionOutlineLiesOnTheGroundBetweenTheSamplesItRunsBetween)
{
    const int cx = kWidth / 2, cy = kHeight / 2;
    dragFrom(cx - 60, cy - 40, cx + 30, cy + 20);
    ASSERT_TRUE(editor->selection.selected);
    const std::vector<uint16_t> heights = mapHeights();
    const auto at = [&](int x, int z) { return float(heights[std::size_t(z) * kHeightmapSide + std::size_t(x)]); };
    const std::vector<Vec3>& line = editor->selection.marks.selection;
    ASSERT_FALSE(line.empty());
    int rising = 0;
    for (const Vec3& p : line) {
        // World x and z run negative at 17 units a sample, so x of -178.5 gives sx 10.5.
        const float sx = -p.x / 17.0f, sz = -p.z / 17.0f;
        // A fraction near one half along x marks a point between two samples in the same row;
        // otherwise it lies between two samples in the same column.
        const bool halfAlongX = std::fabs(sx - std::round(sx)) > 0.25f;
        const int x0 = int(std::floor(sx)), z0 = int(std::floor(sz));
        // For sx 10.5 and sz 4.0 the pair is (10, 4) and (11, 4); for sx 4.0 and sz 7.5 it is (4,
        // 7) and (4, 8).
        const int x = halfAlongX ? x0 : int(std::lround(sx)), z = halfAlongX ? int(std::lround(sz)) : z0;
        const float a = at(x, z), b = halfAlongX ? at(x + 1, z) : at(x, z + 1);
        EXPECT_NEAR(p.y, 0.5f * (a + b), 1e-3f) << "at " << sx << ", " << sz;
        // Counts points where the two samples differ, so the check is known to have run on sloping
        // ground and not only on flat.
        rising += a != b ? 1 : 0;
    }
    EXPECT_GT(rising, 0) << "the hills slope under the outline";
}

TEST_F(SelectionToolGl, CtrlXMovesTheGroundAndEscDropsThePasteThenTheSelection)
{
    const int cx = kWidth / 2, cy = kHeight / 2;
    dragFrom(cx - 40, cy - 30, cx + 40, cy + 30);
    ASSERT_TRUE(editor->selection.selected);
    const std::vector<float> vertices = vertexHeights();
    cutSelection(*editor);
    EXPECT_EQ(editor->history.undoDepth(), 1u) << "the cut is one step";
    EXPECT_NE(vertexHeights(), vertices) << "the hills under the selection were cut away";
    expectSeamsClosed();
    // After a cut the tool goes straight to pasting what it cut.
    EXPECT_EQ(editor->selection.pasting, Pasting::Copy) << "a cut is taken to paste";
    moveTo(cx + 100, cy);
    EXPECT_FALSE(editor->selection.marks.paste.empty());
    // The first Esc drops only the paste; the selection stays.
    stepBack(*editor);
    EXPECT_EQ(editor->selection.pasting, Pasting::None);
    // The marks are rebuilt on the next frame, which the move runs.
    moveTo(cx, cy);
    EXPECT_TRUE(editor->selection.marks.paste.empty());

    dragFrom(cx - 10, cy - 10, cx + 10, cy + 10);
    ASSERT_TRUE(editor->selection.selected);
    // With no paste left, Esc falls to the selection before the menu.
    stepBack(*editor);
    EXPECT_FALSE(editor->selection.selected);
    EXPECT_FALSE(editor->menu.open()) << "Esc dropped the selection instead of opening the menu";
}

TEST_F(SelectionToolGl, APastePastTheMapsEdgeOrWithNothingCopiedIsRefusedWithAMessage)
{
    // Nothing is copied yet, so this gives the first notice and no paste.
    startPaste(*editor);
    EXPECT_EQ(editor->selection.pasting, Pasting::None);
    // Nothing is selected yet: the second notice.
    copySelection(*editor);
    // The corners are inclusive: 29 - 10 + 1 = 20 columns and 21 - 10 + 1 = 12 rows.
    editor->selection.selected = GroundSelection{{10, 10, 29, 21}, false};
    copySelection(*editor);
    startPaste(*editor);
    const std::vector<float> vertices = vertexHeights();
    // Unturned and centred on (3, 30): columns 3 - (20 - 1) / 2 = -6 ... 13, rows 30 - (12 - 1) /
    // 2 = 25 ... 36, which crosses the left edge.
    EXPECT_FALSE(placePaste(*editor, 3, 30));
    EXPECT_EQ(vertexHeights(), vertices);
    // A refused paste records no undo step.
    EXPECT_EQ(editor->history.undoDepth(), 0u);
    EXPECT_EQ(noticeTexts(),
              (std::vector<std::string>{"Nothing is copied: select ground and copy it (Ctrl+C) first",
                                        "Nothing is selected: drag over the ground with the selection tool (U)",
                                        "Copied 20 x 12 samples; Ctrl+V pastes them",
                                        "The paste reaches past the map's edge (columns -6 ... 13, rows 25 ... 36; "
                                        "the map has 0 ... 512); move it inside the map"}));
}

TEST_F(SelectionToolGl, ASelectionSavedAsAPictureIsLaidBackAsAStampAndAColourPictureIsRefused)
{
    std::string error;
    EXPECT_FALSE(saveSelectionAsStampTo(*editor, dir.file("none.png"), error));
    EXPECT_EQ(error, "Nothing is selected or copied: drag over the ground with the selection tool (U) first");
    editor->selection.selected = GroundSelection{{8, 8, 22, 22}, false};
    const GroundCopy copy = copyGround(editor->landscape, *editor->selection.selected);
    ASSERT_TRUE(saveSelectionAsStampTo(*editor, dir.file("hill.png"), error)) << error;
    ASSERT_TRUE(usePictureAsStampFrom(*editor, dir.file("hill.png"), error)) << error;
    EXPECT_EQ(editor->selection.pasting, Pasting::Picture);

    // As wide as the copy (15 samples: a radius of 7.5), replacing, its brightest value 2048:
    // the picture lays the copied heights back.
    editor->tools.radius = 7.5f * 17.0f;
    editor->tools.paste = {.mode = StampMode::Replace, .softEdge = false, .stampAngle = 0.0f, .stampHeight = 2048.0f};
    ASSERT_TRUE(placePaste(*editor, 31, 24));  // the picture's middle
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    const std::vector<uint16_t> after = mapHeights();
    // Centred on column 31, row 24 and 15 samples wide, the picture covers columns 24 ... 38 and
    // rows 17 ... 31.
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 15; ++column)
            ASSERT_EQ(after[std::size_t(17 + row) * kHeightmapSide + std::size_t(24 + column)],
                      copy.heights[std::size_t(row * 15 + column)])
                << "sample " << column << "," << row << " of the picture";
    expectSeamsClosed();

    // A picture in colour is no stamp.
    PngImage colour;
    // A one-pixel picture with three 8-bit channels.
    colour.width = colour.height = 1;
    colour.channels = 3;
    colour.bitDepth = 8;
    colour.samples = {1, 2, 3};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(encodePng(colour, bytes, error)) << error;
    writeFileBytes(dir.file("red.png"), bytes);
    // Cleared so the check below shows the refused picture did not start a paste.
    editor->selection.pasting = Pasting::None;
    EXPECT_FALSE(usePictureAsStampFrom(*editor, dir.file("red.png"), error));
    EXPECT_EQ(error, "red.png: a stamp is a grey picture (8 or 16 bits); this one is in colour");
    EXPECT_EQ(editor->selection.pasting, Pasting::None);
}

}  // namespace
