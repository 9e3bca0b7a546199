// The editor's frames choose levels of detail: far blocks coarser, a stroke's changed blocks at
// full detail while it lasts, levels that do not follow the pointer, and full detail with flat
// shading and with level of detail switched off.
#include "EditorFixture.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSide = 6;

class LevelOfDetailGl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        startOn(hills(kSide));
        editor->cursorSource = [this] { return cursor; };
        // Far enough back for the far blocks to go coarse.
        editor->camera.distance = -4000.0f;
        editor->camera.panX = kSide * kBlockSpan / 2.0f;
        editor->camera.panZ = kSide * kBlockSpan / 2.0f;
    }

    void frameAt(CursorPoint at)
    {
        cursor = at;
        editor->pointer.lastCursor = at;
        runFrame(*editor);
    }

    int drawnLevel(int block) const { return editor->renderCache.detail.drawnLevel(block); }

    int coarseBlocks() const
    {
        int coarse = 0;
        for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
            coarse += drawnLevel(b) > 0 ? 1 : 0;
        return coarse;
    }

    std::vector<int> drawnLevels() const
    {
        std::vector<int> levels;
        for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
            levels.push_back(drawnLevel(b));
        return levels;
    }

    CursorPoint cursor{320, 240};
};

}  // namespace

TEST_F(LevelOfDetailGl, AStrokesBlocksStayAtFullDetailAndThePointerMovesNoLevel)
{
    frameAt({320, 290});
    ASSERT_GT(editor->pick.hitCount, 0) << "the cursor should be over the landscape";
    const std::vector<int> before = drawnLevels();
    ASSERT_GT(coarseBlocks(), 0) << "the far blocks should be drawn coarser";
    frameAt({320, 165});
    EXPECT_EQ(drawnLevels(), before) << "hovering elsewhere should change no block's level";

    // A stroke, then the cursor moves away while the button is still held: the changed
    // blocks stay at full detail until the stroke ends.
    editor->pointer.leftButton = true;
    editor->tools.strength = 60.0f;
    for (int i = 0; i < 3; ++i)
        frameAt({320, 290});
    editor->tools.strength = 0.0f;
    frameAt({320, 165});
    int changed = 0;
    int coarseBefore = 0;
    for (int b = 0; b < editor->landscape.geometry.blockCount; ++b) {
        if (!editor->renderCache.terrainStale[b])
            continue;
        ++changed;
        coarseBefore += before[std::size_t(b)] > 0 ? 1 : 0;
        EXPECT_EQ(drawnLevel(b), 0) << "block " << b << " changed in this stroke";
    }
    EXPECT_GE(changed, 1);
    EXPECT_GE(coarseBefore, 1) << "some changed block should have been drawn coarser before";
    editor->pointer.leftButton = false;
    frameAt({320, 165});
    EXPECT_EQ(std::count(editor->renderCache.terrainStale, editor->renderCache.terrainStale + kMaxBlocks, true), 0);
}

TEST_F(LevelOfDetailGl, FlatShadingAndTheSwitchDrawEveryBlockAtFullDetail)
{
    const auto everyBlockFull = [this] {
        frameAt({320, 290});
        EXPECT_EQ(coarseBlocks(), 0);
        EXPECT_EQ(editor->renderCache.detail.drawnAtLevel[0], editor->landscape.geometry.blockCount);
    };
    editor->renderCache.levelOfDetail = false;
    everyBlockFull();
    editor->renderCache.levelOfDetail = true;
    frameAt({320, 290});
    EXPECT_GT(coarseBlocks(), 0);
    editor->renderCache.smoothShading = false;  // as key S does
    editor->renderCache.buildTerrainLists(editor->landscape.geometry);
    everyBlockFull();
}
