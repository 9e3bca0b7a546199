// One frame: the camera follows the mouse only with Ctrl, the tool is chosen by the
// buttons and paint mode, and the overlays and the strength bar are drawn.
#include "EditorFixture.h"

#include "ScriptedHost.h"
#include "app/MainLoop.h"
#include "render/TerrainLists.h"
#include "tools/BrushOutline.h"
#include "tools/BrushRings.h"
#include "render/ViewTransform.h"
#include "tools/DragPan.h"
#include "tools/Overview.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace {

class FrameDriverGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->cursorSource = [this] { return cursor; };
    }

    // The fixture landscape, with the view centred on it and the cursor in the middle.
    void startCentred()
    {
        startOn(threeByThree());
        editor->camera.panX = 408.0f;
        editor->camera.panZ = 408.0f;
        cursor = {kWidth / 2, kHeight / 2};
        editor->pointer.lastCursor = cursor;
    }

    struct Pixel {
        int r, g, b;
    };
    Pixel pixel(int x, int y) const  // GL window coordinates, origin bottom left
    {
        unsigned char rgba[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    // True when the pixel is the strength bar's red-to-green colour rather than background.
    bool barAt(int x, int y) const
    {
        const Pixel p = pixel(x, y);
        return p.r + p.g > p.b + 20;
    }
    // Where `point` of the landscape appears under the editor's camera, in cursor coordinates
    // (origin top left), as the next frame draws it.
    std::pair<double, double> onScreen(const Vec3& point) const
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        applyViewTransform(*editor);
        GLdouble model[16];
        GLdouble projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x = 0, y = 0, z = 0;
        EXPECT_TRUE(gluProject(point.x, point.y, point.z, model, projection, viewport, &x, &y, &z));
        return {x, kHeight - y};
    }
    // The camera as Home sets it: the whole landscape in view.
    void home()
    {
        Vec3 low, high;
        ASSERT_TRUE(landscapeBounds(editor->landscape.geometry, low, high));
        frameBox(editor->camera, low, high, GlWindow::kVerticalFov, float(kWidth) / float(kHeight));
    }
    // The ground under the cursor, as this frame's pick found it.
    Vec3 pickedGround() const
    {
        const PickResult& pick = editor->pick;
        EXPECT_GT(pick.hitCount, 0);
        return groundHitPoint(editor->landscape.geometry, pick.hitBlocks[0], pick.hitTriangles[0], pick.pickU,
                              pick.pickV);
    }
    int redPixels() const
    {
        std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int count = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            count += rgba[i] > 200 && rgba[i + 1] < 60 && rgba[i + 2] < 60;
        return count;
    }

    CursorPoint cursor;
};

}  // namespace

TEST_F(FrameDriverGl, CameraMovesOnlyWithCtrlAndStaysWithinItsBounds)
{
    struct View {
        float pitch, yaw, distance;
    };
    const struct {
        const char* description;
        bool ctrl, left, right, middle, menu;
        int dx, dy;
        View expected;
    } cases[] = {
        {"no Ctrl, every button", false, true, true, true, false, 50, 50, {0, 0, -2000}},
        {"Ctrl, menu open", true, true, true, true, true, 50, 50, {0, 0, -2000}},
        {"orbit", true, false, false, true, false, 30, 20, {20, 30, -2000}},
        {"orbit up past 45", true, false, false, true, false, 0, 100, {45, 0, -2000}},
        {"orbit down past -38", true, false, false, true, false, 0, -100, {-38, 0, -2000}},
        {"yaw has no limit", true, false, false, true, false, 1000, 0, {0, 1000, -2000}},
        {"zoom in", true, true, true, false, false, 0, -100, {0, 0, -1700}},
        {"zoom out", true, true, true, false, false, 0, 100, {0, 0, -2300}},
        {"zoom stops at 300", true, true, true, false, false, 0, -1000, {0, 0, 300}},
        {"right alone does not zoom", true, false, true, false, false, 0, -100, {0, 0, -2000}},
    };
    for (const auto& c : cases) {
        editor->camera.pitch = 0.0f;
        editor->camera.yaw = 0.0f;
        editor->camera.distance = -2000.0f;
        editor->pointer.ctrl = c.ctrl;
        editor->pointer.leftButton = c.left;
        editor->pointer.rightButton = c.right;
        editor->pointer.middleButton = c.middle;
        editor->pointer.lastCursor = {100, 100};
        cursor = {100 + c.dx, 100 + c.dy};
        editor->menu.level = c.menu ? MenuLevel::Top : MenuLevel::Closed;
        runFrame(*editor);
        EXPECT_FLOAT_EQ(editor->camera.pitch, c.expected.pitch) << c.description;
        EXPECT_FLOAT_EQ(editor->camera.yaw, c.expected.yaw) << c.description;
        EXPECT_FLOAT_EQ(editor->camera.distance, c.expected.distance) << c.description;
        EXPECT_EQ(editor->pointer.lastCursor.x, cursor.x) << c.description;
        EXPECT_EQ(editor->pointer.lastCursor.y, cursor.y) << c.description;
    }
}

