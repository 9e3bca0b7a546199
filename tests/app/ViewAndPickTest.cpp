// Seeing the work and taking from it, with real frames read back: the overview shows the whole
// landscape and its strokes and picks land under the cursor; the sculpting light leaves no
// face of a round hill near black; a click with Alt or E takes the height and material under
// the cursor, and flatten then levels to that height.
#include "EditorFixture.h"

#include "app/WindowProc.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"
#include "tools/Overview.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::Message;

namespace {

// GL's clear colour in the frame buffer: the sky, where no ground is drawn.
bool isSky(const unsigned char* rgba) { return rgba[0] == 0 && rgba[1] == 76 && rgba[2] == 153; }

class ViewAndPickGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->cursorSource = [this] { return cursor; };
    }

    // The client pixel (origin top left) where the overview shows the ground point (x, z).
    CursorPoint overviewPixel(float x, float z) const
    {
        Vec3 low, high;
        EXPECT_TRUE(landscapeBounds(editor->landscape.geometry, low, high));
        const OverviewFrame frame = overviewFrame(low, high, kWidth, kHeight, 0, 8);
        const float px = (frame.centreX - x) / frame.halfWidth * 0.5f * kWidth + 0.5f * kWidth;
        const float py = (frame.centreZ - z) / frame.halfHeight * 0.5f * kHeight + 0.5f * kHeight;
        return {int(std::lround(px)), int(std::lround(py))};
    }
    // The middle of block `block`'s box.
    Vec3 blockMiddle(int block) const
    {
        Vec3 sum{0, 0, 0};
        for (const Vec3& corner : editor->landscape.geometry.blockBoxCorners[block])
            sum = {sum.x + corner.x / 8, sum.y + corner.y / 8, sum.z + corner.z / 8};
        return sum;
    }
    int blockAt(int column, int row) const
    {
        const BlockGeometry& geometry = editor->landscape.geometry;
        for (int block = 0; block < geometry.blockCount; ++block) {
            const Vec3 middle = blockMiddle(block);
            if (int(std::floor(-middle.x / kBlockSpan)) == column && int(std::floor(-middle.z / kBlockSpan)) == row)
                return block;
        }
        ADD_FAILURE() << "no block at " << column << ", " << row;
        return 0;
    }
    void key(int code, bool down)
    {
        Message message;
        message.type = down ? Message::Type::KeyDown : Message::Type::KeyUp;
        message.key = code;
        windowProcedure(*editor, input, message);
    }

    CursorPoint cursor{-100000, -100000};
    InputState input;
};

TEST_F(ViewAndPickGl, TheOverviewShowsTheWholeLargeLandscapeAndOAgainGivesTheCameraBack)
{
    std::string error;
    ASSERT_TRUE(editor->landscape.file.load(binaryDir() + "/large.lnd", error)) << error;
    ASSERT_TRUE(startUp(*editor, error)) << error;
    const Camera before = editor->camera;

    editor->overview = true;
    const std::vector<unsigned char> frame = drawnFrame();
    int left = kWidth, right = -1, bottom = kHeight, top = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!isSky(&frame[(std::size_t(y) * kWidth + std::size_t(x)) * 4])) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
    // Nothing touches the window's edges, and the landscape fills its height (it is square).
    EXPECT_GT(left, 0);
    EXPECT_LT(right, kWidth - 1);
    EXPECT_GT(bottom, 0);
    EXPECT_LT(top, kHeight - 1);
    EXPECT_GT(top - bottom, kHeight * 9 / 10);
    // Every block is drawn where the overview puts it.
    const BlockGeometry& geometry = editor->landscape.geometry;
    ASSERT_GT(geometry.blockCount, 1000);
    for (int block = 0; block < geometry.blockCount; ++block) {
        const Vec3 middle = blockMiddle(block);
        const CursorPoint at = overviewPixel(middle.x, middle.z);
        ASSERT_TRUE(at.x >= 0 && at.x < kWidth && at.y >= 0 && at.y < kHeight) << "block " << block;
        EXPECT_FALSE(isSky(&frame[(std::size_t(kHeight - 1 - at.y) * kWidth + std::size_t(at.x)) * 4]))
            << "block " << block;
    }

    editor->overview = false;
    runFrame(*editor);
    EXPECT_EQ(editor->camera.distance, before.distance);
    EXPECT_EQ(editor->camera.pitch, before.pitch);
    EXPECT_EQ(editor->camera.panX, before.panX);
    EXPECT_EQ(editor->camera.panZ, before.panZ);
}

