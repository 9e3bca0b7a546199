// Skipping the lists of blocks outside the view changes no pixel: the same frames drawn with
// and without the skip, from cameras that leave blocks out on every side, read back and
// compared exactly.
#include "EditorFixture.h"

#include "render/ViewVolume.h"
#include "support/LandscapeFixtures.h"

#include <GL/gl.h>

#include <vector>

namespace {

constexpr int kSide = 12;  // map squares along each side of the fixture
constexpr float kMapCentre = kSide * kBlockSpan / 2.0f;

struct ViewCase {
    const char* name;
    float distance, pitch, yaw, panX, panZ;
    bool paint;    // highlight lists drawn too
    bool overlay;  // the brush focus view draws the terrain
};

class ViewCullingGl : public EditorTest {
protected:
    std::vector<unsigned char> frame(bool culling)
    {
        editor->renderCache.viewCulling = culling;
        return drawnFrame();
    }

    int blocksSkipped() const
    {
        glLoadIdentity();
        applyViewTransform(*editor);
        const ViewVolume volume = ViewVolume::fromGl();
        glLoadIdentity();
        int skipped = 0;
        for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
            skipped += volume.boxOutside(editor->landscape.geometry.blockBoxCorners[b], 2.0f);
        return skipped;
    }

    // Draws the frame both ways and expects the same pixels, with some blocks skipped unless
    // the whole map is in view.
    void expectSamePixels(const ViewCase& camera, bool someSkipped)
    {
        editor->camera.distance = camera.distance;
        editor->camera.pitch = camera.pitch;
        editor->camera.yaw = camera.yaw;
        editor->camera.panX = camera.panX;
        editor->camera.panZ = camera.panZ;
        editor->tools.tool = camera.paint ? Tool::Paint : Tool::RaiseLower;
        editor->renderCache.brushOverlay = camera.overlay;
        const std::vector<unsigned char> every = frame(false);
        const std::vector<unsigned char> skipping = frame(true);
        editor->renderCache.viewCulling = true;

        int background = 0;
        for (std::size_t i = 0; i < every.size(); i += 4)
            background += every[i] == 0 && every[i + 1] >= 76 && every[i + 1] <= 77 && every[i + 2] >= 152 && every[i + 2] <= 153;
        EXPECT_LT(background, kWidth * kHeight * 19 / 20) << camera.name << ": the landscape should fill part of the view";
        EXPECT_EQ(blocksSkipped() > 0, someSkipped) << camera.name;

        int differing = 0;
        int first = -1;
        for (std::size_t i = 0; i < every.size(); ++i) {
            if (every[i] != skipping[i]) {
                ++differing;
                if (first < 0)
                    first = int(i / 4);
            }
        }
        EXPECT_EQ(differing, 0) << camera.name << ": first differing pixel at (" << first % kWidth << ", "
                                << first / kWidth << ")";
    }

    CursorPoint cursor{kWidth / 2, kHeight / 2};
};

}  // namespace

TEST_F(ViewCullingGl, FramesAreTheSameWithAndWithoutSkippingBlocksOutsideTheView)
{
    startOn(hills(kSide));
    editor->cursorSource = [this] { return cursor; };
    editor->pointer.lastCursor = cursor;
    ASSERT_EQ(editor->landscape.geometry.blockCount, kSide * kSide);

    const ViewCase cameras[] = {
        {"editing view", -2000.0f, 0.0f, 0.0f, kMapCentre, kMapCentre, false, false},
        {"editing view, paint mode", -2000.0f, 0.0f, 0.0f, kMapCentre, kMapCentre, true, false},
        {"zoomed in and turned", -500.0f, 20.0f, 30.0f, kMapCentre, kMapCentre, false, false},
        {"turned and tilted", -1200.0f, -20.0f, 130.0f, kMapCentre, kMapCentre, true, false},
        {"low over the map from outside", -2500.0f, -38.0f, 200.0f, kMapCentre, kMapCentre, false, false},
        {"map edge in the middle of the view", -1500.0f, 10.0f, 0.0f, 300.0f, kMapCentre, false, false},
        {"map corner from outside", -1500.0f, 10.0f, 135.0f, -300.0f, -300.0f, true, false},
        {"brush focus view", -1500.0f, 0.0f, 0.0f, kMapCentre, kMapCentre, false, true},
    };
    for (const ViewCase& camera : cameras)
        expectSamePixels(camera, true);

    // From high above every block is in the view and none is skipped.
    expectSamePixels({"whole map", -3800.0f, 45.0f, 0.0f, kMapCentre, kMapCentre + 71.0f, true, false}, false);
}

TEST_F(ViewCullingGl, RaisedGroundComesIntoTheViewWithItsBox)
{
    startOn(hills(kSide));
    // The cursor near the bottom edge: the brush's blocks nearer the eye lie below the view
    // until the ground there is raised into it.
    cursor = {kWidth / 2, kHeight - 12};
    editor->cursorSource = [this] { return cursor; };
    editor->pointer.lastCursor = cursor;
    const ViewCase camera = {"after raising the ground", -900.0f, 0.0f, 0.0f, kMapCentre, kMapCentre, false, false};
    editor->camera.distance = camera.distance;
    editor->camera.panX = camera.panX;
    editor->camera.panZ = camera.panZ;
    const int skippedBefore = blocksSkipped();

    for (float& sample : editor->tools.profile.samples)
        sample = 1.0f;
    editor->tools.radius = 250.0f;
    editor->tools.strength = 600.0f;
    editor->pointer.leftButton = true;
    for (int stroke = 0; stroke < 3; ++stroke) {
        runFrame(*editor);
        ASSERT_GT(editor->pick.hitCount, 0) << "the cursor should be over the landscape";
    }
    editor->pointer.leftButton = false;
    EXPECT_LT(blocksSkipped(), skippedBefore) << "raised blocks should have come into the view";
    expectSamePixels(camera, true);
}