TEST_F(FrameDriverGl, ZoomChoosesThePointSizeAndKeepsItAtExactly100)
{
    const struct {
        float startDistance;
        int dy;
        float expectedDistance;
        float expectedPointSize;
    } cases[] = {
        {-2000.0f, -100, -1700.0f, 5.0f},
        {0.0f, -100, 300.0f, 15.0f},
        {97.0f, -1, 100.0f, 7.0f},  // exactly 100: the previous size stays
        {150.0f, 10, 120.0f, 6.0f},
    };
    editor->pointer.ctrl = editor->pointer.leftButton = editor->pointer.rightButton = true;
    for (const auto& c : cases) {
        editor->camera.distance = c.startDistance;
        editor->renderCache.window.pointSize = 7.0f;
        glPointSize(7.0f);
        editor->pointer.lastCursor = {0, 200};
        cursor = {0, 200 + c.dy};
        runFrame(*editor);
        EXPECT_FLOAT_EQ(editor->camera.distance, c.expectedDistance);
        EXPECT_FLOAT_EQ(editor->renderCache.window.pointSize, c.expectedPointSize) << c.startDistance;
        GLfloat size = 0.0f;
        glGetFloatv(GL_POINT_SIZE, &size);
        EXPECT_FLOAT_EQ(size, c.expectedPointSize) << c.startDistance;
    }
}

TEST_F(FrameDriverGl, StrengthBarGrowsUpForRaisingDownForLoweringAndVanishesAtZero)
{
    // The bar stands at x = 27, 50 units in front of the eye: near the right edge.
    const int x = 632;
    const int above = kHeight / 2 + 12;
    const int below = kHeight / 2 - 12;
    const struct {
        float strength;
        bool up, down;
    } cases[] = {{2.0f, true, false}, {-2.0f, false, true}, {0.0f, false, false}};
    for (const auto& c : cases) {
        editor->tools.strength = c.strength;
        runFrame(*editor);
        EXPECT_EQ(barAt(x, above), c.up) << c.strength;
        EXPECT_EQ(barAt(x, below), c.down) << c.strength;
        EXPECT_FALSE(barAt(x - 20, above)) << "only the bar's column";
    }
}

