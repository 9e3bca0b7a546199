// The editor's frames choose levels of detail: far blocks coarser, and full detail where the
// user works (the blocks the brush reaches and a stroke's changed blocks), with flat shading
// and with level of detail switched off.
#include "EditorFixture.h"

#include "tools/FocusSet.h"

#include <GL/gl.h>

namespace {

constexpr int kSide = 6;

class LevelOfDetail : public EditorTest {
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
        drawFrame(*editor);
    }

    int drawnLevel(int block) const { return editor->renderCache.detail.drawnLevel(block); }

    int coarseBlocks() const
    {
        int coarse = 0;
        for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
            coarse += drawnLevel(b) > 0 ? 1 : 0;
        return coarse;
    }

    void expectReachAtFullDetail() const
    {
        ASSERT_GT(editor->pick.hitCount, 0) << "the cursor should be over the landscape";
        int reach[kFocusSlots];
        focusSet(editor->landscape.geometry, editor->pick.hitBlocks[0], reach);
        for (const int b : reach) {
            if (b >= 0) {
                EXPECT_EQ(drawnLevel(b), 0) << "block " << b << " lies in the brush's reach";
            }
        }
    }

    CursorPoint cursor{320, 240};
};

}  // namespace

TEST_F(LevelOfDetail, WhereTheUserWorksStaysAtFullDetail)
{
    frameAt({320, 290});
    expectReachAtFullDetail();
    ASSERT_GT(coarseBlocks(), 0) << "the far blocks should be drawn coarser";

    // A stroke, then the cursor moves away while the button is still held: the changed
    // blocks stay at full detail until the stroke ends.
    editor->pointer.leftButton = true;
    editor->tools.strength = 60.0f;
    for (int i = 0; i < 3; ++i)
        frameAt({320, 290});
    editor->tools.strength = 0.0f;
    frameAt({320, 165});
    expectReachAtFullDetail();
    int changed = 0;
    for (int b = 0; b < editor->landscape.geometry.blockCount; ++b) {
        if (!editor->renderCache.terrainStale[b])
            continue;
        ++changed;
        EXPECT_EQ(drawnLevel(b), 0) << "block " << b << " changed in this stroke";
    }
    EXPECT_GE(changed, 1);
    editor->pointer.leftButton = false;
    frameAt({320, 165});
    expectReachAtFullDetail();
}

TEST_F(LevelOfDetail, FlatShadingAndTheSwitchDrawEveryBlockAtFullDetail)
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