// The overview lays the map out as its heightmap image does: map column 0 and row 0 (the
// image's top left) at the top left, columns to the right and rows downward, and the cursor
// readout names the square under the cursor. An L of three squares leaves the bottom right empty.
TEST_F(ViewAndPickGl, TheOverviewLaysTheMapOutAsItsHeightmapImage)
{
    startOn(fixtureLandscape({{0, 0, 100}, {1, 0, 100}, {0, 1, 100}}, 2, 1));
    editor->overview = true;
    const std::vector<unsigned char> frame = drawnFrame();
    int left = kWidth, right = -1, bottom = kHeight, top = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!isSky(&frame[(std::size_t(y) * kWidth + std::size_t(x)) * 4])) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
    ASSERT_GT(right - left, kWidth / 2);
    const struct {
        const char* name;
        int quarterX, quarterY;  // 1 or 3 quarters across from the left, down from the top
        bool ground;
        int column, row;
    } cases[] = {
        {"top left", 1, 1, true, 0, 0},
        {"top right", 3, 1, true, 1, 0},
        {"bottom left", 1, 3, true, 0, 1},
        {"bottom right", 3, 3, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int x = left + (right - left) * c.quarterX / 4;
        const int glY = top - (top - bottom) * c.quarterY / 4;  // GL rows count from the bottom
        EXPECT_EQ(!isSky(&frame[(std::size_t(glY) * kWidth + std::size_t(x)) * 4]), c.ground);
        cursor = {x, kHeight - 1 - glY};
        runFrame(*editor);
        const GroundPoint ground = statusInput(*editor).ground;
        EXPECT_EQ(ground.onLandscape, c.ground);
        if (c.ground) {
            EXPECT_EQ(ground.blockColumn, c.column);
            EXPECT_EQ(ground.blockRow, c.row);
        }
    }
}

// The open menu dims the overview evenly: ground and sky below the carousel alike keep the
// same share of their brightness.
TEST_F(ViewAndPickGl, TheMenuDimsTheOverviewEvenly)
{
    startOn(hills(4));
    editor->overview = true;
    const std::vector<unsigned char> shown = drawnFrame();
    editor->menu.level = MenuLevel::Top;
    const std::vector<unsigned char> dimmed = drawnFrame();
    int ground = 0;
    // The rows below the carousel (GL rows count from the bottom).
    for (int y = 10; y < kHeight / 5; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t p = (std::size_t(y) * kWidth + std::size_t(x)) * 4;
            const int before = shown[p] + shown[p + 1] + shown[p + 2];
            const int after = dimmed[p] + dimmed[p + 1] + dimmed[p + 2];
            if (before < 100)
                continue;
            ground += !isSky(&shown[p]);
            ASSERT_NEAR(double(after) / before, 0.2, 0.06) << "at " << x << ", " << y << (isSky(&shown[p]) ? " (sky)" : "");
        }
    EXPECT_GT(ground, 1000) << "the rows should show ground";
}

// O changes what lies under a cursor that does not move: the readout of the first frame after
// it names the ground the overview shows there, and O again gives the camera's back.
TEST_F(ViewAndPickGl, TheCursorReadoutFollowsOAtOnce)
{
    startOn(hills(4));
    Vec3 low, high;
    ASSERT_TRUE(landscapeBounds(editor->landscape.geometry, low, high));
    frameBox(editor->camera, low, high, GlWindow::kVerticalFov, float(kWidth) / float(kHeight));
    cursor = {260, 200};
    runFrame(*editor);
    const GroundPoint camera = statusInput(*editor).ground;
    ASSERT_TRUE(camera.onLandscape);
    editor->overview = true;  // what O does
    runFrame(*editor);
    const GroundPoint overview = statusInput(*editor).ground;
    ASSERT_TRUE(overview.onLandscape);
    EXPECT_FALSE(overview == camera);
    runFrame(*editor);
    EXPECT_EQ(statusInput(*editor).ground, overview) << "the frame after O already had it";
    editor->overview = false;
    runFrame(*editor);
    EXPECT_EQ(statusInput(*editor).ground, camera);
}