TEST_F(FrameDriverGl, ToolIsChosenByTheButtonsAndPaintMode)
{
    startCentred();
    runFrame(*editor);
    ASSERT_GT(editor->pick.hitCount, 0) << "the cursor should be over the landscape";

    const struct {
        const char* description;
        bool ctrl, left, right, middle, paint;
        bool heights, attributes, grab;  // the height brush changes attribute bits only near 0
    } cases[] = {
        {"left: height brush", false, true, false, false, false, true, false, false},
        {"Ctrl and right: drag grabs the ground", true, false, true, false, false, false, false, true},
        {"Ctrl, right and left: zoom, no tool", true, true, true, false, false, false, false, false},
        // Ctrl belongs to the camera: the left button never edits while it is held.
        {"Ctrl, middle and left: no edit", true, true, false, true, false, false, false, false},
        {"Ctrl and left: no edit", true, true, false, false, false, false, false, false},
        {"paint mode, Ctrl and left: no edit", true, true, false, false, true, false, false, false},
        {"paint mode, left: painting", false, true, false, false, true, false, true, false},
        {"paint mode, left and right: nothing", false, true, true, false, true, false, false, false},
        {"right alone: nothing", false, false, true, false, false, false, false, false},
    };
    editor->tools.material = 1;
    for (const auto& c : cases) {
        editor->pointer.ctrl = c.ctrl;
        editor->pointer.leftButton = c.left;
        editor->pointer.rightButton = c.right;
        editor->pointer.middleButton = c.middle;
        editor->tools.tool = c.paint ? Tool::Paint : Tool::RaiseLower;
        editor->camera.distance = -2000.0f;
        editor->camera.pitch = 0.0f;
        editor->camera.panX = 408.0f;
        editor->camera.panZ = 408.0f;
        editor->pointer.lastCursor = cursor;
        const std::vector<float> heights = vertexHeights();
        const std::vector<uint16_t> attributes = attributeWords();
        runFrame(*editor);
        EXPECT_EQ(vertexHeights() != heights, c.heights) << c.description;
        EXPECT_EQ(attributeWords() != attributes, c.attributes) << c.description;
        EXPECT_EQ(editor->camera.panGrab.has_value(), c.grab) << c.description;
        EXPECT_TRUE(editor->camera.panX == 408.0f && editor->camera.panZ == 408.0f)
            << c.description << ": the cursor held still, the view stays";
    }
}

// The frame's first step reads the pointer and runs the tool; drawing alone changes no ground,
// however often it is repeated, so a frame drawn again (after a box, say) edits nothing twice.
TEST_F(FrameDriverGl, OnlyTheStepBeforeDrawingEditsTheGround)
{
    startCentred();
    runFrame(*editor);
    ASSERT_GT(editor->pick.hitCount, 0) << "the cursor should be over the landscape";
    editor->tools.tool = Tool::RaiseLower;
    editor->pointer.leftButton = true;

    const std::vector<float> before = vertexHeights();
    drawFrame(*editor);
    EXPECT_EQ(vertexHeights(), before) << "drawing alone";
    stepFrame(*editor);
    const std::vector<float> stepped = vertexHeights();
    EXPECT_NE(stepped, before) << "the step runs the height brush";
    drawFrame(*editor);
    drawFrame(*editor);
    EXPECT_EQ(vertexHeights(), stepped) << "drawing what the step left";
}

// The open menu takes its input and moves in the step as well: drawing it, however often,
// turns no carousel, swings no chooser and takes no click.
TEST_F(FrameDriverGl, OnlyTheStepBeforeDrawingMovesTheOpenMenu)
{
    startCentred();
    struct Case {
        const char* what;
        bool chooser;  // the brush chooser swinging to its next item, else the top level dragged
    };
    for (const Case& c : {Case{"top level, dragged beside the panels", false}, Case{"brush chooser, turning", true}}) {
        SCOPED_TRACE(c.what);
        editor->menu = MenuState{};
        if (c.chooser) {
            openChooser(editor->menu, MenuLevel::BrushChooser, 0, false);
            editor->menu.chooserStep = 1;
        } else {
            openTopMenu(editor->menu);
        }
        editor->pointer.leftButton = !c.chooser;
        cursor = {kWidth / 2, 20};
        editor->pointer.lastCursor = cursor;
        stepFrame(*editor);
        cursor.x += 30;
        const auto seen = [this] {
            const MenuState& menu = editor->menu;
            return std::tuple(menu.level, menu.menuSpin, menu.menuSpinVelocity, menu.chooserIndex, menu.chooserSpin,
                              menu.chooserTurnAngle, menu.loadRequested || menu.saveAsRequested || menu.quitRequested,
                              editor->pointer.leftButton, editor->pointer.lastCursor.x);
        };
        const auto before = seen();
        drawFrame(*editor);
        drawFrame(*editor);
        EXPECT_EQ(seen(), before) << "drawing alone";
        stepFrame(*editor);
        EXPECT_NE(seen(), before) << "the step moves the menu";
        const auto stepped = seen();
        drawFrame(*editor);
        EXPECT_EQ(seen(), stepped) << "drawing what the step left";
    }
    editor->pointer.leftButton = false;
}

