// Linked editing in the editor: key K's setting reaches a stroke's frames and the ramp, a stroke
// or a ramp on a shared square changes every square of its group without a record more, is one
// step to undo, warns once about the seams it opened, and keeps the twins on one texture
// object, also after an undo. Without it the square is split off.
#include "EditorFixture.h"

#include "app/Strokes.h"
#include "landscape/ShareGroups.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class LinkedEditingGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->cursorSource = [this] { return cursor; };
        editor->readouts.clock = [] { return 0.0; };
    }

    // Puts the middle of map square (column, row) under the cursor in the middle of the view.
    void lookAt(int column, int row)
    {
        centreViewOn(column, row);
        cursor = {kWidth / 2, kHeight / 2};
        editor->pointer.lastCursor = cursor;
    }

    std::vector<float> heightsOf(int block) const
    {
        std::vector<float> heights;
        for (const Vec3& p : editor->landscape.geometry.vertexPositions[block])
            heights.push_back(p.y);
        return heights;
    }

    // A stroke of `frames` frames with the left button held, from the middle of the view and
    // `step` pixels to the right each frame, then one frame without it. True when no message
    // was posted while the button was held.
    bool stroke(int frames, int step = 0)
    {
        editor->pointer.leftButton = true;
        bool quiet = true;
        for (int f = 0; f < frames; ++f) {
            runFrame(*editor);
            quiet = quiet && editor->readouts.notices.empty();
            cursor.x += step;
        }
        editor->pointer.leftButton = false;
        runFrame(*editor);
        return quiet;
    }

    std::vector<uint8_t> saved(const std::string& path)
    {
        std::string error;
        EXPECT_TRUE(saveLandscape(*editor, path, error)) << error;
        return readFileBytes(path);
    }

    CursorPoint cursor;
};

// Record 1 at squares (0, 0), (2, 0) and (2, 2); record 2 at (1, 0), between the first two.
// With `hump`, record 1 rises to a hump in its middle.
LandscapeBuilder twinsBesideAnother(bool hump = false)
{
    LandscapeBuilder builder = fixtureLandscape({{2, 2, 100}, {1, 0, 100}}, 2, 1);
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(2, 0, 1);
    for (int j = 4; hump && j <= 12; ++j)
        for (int i = 4; i <= 12; ++i)
            builder.block(0).cells[i + 17 * j].height = uint16_t(300 - 20 * std::max(std::abs(i - 8), std::abs(j - 8)));
    return builder;
}

}  // namespace

// A raise stroke over the whole of square (2, 2), or a ramp dragged from the top of the hump
// there, with linked editing on and off: saved, loaded again and undone. Its twins at (0, 0)
// and (2, 0) meet record 2's square, which stays as it was, so the linked edit opens seams at
// those two.
TEST_F(LinkedEditingGl, AStrokeOnASharedSquareChangesItsGroupOrSplitsItOff)
{
    struct Case {
        const char* what;
        Tool tool;
        bool linked;
        int records;          // after the stroke
        bool twinsChange;
        std::vector<std::string> notices;
    } const cases[] = {
        {"linked", Tool::RaiseLower, true, 2, true, {seamWarning(2)}},
        {"split", Tool::RaiseLower, false, 3, false, {}},
        {"linked ramp", Tool::Ramp, true, 2, true, {seamWarning(2)}},
        {"split ramp", Tool::Ramp, false, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (editor->landscape.geometry.blockCount > 0) {
            unload(*editor);
            SetUp();
        }
        startOn(twinsBesideAnother(true));
        TempDir dir;
        const std::vector<uint8_t> opened = saved(dir.file("opened.lnd"));
        const int edited = blockAt(2, 2);
        const int twins[] = {blockAt(0, 0), blockAt(2, 0)};
        const std::vector<float> before = heightsOf(edited);
        lookAt(2, 2);
        editor->tools.tool = c.tool;
        editor->tools.radius = 250.0f;
        editor->tools.linkedEditing = c.linked;

        EXPECT_TRUE(stroke(3, c.tool == Tool::Ramp ? 20 : 0)) << "nothing is said while the button is held";
        ASSERT_NE(heightsOf(edited), before) << "the stroke did not reach the square";
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), c.records);
        EXPECT_EQ(editor->history.undoDepth(), 1u);
        for (const int twin : twins) {
            EXPECT_EQ(heightsOf(twin) == heightsOf(edited), c.twinsChange) << "twin " << twin;
            EXPECT_FALSE(editor->renderCache.terrainStale[twin]) << "twin " << twin << "'s list is compiled";
        }
        EXPECT_EQ(noticeTexts(), c.notices);

        const std::vector<uint8_t> stroked = saved(dir.file("stroked.lnd"));
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(file.load(dir.file("stroked.lnd"), error)) << error;
        EXPECT_EQ(file.blockRecordCount(), c.records);
        const uint8_t* map = file.header->blockMap;
        const CellRecord& middle = file.blockRecords[map[squareIndex(2, 2)] - 1].cells[8 + 17 * 8];
        EXPECT_GT(middle.height, 100) << "the file holds the change";
        for (const auto& [a, c2] : {std::pair{0, 0}, std::pair{2, 0}})
            EXPECT_EQ(map[squareIndex(a, c2)] == map[squareIndex(2, 2)], c.linked) << a << ", " << c2;

        ASSERT_TRUE(undoStroke(*editor));
        EXPECT_TRUE(saved(dir.file("undone.lnd")) == opened) << "one undo gives back every byte";
        EXPECT_FALSE(stroked == opened);
    }
}

// Three squares of one record with no neighbours look the same and share one texture object. A
// linked paint stroke changes them alike, so they still share one when it ends; an undo writes
// their old texels back and keeps them on one object too.
TEST_F(LinkedEditingGl, TwinsKeepOneTextureObjectThroughAPaintStrokeAndItsUndo)
{
    LandscapeBuilder builder = fixtureLandscape({{2, 0, 100}}, 2, 1);
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(4, 0, 1);
    startOn(builder);
    const unsigned* textures = editor->renderCache.blockTextures;
    const int blocks[] = {blockAt(0, 0), blockAt(2, 0), blockAt(4, 0)};
    const auto oneObject = [&] {
        return textures[blocks[0]] == textures[blocks[1]] && textures[blocks[1]] == textures[blocks[2]];
    };
    ASSERT_TRUE(oneObject());

    lookAt(2, 0);
    editor->tools.tool = Tool::Paint;
    editor->tools.material = 1;
    editor->tools.radius = 60.0f;
    editor->tools.linkedEditing = true;
    stroke(2);
    ASSERT_EQ(editor->history.undoDepth(), 1u);
    EXPECT_TRUE(oneObject()) << "the stroke's twins share one texture";

    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(oneObject()) << "the undone twins share one texture";
}
