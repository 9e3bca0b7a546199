// Linked editing in the editor: key K's setting reaches a stroke's frames, a stroke on a shared
// square changes every square of its group without a record more, is one step to undo, warns
// once about the seams it opened, and keeps the twins on one texture object, also after an
// undo. Without it the square is split off.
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

    // A stroke of `frames` frames with the left button held over the middle of the view,
    // then one frame without it. True when no message was posted while the button was held.
    bool stroke(int frames)
    {
        editor->pointer.leftButton = true;
        bool quiet = true;
        for (int f = 0; f < frames; ++f) {
            drawFrame(*editor);
            quiet = quiet && editor->readouts.notices.empty();
        }
        editor->pointer.leftButton = false;
        drawFrame(*editor);
        return quiet;
    }

    std::vector<std::string> notices()
    {
        std::vector<std::string> texts;
        for (const Notices::Shown& shown : editor->readouts.notices.shownAt(0.0))
            texts.push_back(shown.text);
        return texts;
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
LandscapeBuilder twinsBesideAnother()
{
    LandscapeBuilder builder = fixtureLandscape({{2, 2, 100}, {1, 0, 100}}, 2, 1);
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(2, 0, 1);
    return builder;
}

}  // namespace

// A raise stroke over the whole of square (2, 2) with linked editing on and off: saved, loaded
// again and undone. Its twins at (0, 0) and (2, 0) meet record 2's square, which stays as it
// was, so the linked stroke opens seams at those two.
TEST_F(LinkedEditingGl, AStrokeOnASharedSquareChangesItsGroupOrSplitsItOff)
{
    struct Case {
        const char* what;
        bool linked;
        int records;          // after the stroke
        bool twinsChange;
        std::vector<std::string> notices;
    } const cases[] = {
        {"linked", true, 2, true, {seamWarning(2)}},
        {"split", false, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (editor->landscape.geometry.blockCount > 0) {
            unload(*editor);
            SetUp();
        }
        startOn(twinsBesideAnother());
        TempDir dir;
        const std::vector<uint8_t> opened = saved(dir.file("opened.lnd"));
        const int edited = blockAt(2, 2);
        const int twins[] = {blockAt(0, 0), blockAt(2, 0)};
        const std::vector<float> before = heightsOf(edited);
        lookAt(2, 2);
        editor->tools.radius = 250.0f;
        editor->tools.linkedEditing = c.linked;

        EXPECT_TRUE(stroke(3)) << "nothing is said while the button is held";
        ASSERT_NE(heightsOf(edited), before) << "the stroke did not reach the square";
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), c.records);
        EXPECT_EQ(editor->history.undoDepth(), 1u);
        for (const int twin : twins)
            EXPECT_EQ(heightsOf(twin) == heightsOf(edited), c.twinsChange) << "twin " << twin;
        EXPECT_EQ(notices(), c.notices);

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

// A ramp dragged from the top of a hump on square (2, 2), whose record its twins (0, 0) and
// (2, 0) name: with linked editing the twins take it in the same frame and keep sharing the
// record, the seams at the two beside record 2's square are warned about once, and one undo
// gives back every byte; without it the square is split off.
TEST_F(LinkedEditingGl, ARampOnASharedSquareChangesItsGroupOrSplitsItOff)
{
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked" : "split");
        if (editor->landscape.geometry.blockCount > 0) {
            unload(*editor);
            SetUp();
        }
        LandscapeBuilder builder = twinsBesideAnother();
        for (int j = 4; j <= 12; ++j)
            for (int i = 4; i <= 12; ++i)
                builder.block(0).cells[i + 17 * j].height = uint16_t(300 - 20 * std::max(std::abs(i - 8), std::abs(j - 8)));
        startOn(builder);
        TempDir dir;
        const std::vector<uint8_t> opened = saved(dir.file("opened.lnd"));
        const int edited = blockAt(2, 2);
        const int twins[] = {blockAt(0, 0), blockAt(2, 0)};
        const std::vector<float> before = heightsOf(edited);
        lookAt(2, 2);
        editor->tools.tool = Tool::Ramp;
        editor->tools.radius = 250.0f;
        editor->tools.linkedEditing = linked;

        editor->pointer.leftButton = true;
        drawFrame(*editor);
        cursor.x += 40;
        drawFrame(*editor);
        editor->pointer.leftButton = false;
        drawFrame(*editor);
        ASSERT_NE(heightsOf(edited), before) << "the ramp did not reach the square";
        EXPECT_EQ(editor->landscape.file.blockRecordCount(), linked ? 2 : 3);
        EXPECT_EQ(editor->history.undoDepth(), 1u);
        for (const int twin : twins) {
            EXPECT_EQ(heightsOf(twin) == heightsOf(edited), linked) << "twin " << twin;
            EXPECT_EQ(editor->renderCache.terrainStale[twin], false) << "twin " << twin << "'s list is drawn";
        }
        EXPECT_EQ(notices(), linked ? std::vector<std::string>{seamWarning(2)} : std::vector<std::string>{});

        ASSERT_TRUE(undoStroke(*editor));
        EXPECT_TRUE(saved(dir.file("undone.lnd")) == opened) << "one undo gives back every byte";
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