// From Home over the whole map, a drag of 100 pixels right and then 100 up, in steps from a
// slow hand's to one jump, keeps the ground grabbed at its start under the cursor on every
// frame; letting go of the button lets go of the ground.
TEST_F(FrameDriverGl, DragPanningKeepsTheGrabbedGroundUnderTheCursorAtAnySpeed)
{
    startOn(hills(8));
    for (const int step : {2, 3, 4, 5, 6, 10, 25, 50, 100}) {
        SCOPED_TRACE(testing::Message() << "steps of " << step << " px");
        home();
        cursor = {kWidth / 2 - 50, kHeight / 2 + 50};
        editor->pointer.lastCursor = cursor;
        editor->pointer.ctrl = true;
        editor->pointer.rightButton = false;
        runFrame(*editor);
        const Vec3 ground = pickedGround();
        editor->pointer.rightButton = true;
        runFrame(*editor);
        ASSERT_TRUE(editor->camera.panGrab.has_value());
        for (int moved = 0; moved < 200; moved += step) {
            const int length = std::min(step, 200 - moved);
            if (moved < 100)
                cursor.x += std::min(length, 100 - moved);
            if (moved + length > 100)
                cursor.y -= moved + length - std::max(moved, 100);
            runFrame(*editor);
            const auto [x, y] = onScreen(ground);
            ASSERT_NEAR(x, cursor.x, 1.0) << "after " << moved + length << " px";
            ASSERT_NEAR(y, cursor.y, 1.0) << "after " << moved + length << " px";
        }
        EXPECT_EQ(cursor.x, kWidth / 2 + 50);
        EXPECT_EQ(cursor.y, kHeight / 2 - 50);
        editor->pointer.rightButton = false;
        runFrame(*editor);
        EXPECT_FALSE(editor->camera.panGrab.has_value());
    }
}

// Wherever the cursor is and whichever way the wheel turns, the ground under the cursor stays
// under it while the distance changes.
TEST_F(FrameDriverGl, WheelZoomsTowardTheGroundUnderTheCursor)
{
    startOn(hills(8));
    const struct {
        CursorPoint cursor;
        int notches;
    } cases[] = {
        {{kWidth / 2, kHeight / 2}, 1}, {{200, 180}, 2}, {{440, 330}, 3}, {{220, 320}, -2}, {{420, 160}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.cursor.x << ", " << c.cursor.y << ", " << c.notches);
        home();
        cursor = c.cursor;
        editor->pointer.lastCursor = cursor;
        runFrame(*editor);
        const Vec3 ground = pickedGround();
        const float distance = editor->camera.distance;
        editor->pointer.wheelNotches = c.notches;
        runFrame(*editor);
        EXPECT_EQ(editor->camera.distance > distance, c.notches > 0);
        const auto [x, y] = onScreen(ground);
        EXPECT_NEAR(x, cursor.x, 1.0);
        EXPECT_NEAR(y, cursor.y, 1.0);
    }
}

// A jump past the landscape's edge, where nothing is picked, still takes the grabbed ground along.
TEST_F(FrameDriverGl, DragPanningFollowsTheCursorOffTheLandscape)
{
    startCentred();
    runFrame(*editor);
    const Vec3 ground = pickedGround();
    editor->pointer.ctrl = true;
    editor->pointer.rightButton = true;
    runFrame(*editor);
    // One quick move to where the landscape was not: that frame's pick finds nothing.
    cursor = {5, 5};
    runFrame(*editor);
    EXPECT_EQ(editor->pick.hitCount, 0) << "the move should leave the landscape as it was drawn";
    const auto [x, y] = onScreen(ground);
    EXPECT_NEAR(x, cursor.x, 1.0);
    EXPECT_NEAR(y, cursor.y, 1.0);
}

