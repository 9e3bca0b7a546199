// The squares tool (key 0) through the real frame driver: a click beside the land adds the
// square `tellurix extend` adds, a click on it takes it off again, each one undo step that
// gives back the file byte for byte, with the render cache following the new map; the
// questions after the frame (a square left alone, the record budget) and the last square.
#include "EditorFixture.h"
#include "ScriptedHost.h"

#include "app/SquaresTool.h"
#include "app/Strokes.h"
#include "landscape/LandscapeSummary.h"
#include "landscape/NewLandscape.h"
#include "landscape/TextureCells.h"
#include "render/Textures.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"
#include "support/TextureReference.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class SquaresToolGl : public EditorTest {
protected:
    // The landscape with its border words settled, as the files this program writes hold them,
    // so that a square added and taken off again gives back its bytes.
    void startTool(const LandscapeBuilder& builder)
    {
        std::vector<uint8_t> image = builder.bytes();
        settleBorderWords(image);
        std::string error;
        ASSERT_TRUE(loadImage(editor->landscape.file, image, error)) << error;
        ASSERT_TRUE(startUp(*editor, error)) << error;
        editor->cursorSource = [this] { return cursor; };
        editor->camera.distance = -1200.0f;
        editor->tools.tool = Tool::Squares;
        editor->fileName = "hills.lnd";
        editor->readouts.clock = [] { return 0.0; };
    }

    // The cursor over the middle of map square (column, row), a frame to find it. An empty
    // square lies at the level of its outline, which a first frame finds.
    SquareTarget lookAt(int column, int row)
    {
        centreViewOn(column, row);
        runFrame(*editor);
        const std::vector<Vec3>& outline = editor->squares.target.outline;
        if (blockAt(column, row) < 0 && !outline.empty()) {
            float level = 0.0f;
            for (const Vec3& p : outline)
                level += p.y / float(outline.size());
            editor->camera.panZ += level;
            runFrame(*editor);
        }
        return editor->squares.target;
    }

    void click() { stroke(1); }

    // The cursor along a line from where it is, a few pixels a frame, until it is over `square`
    // with `action` under it; false when it is not found within 300 pixels.
    bool findOnScreen(const MapSquare& square, SquareAction action, int dx, int dy)
    {
        for (int step = 0; step < 75; ++step) {
            runFrame(*editor);
            const SquareTarget& target = editor->squares.target;
            if (target.action == action && target.square.column == square.column && target.square.row == square.row)
                return true;
            cursor.x += dx;
            cursor.y += dy;
        }
        return false;
    }

    // A little off the middle: on flat ground the middle ray meets a vertex exactly.
    CursorPoint cursor{kWidth / 2 + 3, kHeight / 2 + 2};

    std::vector<uint8_t> bytes()
    {
        std::vector<uint8_t> out;
        copyLandscapeFileBytes(editor->landscape, out);
        return out;
    }

    // The render cache holds one texture name for each block and none beyond, and no shared
    // sample of the map differs between its copies.
    void expectCacheAndSeamsFollow()
    {
        const BlockGeometry& geometry = editor->landscape.geometry;
        const unsigned* textures = editor->renderCache.blockTextures;
        EXPECT_TRUE(std::all_of(textures, textures + geometry.blockCount, [](unsigned t) { return t != 0; }));
        EXPECT_TRUE(std::all_of(textures + geometry.blockCount, textures + kMaxBlocks, [](unsigned t) { return t == 0; }));
        EXPECT_NE(editor->renderCache.terrainListBase, 0u);
        bytes();  // the heights into the image
        EXPECT_TRUE(seamMismatches(editor->landscape.file).empty());
        runFrame(*editor);
        finishDeferredWork();
    }
};

