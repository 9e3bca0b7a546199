// During a height stroke the changed blocks are drawn directly instead of from their lists,
// which are recompiled in the first frame after the button is released. Frames drawn both ways
// are read back and compared exactly, and the recompiled lists are read back in feedback mode.
#include "EditorFixture.h"

#include "render/TerrainLists.h"
#include "tools/FeedbackCapture.h"
#include "tools/FocusSet.h"

#include <GL/gl.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int kSide = 6;  // map squares along each side of the fixture
constexpr float kMapCentre = kSide * kBlockSpan / 2.0f;

class StrokeListsGl : public EditorTest {
protected:
    // A fresh editor on the fixture, the brush reaching the nine blocks round its centre.
    void startStroking(bool smoothShading, bool focusView)
    {
        if (editor->landscape.geometry.blockCount > 0) {
            unload(*editor);
            EditorTest::SetUp();
        }
        startOn(hills(kSide));
        editor->cursorSource = [this] { return cursor; };
        editor->camera.distance = -1500.0f;
        editor->camera.panX = kMapCentre;
        editor->camera.panZ = kMapCentre;
        editor->renderCache.brushOverlay = focusView;
        // Frames compared exactly: with level of detail the coarse lists of the changed blocks'
        // neighbours are compiled again when the stroke ends, from normals the stroke refreshed.
        editor->renderCache.levelOfDetail = false;
        if (!smoothShading) {
            editor->renderCache.smoothShading = false;  // as key S does
            editor->renderCache.buildTerrainLists(editor->landscape.geometry);
        }
        for (float& sample : editor->tools.profile.samples)
            sample = 1.0f;
        editor->tools.radius = 250.0f;
    }

    std::vector<unsigned char> frame(CursorPoint at)
    {
        cursor = at;
        editor->pointer.lastCursor = at;
        return drawnFrame();
    }

    int staleBlocks() const
    {
        int stale = 0;
        for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
            stale += editor->renderCache.terrainStale[b] ? 1 : 0;
        return stale;
    }

    // What a terrain list or a direct draw sends, lit: the window positions show the heights
    // and the colours the normals.
    std::vector<FeedbackPrimitive> litFeedback(const std::function<void()>& draw) const
    {
        glLoadIdentity();
        applyViewTransform(*editor);
        glEnable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        auto primitives = captureFeedback(draw);
        glEnable(GL_CULL_FACE);
        return primitives;
    }

    static bool sameFeedback(const std::vector<FeedbackPrimitive>& a, const std::vector<FeedbackPrimitive>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].kind != b[i].kind || a[i].vertices.size() != b[i].vertices.size())
                return false;
            for (std::size_t k = 0; k < a[i].vertices.size(); ++k) {
                const FeedbackVertex& p = a[i].vertices[k];
                const FeedbackVertex& q = b[i].vertices[k];
                if (p.x != q.x || p.y != q.y || p.z != q.z || p.r != q.r || p.g != q.g || p.b != q.b)
                    return false;
            }
        }
        return true;
    }

    static int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); i += 4)
            differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return differing;
    }

    CursorPoint cursor;
};

struct StrokeCase {
    const char* name;
    bool smoothShading;
    bool focusView;       // the brush focus view draws the terrain, every other block as the terrain pass
    CursorPoint strokeAt;  // where the stroke raises the ground
    CursorPoint lookAt;    // where the cursor rests for the compared frames
};

}  // namespace

// A frame drawn while the changed blocks' lists are stale equals the next frame, which draws
// them from the recompiled lists; and the list of each changed block sends what a full build
// sends.
TEST_F(StrokeListsGl, FramesWithStaleListsEqualFramesAfterTheRecompile)
{
    const StrokeCase cases[] = {
        {"smooth shading", true, false, {320, 250}, {320, 250}},
        {"flat shading", false, false, {320, 250}, {320, 250}},
        // The focus view round a point three blocks away: the stroke's blocks lie outside it.
        {"focus view elsewhere", true, true, {150, 250}, {490, 250}},
    };
    for (const StrokeCase& test : cases) {
        SCOPED_TRACE(test.name);
        startStroking(test.smoothShading, test.focusView);
        const std::vector<unsigned char> before = frame(test.lookAt);

        editor->pointer.leftButton = true;
        editor->tools.strength = 60.0f;
        for (int i = 0; i < 3; ++i)
            frame(test.strokeAt);
        ASSERT_GT(editor->pick.hitCount, 0) << "the cursor should be over the landscape";
        const int strokeBlock = editor->pick.hitBlocks[0];
        ASSERT_GE(staleBlocks(), 4);

        // Still stroking, without changing a height: the blocks are drawn directly.
        editor->tools.strength = 0.0f;
        const std::vector<unsigned char> stale = frame(test.lookAt);
        ASSERT_GT(editor->pick.hitCount, 0);
        EXPECT_GE(staleBlocks(), 4);
        if (test.focusView) {
            int slots[kFocusSlots];
            focusSet(editor->landscape.geometry, editor->pick.hitBlocks[0], slots);
            for (const int c : slots)
                EXPECT_NE(c, strokeBlock) << "the focus view should lie away from the stroke";
        }

        bool changed[kMaxBlocks];
        std::copy(std::begin(editor->renderCache.terrainStale), std::end(editor->renderCache.terrainStale), changed);
        editor->pointer.leftButton = false;
        const std::vector<unsigned char> compiled = frame(test.lookAt);
        EXPECT_EQ(staleBlocks(), 0);

        EXPECT_GT(differingPixels(before, stale), 1000) << "the raised ground should show";
        EXPECT_EQ(differingPixels(stale, compiled), 0);

        unsigned fresh = 0;
        buildTerrainLists(editor->landscape.geometry, editor->renderCache.blockTextures, editor->renderCache.smoothShading, fresh);
        for (int b = 0; b < editor->landscape.geometry.blockCount; ++b) {
            if (!changed[b])
                continue;
            const auto list = litFeedback([&] { glCallList(editor->renderCache.terrainListBase + unsigned(b)); });
            EXPECT_TRUE(sameFeedback(list, litFeedback([&] { glCallList(fresh + unsigned(b)); }))) << "block " << b;
        }
        glDeleteLists(fresh, editor->landscape.geometry.blockCount);
    }
}