TEST_F(FrameDriverGl, WithTheMenuOpenNothingIsPickedOrEditedButTheBarIsStillDrawn)
{
    startCentred();
    editor->menu.level = MenuLevel::Top;
    editor->pick.hitTriangles[0] = -5;
    editor->pick.hitBlocks[0] = -6;
    editor->pointer.leftButton = true;
    editor->pointer.ctrl = editor->pointer.middleButton = true;
    cursor = {kWidth / 2 + 40, kHeight / 2 + 40};
    const std::vector<float> heights = vertexHeights();
    runFrame(*editor);
    EXPECT_EQ(editor->pick.hitTriangles[0], -5);
    EXPECT_EQ(editor->pick.hitBlocks[0], -6);
    EXPECT_TRUE(vertexHeights() == heights);
    EXPECT_FLOAT_EQ(editor->camera.pitch, 0.0f);
    EXPECT_FLOAT_EQ(editor->camera.yaw, 0.0f);
    EXPECT_TRUE(barAt(632, kHeight / 2 + 12));
}

TEST_F(FrameDriverGl, BoxOverlayDrawsRedLines)
{
    startCentred();
    cursor = {5, 5};  // off the landscape: no brush footprint
    editor->tools.strength = 0.0f;  // and no red foot of the strength bar
    runFrame(*editor);
    EXPECT_LT(redPixels(), 20);
    editor->renderCache.boxOverlay = true;
    runFrame(*editor);
    EXPECT_GT(redPixels(), 500);
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE) << "front faces stay in line mode until the next frame";
    EXPECT_EQ(modes[1], GL_FILL);
}

TEST_F(FrameDriverGl, HighlightListsAreCompiledByThePaintFrameThatFirstShowsThem)
{
    // Start-up and a material selection only mark the highlight lists; the paint-mode frame
    // that draws them compiles them. Its pixels must be those of lists compiled at once.
    startOn(hills(3));
    editor->camera.distance = -1500.0f;
    editor->camera.panX = 1.5f * kBlockSpan;
    editor->camera.panZ = 1.5f * kBlockSpan;
    cursor = {5, 5};
    editor->pointer.lastCursor = cursor;
    const auto eagerFrame = [&](uint8_t material) {
        unsigned lists = 0;
        buildHighlightLists(editor->landscape.geometry, editor->landscape.file, material, lists);
        std::swap(lists, editor->renderCache.highlightListBase);
        const std::vector<unsigned char> frame = drawnFrame();
        std::swap(lists, editor->renderCache.highlightListBase);
        glDeleteLists(lists, editor->landscape.geometry.blockCount);
        return frame;
    };

    const std::vector<unsigned char> plain = drawnFrame();
    editor->tools.tool = Tool::Paint;
    // Close over one corner of the map first: that frame compiles only the lists it draws,
    // and the others follow when they come into view.
    editor->camera.distance = -300.0f;
    editor->camera.panX = 0.2f * kBlockSpan;
    editor->camera.panZ = 0.2f * kBlockSpan;
    drawnFrame();
    const int stale = static_cast<int>(std::count(editor->renderCache.highlightStale, editor->renderCache.highlightStale + 9, true));
    EXPECT_GT(stale, 0);
    EXPECT_LT(stale, 9);
    editor->camera.distance = -1500.0f;
    editor->camera.panX = 1.5f * kBlockSpan;
    editor->camera.panZ = 1.5f * kBlockSpan;
    const std::vector<unsigned char> firstPaint = drawnFrame();
    EXPECT_TRUE(firstPaint != plain) << "the paint frame shows the highlight";
    EXPECT_TRUE(firstPaint == eagerFrame(editor->tools.material));

    // As the material chooser's Return does.
    const uint8_t other = static_cast<uint8_t>((editor->tools.material + 1) % 4);
    editor->tools.material = other;
    editor->renderCache.markHighlightListsStale(editor->landscape.geometry);
    const std::vector<unsigned char> reselected = drawnFrame();
    EXPECT_TRUE(reselected != firstPaint) << "the highlight follows the new material";
    EXPECT_TRUE(reselected == eagerFrame(other));
}