TEST_F(SquaresToolGl, ClicksAddAndTakeOffSquaresAsUndoStepsThatGiveBackTheFile)
{
    startTool(hills(3));
    const std::vector<uint8_t> original = bytes();

    const SquareTarget beside = lookAt(3, 1);
    ASSERT_EQ(beside.action, SquareAction::Add);
    ASSERT_EQ(beside.square.column, 3);
    ASSERT_EQ(beside.square.row, 1);
    click();
    ASSERT_EQ(editor->landscape.geometry.blockCount, 10);
    EXPECT_GE(blockAt(3, 1), 0);
    const std::vector<uint8_t> added = bytes();
    {
        // The same square as tellurix extend adds it.
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(loadImage(file, original, error)) << error;
        SquaresChange change;
        ASSERT_TRUE(addSquares(file, {{3, 1}}, {}, "hills.lnd", change, error)) << error;
        EXPECT_TRUE(change.image == added);
    }
    expectCacheAndSeamsFollow();
    EXPECT_TRUE(editor->history.modified());
    EXPECT_EQ(editor->history.undoLabel(), "Add squares");

    int blocks = 0;
    ASSERT_TRUE(undoStroke(*editor, &blocks));
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(editor->landscape.geometry.blockCount, 9);
    EXPECT_TRUE(bytes() == original);
    EXPECT_FALSE(editor->history.modified());
    expectCacheAndSeamsFollow();
    ASSERT_TRUE(redoStroke(*editor));
    EXPECT_TRUE(bytes() == added);
    expectCacheAndSeamsFollow();

    const SquareTarget onIt = lookAt(3, 1);
    ASSERT_EQ(onIt.action, SquareAction::Remove);
    ASSERT_EQ(onIt.square.column, 3);
    click();
    EXPECT_EQ(editor->landscape.geometry.blockCount, 9);
    EXPECT_TRUE(bytes() == original) << "taking the added square off gives back the file";
    expectCacheAndSeamsFollow();
    EXPECT_EQ(editor->history.undoLabel(), "Take squares off");
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(bytes() == added);
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(bytes() == original);
    expectCacheAndSeamsFollow();

    // Saved, the file is what the editor holds.
    TempDir dir;
    ASSERT_TRUE(redoStroke(*editor));
    std::string error;
    ASSERT_TRUE(saveLandscape(*editor, dir.file("saved.lnd"), error)) << error;
    EXPECT_TRUE(readFileBytes(dir.file("saved.lnd")) == added);
}

// The texture of each block by its map square (column, row), read back from GL.
struct TextureAt {
    unsigned name = 0;
    std::vector<uint8_t> texels;
};

std::map<std::pair<int, int>, TextureAt> texturesBySquare(const Landscape& landscape, const unsigned* names)
{
    std::map<std::pair<int, int>, TextureAt> out;
    for (int b = 0; b < landscape.geometry.blockCount; ++b) {
        const BlockInfo& info = landscape.geometry.blockInfo[b];
        TextureAt& at = out[{info.mapColumn, info.mapRow}];
        at.name = names[b];
        at.texels.resize(kBlockTextureBytes);
        readBlockTexels(names[b], at.texels.data());
    }
    return out;
}

// Blocks whose texture in GL differs from what synthesis makes of the landscape now.
std::vector<int> blocksNotAsSynthesized(const Landscape& landscape, const unsigned* names)
{
    std::vector<int> wrong;
    std::vector<uint8_t> got(kBlockTextureBytes), want(kBlockTextureBytes);
    for (int b = 0; b < landscape.geometry.blockCount; ++b) {
        BlockRecord cells;
        const int record = landscape.geometry.blockInfo[b].recordNumber;
        textureCells(landscape.file, landscape.geometry, b, landscape.file.blockRecords[record - 1], cells);
        reference::synthesizeBlockTexture(landscape.file, landscape.geometry, landscape.tables, b, cells, want.data());
        readBlockTexels(names[b], got.data());
        if (got != want)
            wrong.push_back(b);
    }
    return wrong;
}

// A square added (and the addition undone and redone) keeps the texture objects and texels of
// the blocks away from it; the block along its edge gets a new one, and every block's texture
// is what synthesis makes of the landscape after the change.
TEST_F(SquaresToolGl, ASquareChangeKeepsTheTexturesOfTheBlocksItLeavesAlone)
{
    startTool(hills(3));
    finishDeferredWork();
    auto before = texturesBySquare(editor->landscape, editor->renderCache.blockTextures);
    ASSERT_EQ(lookAt(3, 1).action, SquareAction::Add);
    // Against the textures just before the step (names of deleted objects may come back).
    const auto expectKeptAwayFromTheNewSquare = [&](const char* step) {
        SCOPED_TRACE(step);
        const auto now = texturesBySquare(editor->landscape, editor->renderCache.blockTextures);
        for (const auto& [square, was] : before) {
            if (now.count(square) == 0)
                continue;
            const TextureAt& is = now.at(square);
            // The corners the diagonal neighbours share with the square come out the same, so
            // whether they keep theirs is left to the check against synthesis below.
            if (square == std::pair(2, 1)) {
                EXPECT_NE(is.name, was.name) << "the block along the square's edge";
            } else if (square.first < 2) {
                EXPECT_EQ(is.name, was.name) << "block at " << square.first << ", " << square.second;
                EXPECT_TRUE(is.texels == was.texels) << "block at " << square.first << ", " << square.second;
            }
        }
        for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
            EXPECT_TRUE(glIsTexture(editor->renderCache.blockTextures[b])) << "block " << b;
        finishDeferredWork();
        EXPECT_EQ(blocksNotAsSynthesized(editor->landscape, editor->renderCache.blockTextures), std::vector<int>{});
        before = texturesBySquare(editor->landscape, editor->renderCache.blockTextures);
    };

    click();
    ASSERT_EQ(editor->landscape.geometry.blockCount, 10);
    expectKeptAwayFromTheNewSquare("added");
    expectCacheAndSeamsFollow();

    ASSERT_TRUE(undoStroke(*editor));
    ASSERT_EQ(editor->landscape.geometry.blockCount, 9);
    expectKeptAwayFromTheNewSquare("undone");
    ASSERT_TRUE(redoStroke(*editor));
    expectKeptAwayFromTheNewSquare("redone");
    expectCacheAndSeamsFollow();
}