TEST_F(ViewAndPickGl, AStrokeInTheOverviewEditsTheSquareUnderTheCursor)
{
    startOn(threeByThree());
    editor->overview = true;
    const int target = blockAt(2, 1);
    const int far = blockAt(0, 0);
    const Vec3 middle = blockMiddle(target);
    cursor = overviewPixel(middle.x, middle.z);
    editor->pointer.lastCursor = cursor;
    runFrame(*editor);
    ASSERT_GT(editor->pick.hitCount, 0);
    EXPECT_EQ(editor->pick.hitBlocks[0], target);

    const int centre = 8 * kCellsPerSide + 8;
    const float targetBefore = editor->landscape.geometry.vertexPositions[target][centre].y;
    const float farBefore = editor->landscape.geometry.vertexPositions[far][centre].y;
    editor->pointer.leftButton = true;
    for (int frame = 0; frame < 3; ++frame)
        runFrame(*editor);
    editor->pointer.leftButton = false;
    runFrame(*editor);
    EXPECT_GT(editor->landscape.geometry.vertexPositions[target][centre].y, targetBefore);
    EXPECT_EQ(editor->landscape.geometry.vertexPositions[far][centre].y, farBefore);
}

// A round hill, steep enough that its far side turns from the game's light, over three by
// three blocks of one plain grey texture.
LandscapeBuilder roundHill()
{
    LandscapeBuilder builder = hills(3);
    for (int record = 0; record < 9; ++record) {
        const int a = record / 3;
        const int c = record % 3;
        for (int j = 0; j < kCellsPerSide; ++j)
            for (int i = 0; i < kCellsPerSide; ++i) {
                const float dx = float(kBlockSpan * a + kCellSpacing * i) - 1.5f * kBlockSpan;
                const float dz = float(kBlockSpan * c + kCellSpacing * j) - 1.5f * kBlockSpan;
                const float r = std::min(std::sqrt(dx * dx + dz * dz) / 380.0f, 1.0f);
                CellRecord& cell = builder.block(record).cells[i + kCellsPerSide * j];
                cell.height = uint16_t(100.0f + 225.0f * (1.0f + std::cos(std::numbers::pi_v<float> * r)));
                cell.attributes = uint16_t(cell.attributes & ~0x0F);
            }
    }
    for (int t = 0; t < kTextureSide * kTextureSide; ++t)
        for (int texture = 0; texture < 2; ++texture)
            builder.texture(texture).texels[t] = uint16_t((20 << 10) | (20 << 5) | 20);
    return builder;
}

// Near black: no channel above an eighth of full.
bool nearBlack(const unsigned char* rgba) { return std::max({rgba[0], rgba[1], rgba[2]}) < 32; }

TEST_F(ViewAndPickGl, TheSculptingLightLeavesNoFaceOfARoundHillNearBlack)
{
    startOn(roundHill());
    editor->overview = true;

    const auto nearBlackShare = [&](LightMode light) {
        editor->renderCache.light = light;
        const std::vector<unsigned char> frame = drawnFrame();
        long ground = 0, dark = 0;
        for (std::size_t p = 0; p < frame.size(); p += 4) {
            if (isSky(&frame[p]))
                continue;
            ++ground;
            dark += nearBlack(&frame[p]);
        }
        EXPECT_GT(ground, long(kWidth) * kHeight / 4);
        return double(dark) / double(std::max(ground, 1L));
    };
    const double game = nearBlackShare(LightMode::Game);
    const double sculpt = nearBlackShare(LightMode::Sculpt);
    RecordProperty("near_black_share_game_light", std::to_string(game));
    RecordProperty("near_black_share_sculpt_light", std::to_string(sculpt));
    EXPECT_GT(game, 0.02) << "the hill should turn faces from the game's light";
    EXPECT_LE(sculpt, 0.02);
}