// In paint mode the material's highlight is drawn two units above the ground: the brush's
// ring, drawn on the ground after it, still shows all round, as it does with a height tool.
TEST_F(FrameDriverGl, PaintModeHighlightLeavesTheBrushRingInSight)
{
    startOn(hills(3));
    editor->camera.distance = -900.0f;
    editor->camera.panX = 1.5f * kBlockSpan;
    editor->camera.panZ = 1.5f * kBlockSpan;
    cursor = {kWidth / 2, kHeight / 2};
    editor->pointer.lastCursor = cursor;
    editor->tools.radius = 120.0f;
    for (const Tool tool : {Tool::RaiseLower, Tool::Paint}) {
        SCOPED_TRACE(int(tool));
        editor->tools.tool = tool;
        const std::vector<unsigned char> frame = drawnFrame();
        ASSERT_GT(editor->pick.hitCount, 0);
        BrushOutline outline;
        brushOutline(editor->landscape.geometry, brushCentre(editor->landscape.geometry, editor->pick),
                     editor->tools.radius, outline);
        int shown = 0;
        for (const Vec3& p : outline.points) {
            const auto [x, y] = onScreen({p.x, p.y + 1.5f, p.z});
            // The ring's yellow in the pixel or one beside it.
            bool yellow = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = int(std::lround(x)) + dx, py = kHeight - 1 - int(std::lround(y)) + dy;
                    if (px < 0 || py < 0 || px >= kWidth || py >= kHeight)
                        continue;
                    const unsigned char* c = &frame[(std::size_t(py) * kWidth + std::size_t(px)) * 4];
                    yellow = yellow || (c[0] > 200 && c[1] > 180 && c[2] < 120);
                }
            shown += yellow ? 1 : 0;
        }
        EXPECT_GE(shown, kOutlinePoints * 9 / 10) << "of " << kOutlinePoints << " ring points";
    }
}

// Every square in view names one record and the map already holds 255: a stroke there changes
// nothing, and the budget box asks once what to do; cancelled, nothing changes.
TEST_F(FrameDriverGl, AStrokeThatFindsNoRoomForARecordChangesNothingAndAsksOnce)
{
    LandscapeBuilder builder(255, 2, 1);
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c)
            builder.setMapEntry(a, c, 1);
    for (int n = 1; n < 255; ++n)
        builder.setMapEntry(n % kMapSide, 3 + n / kMapSide, n + 1);
    for (int r = 0; r < 255; ++r)
        builder.setBlockHeights(r, 100);
    startOn(builder);
    editor->fileName = "/home/user/maps/crowded.lnd";
    editor->camera.panX = 408.0f;
    editor->camera.panZ = 408.0f;
    cursor = {kWidth / 2, kHeight / 2};
    editor->pointer.lastCursor = cursor;

    const std::vector<float> heights = vertexHeights();
    const std::vector<uint16_t> attributes = attributeWords();
    ScriptedHost host(editor.get());
    InputState input;
    FileSession session(*editor, host);
    MainLoop loop(*editor, input, session, host);
    editor->pointer.leftButton = true;
    for (int pass = 0; pass < 3; ++pass) {
        loop.runPass();
        ASSERT_GT(editor->pick.hitCount, 0) << "the cursor should be over the landscape";
    }
    editor->pointer.leftButton = false;
    loop.runPass();
    EXPECT_TRUE(vertexHeights() == heights);
    EXPECT_TRUE(attributeWords() == attributes);
    EXPECT_FALSE(editor->history.modified());
    EXPECT_FALSE(editor->history.canUndo()) << "a stroke that changed nothing is no step to undo";
    EXPECT_EQ(editor->landscape.file.blockRecordCount(), 255);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].substr(0, host.questions[0].find('\n')),
              "Tellurix 1.0b SE|\u201Ccrowded.lnd\u201D holds 255 of the 255 block records a map can name: this edit "
              "needs 1 more and none is left. This square shares its ground with 8 others and cannot be changed on its "
              "own.");
    // Records 2 ... 255 are flat at one height, many of them alike: compaction would free records.
    EXPECT_EQ(host.questions[0].substr(host.questions[0].rfind('|')), "|Linked editing/Compact/Cancel");
    EXPECT_TRUE(host.shownMessages.empty());
}