TEST_F(SquaresToolGl, ADragAddsEverySquareItPassesAsOneStep)
{
    startTool(hills(3));
    const std::vector<uint8_t> original = bytes();
    ASSERT_EQ(lookAt(3, 1).action, SquareAction::Add);
    editor->pointer.leftButton = true;
    runFrame(*editor);
    ASSERT_GE(blockAt(3, 1), 0);
    // The new square now lies under the still cursor: nothing more happens there. Then up the
    // view, a few pixels a frame, over the new square and on to the empty one beyond it.
    runFrame(*editor);
    for (int step = 0; step < 75 && blockAt(3, 2) < 0; ++step) {
        cursor.y -= 4;
        runFrame(*editor);
    }
    editor->pointer.leftButton = false;
    runFrame(*editor);
    EXPECT_EQ(editor->landscape.geometry.blockCount, 11);
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    expectCacheAndSeamsFollow();
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(bytes() == original);
}

// Switched to with the button held in a brush stroke, the tool ends that stroke first: the
// two are two steps, and undoing both gives back the file.
TEST_F(SquaresToolGl, ABrushStrokeUnderWayEndsBeforeASquareChanges)
{
    startTool(hills(3));
    const std::vector<uint8_t> original = bytes();
    ASSERT_EQ(lookAt(3, 1).action, SquareAction::Add);
    const float panX = editor->camera.panX, panZ = editor->camera.panZ;
    editor->tools.tool = Tool::RaiseLower;
    centreViewOn(1, 1);
    editor->pointer.leftButton = true;
    runFrame(*editor);
    runFrame(*editor);
    ASSERT_TRUE(editor->stroke.active);
    editor->tools.tool = Tool::Squares;
    editor->camera.panX = panX;
    editor->camera.panZ = panZ;
    runFrame(*editor);
    editor->pointer.leftButton = false;
    runFrame(*editor);
    ASSERT_EQ(editor->landscape.geometry.blockCount, 10);
    EXPECT_EQ(editor->history.undoDepth(), 2u);
    ASSERT_TRUE(undoStroke(*editor));
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(bytes() == original);
}

// The overview frames the landscape anew after each square, so the square under a still
// cursor changes; a held button must not go on adding by itself.
TEST_F(SquaresToolGl, AButtonHeldOnAStillCursorChangesOneSquare)
{
    startTool(hills(3));
    editor->overview = true;
    cursor = {kWidth - 4, kHeight / 2};
    ASSERT_TRUE(findOnScreen({3, 1}, SquareAction::Add, -4, 0));
    editor->pointer.leftButton = true;
    for (int frame = 0; frame < 6; ++frame)
        runFrame(*editor);
    editor->pointer.leftButton = false;
    runFrame(*editor);
    EXPECT_EQ(editor->landscape.geometry.blockCount, 10);
    EXPECT_EQ(editor->history.undoDepth(), 1u);
}

TEST_F(SquaresToolGl, TakingOffASquareThatLeavesOneAloneIsAskedAndTheLastSquareStays)
{
    startTool(fixtureLandscape({{1, 1, 100}, {2, 1, 100}, {3, 1, 100}}, 2, 1));
    const std::vector<uint8_t> original = bytes();
    ScriptedHost host;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ASSERT_EQ(lookAt(2, 1).action, SquareAction::Remove);
        click();
        EXPECT_TRUE(bytes() == original) << "nothing goes before the answer";
        host.yesNoAnswers = {yes};
        askAboutSquares(*editor, host);
        ASSERT_FALSE(host.questions.empty());
        EXPECT_NE(host.questions.back().find("leaves squares 1,1 and 3,1 with no square beside them"),
                  std::string::npos)
            << host.questions.back();
        EXPECT_EQ(editor->landscape.geometry.blockCount, yes ? 2 : 3);
    }
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(bytes() == original);

    // Down to one square without a question; the last one stays.
    host.questions.clear();
    for (const int column : {1, 2, 3}) {
        lookAt(column, 1);
        click();
        askAboutSquares(*editor, host);
    }
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(editor->landscape.geometry.blockCount, 1);
    EXPECT_GE(blockAt(3, 1), 0);
    const std::vector<std::string> notices = noticeTexts();
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.back().find("last square"), std::string::npos) << notices.back();
}