// Seen from the start camera's angle, the sculpting light shows the hill's shape: the half
// turned toward the light is clearly brighter than the other, and still hardly anything is
// near black.
TEST_F(ViewAndPickGl, TheSculptingLightShowsTheShapeOfARoundHill)
{
    startOn(roundHill());
    editor->camera = Camera{};
    centreViewOn(1, 1);
    editor->renderCache.light = LightMode::Sculpt;
    const std::vector<unsigned char> frame = drawnFrame();
    double sum[2] = {0.0, 0.0};
    long count[2] = {0, 0};
    long dark = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* rgba = &frame[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
            if (isSky(rgba))
                continue;
            const int half = x < kWidth / 2 ? 0 : 1;
            sum[half] += (rgba[0] + rgba[1] + rgba[2]) / 3.0;
            ++count[half];
            dark += nearBlack(rgba);
        }
    ASSERT_GT(count[0], long(kWidth) * kHeight / 8);
    ASSERT_GT(count[1], long(kWidth) * kHeight / 8);
    const double left = sum[0] / double(count[0]);
    const double right = sum[1] / double(count[1]);
    const double darkShare = double(dark) / double(count[0] + count[1]);
    RecordProperty("mean_brightness_left", std::to_string(left));
    RecordProperty("mean_brightness_right", std::to_string(right));
    RecordProperty("near_black_share", std::to_string(darkShare));
    EXPECT_GE(std::max(left, right), 1.3 * std::min(left, right)) << "left " << left << ", right " << right;
    EXPECT_LE(darkShare, 0.02);
}

TEST_F(ViewAndPickGl, AClickWithAltOrEPicksHeightAndMaterialAndFlattenLevelsToThem)
{
    // A low block and a high one of material 3, side by side.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}, {1, 0, 300}}, 4, 1);
    for (CellRecord& cell : builder.block(1).cells)
        cell.attributes = uint16_t((cell.attributes & ~0x0F) | 3);
    struct Case {
        const char* what;
        int key;
    } const cases[] = {{"Alt", platform::kKeyAlt}, {"E", 'E'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOn(builder);
        editor->overview = true;
        editor->tools.pickedHeight.reset();
        editor->tools.tool = Tool::Flatten;
        editor->tools.material = 0;
        const int high = blockAt(1, 0);
        const int low = blockAt(0, 0);
        const Vec3 highMiddle = blockMiddle(high);
        const Vec3 lowMiddle = blockMiddle(low);

        // Off the landscape nothing is picked, and it says so.
        cursor = {2, 2};
        key(c.key, true);
        editor->pointer.leftButton = true;
        runFrame(*editor);
        EXPECT_FALSE(editor->tools.pickedHeight.has_value());
        EXPECT_FALSE(editor->pointer.leftButton) << "the click is used up";

        cursor = overviewPixel(highMiddle.x, highMiddle.z);
        const std::vector<float> heightsBefore = vertexHeights();
        editor->pointer.leftButton = true;
        runFrame(*editor);
        ASSERT_TRUE(editor->tools.pickedHeight.has_value());
        EXPECT_FLOAT_EQ(*editor->tools.pickedHeight, 300.0f);
        EXPECT_EQ(editor->tools.material, 3);
        EXPECT_EQ(vertexHeights(), heightsBefore) << "a pick is no stroke";
        EXPECT_FALSE(editor->stroke.active);
        const auto shown = editor->readouts.notices.shownAt(editor->readouts.now());
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[0].text.find("Nothing to pick"), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[1].text.find("Picked height 300.0 and material 3"), std::string::npos) << shown[1].text;
        key(c.key, false);

        // A flatten stroke on the low block raises it toward the picked height, not to where
        // the stroke began.
        cursor = overviewPixel(lowMiddle.x, lowMiddle.z);
        const int centre = 8 * kCellsPerSide + 8;
        editor->pointer.leftButton = true;
        for (int frame = 0; frame < 4; ++frame)
            runFrame(*editor);
        editor->pointer.leftButton = false;
        runFrame(*editor);
        const float levelled = editor->landscape.geometry.vertexPositions[low][centre].y;
        EXPECT_GT(levelled, 100.0f);
        EXPECT_LE(levelled, 300.0f);
        unload(*editor);
    }
}

}  // namespace
