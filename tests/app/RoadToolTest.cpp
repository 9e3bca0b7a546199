// The road tool through the real frame driver: clicks lay points, a drag moves one, a click
// near the curve inserts one and Shift+click deletes one, all in the preview alone; Return
// lays the road as one stroke that one undo takes back byte for byte, and Esc drops the points.
#include "EditorFixture.h"

#include "app/EditorSequences.h"
#include "app/MainLoop.h"
#include "app/RoadTool.h"
#include "app/Strokes.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RoadToolGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        startOn(hills(3));
        editor->cursorSource = [this] { return cursor; };
        editor->camera.distance = -1200.0f;
        editor->camera.panX = 400.0f;
        editor->camera.panZ = 400.0f;
        editor->tools.tool = Tool::Road;
        editor->tools.radius = 40.0f;
        moveTo(kWidth / 2, kHeight / 2);
    }

    void moveTo(int x, int y)
    {
        cursor = {x, y};
        runFrame(*editor);
    }

    // The left button pressed at (x, y), moved to (toX, toY) over three frames, let go.
    void dragFrom(int x, int y, int toX, int toY, bool shift = false)
    {
        moveTo(x, y);
        editor->pointer.shift = shift;
        editor->pointer.leftButton = true;
        runFrame(*editor);
        for (int step = 1; step <= 3; ++step)
            moveTo(x + (toX - x) * step / 3, y + (toY - y) * step / 3);
        editor->pointer.leftButton = false;
        runFrame(*editor);
        editor->pointer.shift = false;
    }
    void click(int x, int y, bool shift = false) { dragFrom(x, y, x, y, shift); }

    std::vector<uint8_t> saved(const std::string& name)
    {
        std::string error;
        EXPECT_TRUE(saveLandscape(*editor, dir.file(name), error)) << error;
        return readFileBytes(dir.file(name));
    }

    CursorPoint cursor;
    TempDir dir;
};

TEST_F(RoadToolGl, PointsChangeOnlyThePreviewUntilReturnLaysTheRoadAsOneUndoStep)
{
    const std::vector<uint8_t> before = saved("before.lnd");
    const std::vector<float> heights = vertexHeights();
    const int cx = kWidth / 2, cy = kHeight / 2;
    click(cx - 150, cy + 40);
    click(cx, cy - 60);
    click(cx + 150, cy + 40);
    ASSERT_EQ(editor->roadDraft.points.size(), 3u);
    const RoadPoint middle = editor->roadDraft.points[1];
    dragFrom(cx, cy - 60, cx + 20, cy - 120);
    ASSERT_EQ(editor->roadDraft.points.size(), 3u) << "a drag moves a point, it adds none";
    EXPECT_NE(editor->roadDraft.points[1].z, middle.z);
    EXPECT_TRUE(editor->lastEdit.band.shown);
    EXPECT_EQ(editor->lastEdit.band.points.size(), 3u);
    EXPECT_GT(editor->lastEdit.band.centre.size(), 10u);
    EXPECT_EQ(editor->history.undoDepth(), 0u);
    EXPECT_EQ(vertexHeights(), heights) << "the points change only the preview";

    ASSERT_TRUE(commitRoad(*editor, false));
    EXPECT_TRUE(editor->roadDraft.points.empty());
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    EXPECT_NE(vertexHeights(), heights);
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(saved("undone.lnd") == before) << "one undo takes back the whole road";
}

TEST_F(RoadToolGl, AClickNearTheCurveInsertsShiftClickDeletesAndEscDrops)
{
    const int cx = kWidth / 2, cy = kHeight / 2;
    click(cx - 150, cy);
    click(cx + 150, cy);
    ASSERT_EQ(editor->roadDraft.points.size(), 2u);
    click(cx, cy + 2);
    ASSERT_EQ(editor->roadDraft.points.size(), 3u);
    const RoadPoint first = editor->roadDraft.points[0];
    const RoadPoint last = editor->roadDraft.points[2];
    EXPECT_LT(std::min(first.x, last.x), editor->roadDraft.points[1].x) << "inserted between the two";
    EXPECT_GT(std::max(first.x, last.x), editor->roadDraft.points[1].x);
    click(cx - 150, cy, true);
    ASSERT_EQ(editor->roadDraft.points.size(), 2u);
    EXPECT_EQ(editor->roadDraft.points[1].x, last.x);

    const std::vector<float> heights = vertexHeights();
    stepBack(*editor);
    EXPECT_TRUE(editor->roadDraft.points.empty());
    EXPECT_FALSE(commitRoad(*editor, false)) << "nothing is left to lay";
    EXPECT_EQ(vertexHeights(), heights);
    EXPECT_EQ(editor->history.undoDepth(), 0u);
}

}  // namespace