TEST_F(SquaresToolGl, AnAdditionRefusedARecordOffersCompactionAndIsMadeAfterIt)
{
    startTool(fullRecordsLandscape(2, 100));
    editor->tools.pickedHeight = 300.0f;  // a square unlike every record
    ScriptedHost host;
    host.choiceAnswers = {0};
    ASSERT_EQ(lookAt(0, 8).action, SquareAction::Add);
    click();
    EXPECT_EQ(blockAt(0, 8), -1);
    askAboutSquares(*editor, host);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("holds 255 of the 255 block records"), std::string::npos) << host.questions[0];
    EXPECT_NE(host.questions[0].find("|Compact/Cancel"), std::string::npos) << host.questions[0];
    EXPECT_GE(blockAt(0, 8), 0) << "made after the compaction";
    EXPECT_LT(editor->landscape.file.blockRecordCount(), kMaxBlockRecords);
    EXPECT_TRUE(editor->history.canUndo());
}

}  // namespace

// With mirrored editing a square is taken off (or added) at its mirror images too, in the same
// step; a square on the mirror line is its own image and changes once.
TEST(MirroredSquares, ImagesLieAcrossTheLinesBeforeTheChangeAndOnTheMapOnly)
{
    const MirrorExtent extent{16 * 4, 16 * 7, 16 * 2, 16 * 5, false};  // columns 4 ... 6, rows 2 ... 4
    struct Case {
        MirrorMode mode;
        MapSquare square;
        std::vector<std::pair<int, int>> images;
    } const cases[] = {
        {MirrorMode::Off, {3, 3}, {}},
        {MirrorMode::Vertical, {3, 3}, {{7, 3}}},            // added beside: matched on the far side
        {MirrorMode::Vertical, {5, 3}, {}},                  // on the line: itself
        {MirrorMode::Horizontal, {4, 1}, {{4, 5}}},
        {MirrorMode::Both, {4, 2}, {{6, 2}, {4, 4}, {6, 4}}},
        {MirrorMode::Both, {5, 2}, {{5, 4}}},                // the vertical and half-turn images are repeats
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const MapSquare& image : mirroredSquares(c.mode, extent, c.square))
            got.emplace_back(image.column, image.row);
        EXPECT_EQ(got, c.images) << mirrorModeName(c.mode) << " at " << c.square.column << "," << c.square.row;
    }
    // The half turn about a centre near the map's origin: a square near the far corner has its
    // image off the map.
    const MirrorExtent nearOrigin{0, 16 * 3, 0, 16 * 3, false};
    EXPECT_TRUE(mirroredSquares(MirrorMode::Point, nearOrigin, {30, 30}).empty());
    const std::vector<MapSquare> turned = mirroredSquares(MirrorMode::Point, nearOrigin, {0, 1});
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].column, 2);
    EXPECT_EQ(turned[0].row, 1);
}

TEST_F(SquaresToolGl, MirroredEditingTakesOffTheImageInTheSameStep)
{
    startTool(hills(3));
    const std::vector<uint8_t> original = bytes();
    editor->mirror.mode = MirrorMode::Vertical;
    const SquareTarget edge = lookAt(0, 1);
    ASSERT_EQ(edge.action, SquareAction::Remove);
    ASSERT_EQ(edge.square.column, 0);
    click();
    EXPECT_EQ(editor->landscape.geometry.blockCount, 7);
    EXPECT_LT(blockAt(0, 1), 0);
    EXPECT_LT(blockAt(2, 1), 0) << "the image across the vertical line goes too";
    EXPECT_EQ(editor->history.undoDepth(), 1u);
    expectCacheAndSeamsFollow();
    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(bytes() == original);

    // On the mirror line a square is its own image.
    ASSERT_EQ(lookAt(1, 0).action, SquareAction::Remove);
    click();
    EXPECT_EQ(editor->landscape.geometry.blockCount, 8);
    EXPECT_LT(blockAt(1, 0), 0);
}
