// The road tool through the real frame driver: clicks lay points, a drag moves one, a click
// near the curve inserts one and Shift+click deletes one, all in the preview alone; Return
// lays the road as one stroke that one undo takes back byte for byte, with mirrored editing
// also at its images, and Esc drops the points.
#include "AreaToolFixture.h"

#include "app/EditorSequences.h"
#include "app/MainLoop.h"
#include "app/RoadTool.h"
#include "app/Strokes.h"
#include "support/LandscapeFixtures.h"
#include "landscape/SampleHolders.h"
#include "tools/BrushOutline.h"
#include "tools/Mirror.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class RoadToolGl : public AreaToolTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        startOnHillsFromAbove();
        editor->tools.tool = Tool::Road;
        editor->tools.radius = 40.0f;
        moveTo(kWidth / 2, kHeight / 2);
    }

    void click(int x, int y, bool shift = false) { dragFrom(x, y, x, y, shift); }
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

// A river's bed runs below the ground; the marks of its points stay on top of the ground
// there, where they can be seen and grabbed.
TEST_F(RoadToolGl, ThePointsMarksStayOnTheGroundOverABedCutBelowIt)
{
    editor->tools.road.riverDepth = 30.0f;
    const int cx = kWidth / 2, cy = kHeight / 2;
    click(cx - 150, cy + 40);
    click(cx, cy - 60);
    click(cx + 150, cy + 40);
    const RampBand& band = editor->lastEdit.band;
    ASSERT_EQ(band.points.size(), 3u);
    for (const Vec3& p : band.points) {
        float ground = 0.0f;
        int block = -1;
        ASSERT_TRUE(groundAt(editor->landscape.geometry, p.x, p.z, ground, block));
        EXPECT_GE(p.y, ground);
    }
    for (const Vec3& p : band.centre) {
        float ground = 0.0f;
        int block = -1;
        if (groundAt(editor->landscape.geometry, p.x, p.z, ground, block)) {
            EXPECT_LT(p.y, ground - 20.0f) << "the curve itself stays at the bed";
        }
    }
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

// With mirrored editing the preview shows the image's curve as well, and Return lays the road
// and its image as one stroke that one undo takes back byte for byte.
TEST_F(RoadToolGl, WithMirroredEditingReturnAlsoLaysTheImageInTheSameStroke)
{
    const std::vector<uint8_t> before = saved("before.lnd");
    const std::vector<float> heights = vertexHeights();
    editor->mirror.mode = MirrorMode::Vertical;
    editor->roadDraft.points = {{6.0f, 8.0f}, {14.0f, 20.0f}, {10.0f, 34.0f}};
    runFrame(*editor);
    const MirrorExtent extent = mirrorExtent(editor->landscape.geometry);
    ASSERT_EQ(editor->mirror.copyCount, 1);
    const RampBand& road = editor->lastEdit.band;
    const RampBand& image = editor->mirror.copies[0].band;
    ASSERT_TRUE(image.shown);
    ASSERT_EQ(image.points.size(), 3u);
    ASSERT_EQ(image.centre.size(), road.centre.size());
    EXPECT_NEAR(image.centre.front().x, mirrorPoint({true, false}, extent, road.centre.front()).x, 1e-3f);
    EXPECT_NEAR(image.centre.back().z, road.centre.back().z, 1e-3f);

    ASSERT_TRUE(commitRoad(*editor, false));
    EXPECT_EQ(editor->history.undoDepth(), 1u) << "the road and its image are one stroke";
    // The ground moved under every point of the road and of its image.
    const SquareBlocks squares(editor->landscape.geometry);
    const std::vector<float> laid = vertexHeights();
    for (const RoadPoint& point : {RoadPoint{6.0f, 8.0f}, RoadPoint{14.0f, 20.0f}, RoadPoint{10.0f, 34.0f}})
        for (const int x : {int(point.x), extent.left + extent.right - int(point.x)}) {
            int vertex = 0;
            const int block = squares.firstHolder(x, int(point.z), vertex);
            ASSERT_GE(block, 0);
            const std::size_t at = std::size_t(block * kCellsPerBlock + vertex);
            EXPECT_NE(laid[at], heights[at]) << "sample " << x << ", " << point.z;
        }
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(saved("undone.lnd") == before) << "one undo takes back the road and its image";
}

// The road options reach the committed road: with the same points and options, Return in the
// editor and tellurix road on the same file write the same bytes.
TEST_F(RoadToolGl, TheRoadOptionsLayWhatTheCommandLaysWithTheSameOptions)
{
    // A brush of radius 51 makes a bed 6 samples wide.
    editor->tools.radius = 51.0f;
    editor->tools.material = 2;
    // The editor opens the file the command reads, so both start from the same loaded ground.
    saved("start.lnd");
    unload(*editor);
    std::string error;
    ASSERT_TRUE(editor->landscape.file.load(dir.file("start.lnd"), error)) << error;
    ASSERT_TRUE(startUp(*editor, error)) << error;
    const std::vector<uint8_t> before = saved("opened.lnd");
    const std::vector<RoadPoint> points = {{10.5f, 12.0f}, {24.0f, 30.25f}, {38.0f, 20.0f}};
    const std::string through = " --through 10.5,12 24,30.25 38,20 --width 6";
    struct Case {
        const char* name;
        RoadOptions options;
        float bank;
        std::string arguments;
    };
    const Case cases[] = {
        {"grade, even from end to end, banks, painted", {8.0f, RoadBed::EvenEnds, true, 0.0f}, 50.0f,
         " --grade 8 --even-ends --bank 50 --material 2"},
        {"a river, even from point to point", {0.0f, RoadBed::EvenPoints, false, 10.0f}, 35.0f,
         " --even --river 10 --bank 35"},
        {"the smoothed ground with a grade", {5.5f, RoadBed::FollowGround, false, 0.0f}, 35.0f, " --grade 5.5"},
    };
    // The road without options, which every case must differ from.
    editor->roadDraft.points = points;
    ASSERT_TRUE(commitRoad(*editor, false));
    const std::vector<uint8_t> plain = saved("plain.lnd");
    ASSERT_TRUE(undoStroke(*editor));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->tools.road = c.options;
        editor->tools.roadBankDegrees = c.bank;
        editor->roadDraft.points = points;
        ASSERT_TRUE(commitRoad(*editor, false));
        const std::vector<uint8_t> laid = saved("editor.lnd");
        EXPECT_TRUE(laid != plain) << "the options changed nothing";
        const std::string command = "'" + binaryDir() + "/tellurix' road '" + dir.file("start.lnd") + "' '" +
                                    dir.file("command.lnd") + "' --force --quiet" + through + c.arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_TRUE(readFileBytes(dir.file("command.lnd")) == laid) << command;
        ASSERT_TRUE(undoStroke(*editor));
    }
    EXPECT_TRUE(saved("undone.lnd") == before);
}

}  // namespace
