// The ramp tool through the real frame driver: a drag shows the band and its release makes a
// ramp as one stroke that one undo takes back, Shift on release cuts a road, and a click
// without a drag changes nothing.
#include "AreaToolFixture.h"

#include "app/Strokes.h"
#include "support/LandscapeFixtures.h"
#include "tools/Mirror.h"
#include "tools/Ramp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RampToolGl : public AreaToolTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        startOnHillsFromAbove();
        editor->tools.tool = Tool::Ramp;
        editor->tools.radius = 60.0f;
        for (float& sample : editor->tools.profile.samples)
            sample = 1.0f;
        moveTo(kWidth / 2 - 100, kHeight / 2);
    }

    // Presses the left button at the pointer, moves it to (x, y) in four frames, lets go.
    void dragTo(int x, int y)
    {
        editor->pointer.leftButton = true;
        runFrame(*editor);
        const CursorPoint from = cursor;
        for (int step = 1; step <= 4; ++step) {
            moveTo(from.x + (x - from.x) * step / 4, from.y + (y - from.y) * step / 4);
            EXPECT_TRUE(editor->lastEdit.band.shown) << "the band shows while dragging";
            EXPECT_EQ(editor->history.undoDepth(), 0u) << "nothing is made before the release";
        }
        editor->pointer.leftButton = false;
        runFrame(*editor);
    }

    // The ramp the release made, as the band of the release frame describes it.
    RampStroke madeRamp() const
    {
        const RampBand& band = editor->lastEdit.band;
        RampStroke ramp;
        ramp.foot = band.foot;
        ramp.head = band.head;
        ramp.footHeight = band.foot.y;
        ramp.headHeight = band.head.y;
        ramp.radius = band.radius;
        ramp.profile = editor->tools.profile.samples;
        ramp.cutRoad = band.road;
        ramp.bankDegrees = editor->tools.roadBankDegrees;
        return ramp;
    }

    // Vertices whose height changed since `before`, each checked to lie within reach of the
    // ramp and to have taken the height the ramp gives it.
    int changedWithinReach(const std::vector<std::vector<float>>& before, const RampStroke& ramp) const
    {
        int changed = 0;
        const BlockGeometry& geometry = editor->landscape.geometry;
        for (int b = 0; b < geometry.blockCount; ++b)
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const Vec3& p = geometry.vertexPositions[b][k];
                const float was = before[std::size_t(b)][std::size_t(k)];
                if (p.y == was)
                    continue;
                ++changed;
                EXPECT_LT(rampPlace(ramp, p.x, p.z).distance, rampReach(ramp)) << "block " << b << " vertex " << k;
                EXPECT_FLOAT_EQ(p.y, rampHeight(ramp, p.x, p.z, was)) << "block " << b << " vertex " << k;
            }
        return changed;
    }

    std::vector<std::vector<float>> heights() const
    {
        const BlockGeometry& geometry = editor->landscape.geometry;
        std::vector<std::vector<float>> all(std::size_t(geometry.blockCount));
        for (int b = 0; b < geometry.blockCount; ++b)
            for (int k = 0; k < kCellsPerBlock; ++k)
                all[std::size_t(b)].push_back(geometry.vertexPositions[b][k].y);
        return all;
    }
};

TEST_F(RampToolGl, ADragMakesOneRampThatOneUndoTakesBack)
{
    ASSERT_GT(editor->pick.hitCount, 0);
    const std::vector<uint8_t> before = saved("before.lnd");
    const std::vector<unsigned char> frameBefore = drawnFrame();
    const auto heightsBefore = heights();

    dragTo(kWidth / 2 + 100, kHeight / 2 + 20);
    ASSERT_EQ(editor->history.undoDepth(), 1u);
    EXPECT_EQ(editor->history.undoLabel(), "Ramp");
    const RampStroke ramp = madeRamp();
    EXPECT_FALSE(ramp.cutRoad);
    EXPECT_GT(changedWithinReach(heightsBefore, ramp), 100);
    for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
        EXPECT_FALSE(editor->renderCache.terrainStale[b]) << "block " << b << "'s list was left stale";

    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(saved("undone.lnd") == before);
    moveTo(kWidth / 2 - 100, kHeight / 2);
    EXPECT_TRUE(drawnFrame() == frameBefore);
}

TEST_F(RampToolGl, ShiftOnReleaseCutsARoadAndAClickMakesNothing)
{
    const auto heightsBefore = heights();
    // A click, and a press that moves less than the drag's few pixels.
    editor->pointer.leftButton = true;
    runFrame(*editor);
    editor->pointer.leftButton = false;
    runFrame(*editor);
    dragTo(cursor.x + 2, cursor.y + 2);
    EXPECT_EQ(editor->history.undoDepth(), 0u);
    EXPECT_EQ(changedWithinReach(heightsBefore, madeRamp()), 0);

    editor->pointer.leftButton = true;
    runFrame(*editor);
    moveTo(cursor.x + 150, cursor.y + 30);
    editor->pointer.shift = true;
    editor->pointer.leftButton = false;
    runFrame(*editor);
    ASSERT_EQ(editor->history.undoDepth(), 1u);
    EXPECT_EQ(editor->history.undoLabel(), "Cut road");
    const RampStroke road = madeRamp();
    EXPECT_TRUE(road.cutRoad);
    EXPECT_GT(changedWithinReach(heightsBefore, road), 20);
}

// Without a button the band shows where the ramp would reach; the menu drops a drag under way.
TEST_F(RampToolGl, TheMenuDropsADrag)
{
    EXPECT_TRUE(editor->lastEdit.band.shown);
    editor->pointer.leftButton = true;
    runFrame(*editor);
    moveTo(cursor.x + 150, cursor.y);
    editor->menu.level = MenuLevel::Top;
    runFrame(*editor);
    editor->menu.level = MenuLevel::Closed;
    editor->pointer.leftButton = false;
    runFrame(*editor);
    EXPECT_EQ(editor->history.undoDepth(), 0u);
}

}  // namespace

TEST_F(RampToolGl, WithMirroredEditingTheRampIsAlsoMadeAtItsMirrorImageInTheSameStroke)
{
    const std::vector<uint8_t> before = saved("before.lnd");
    const auto heightsBefore = heights();
    editor->mirror.mode = MirrorMode::Vertical;

    dragTo(kWidth / 2 - 40, kHeight / 2 + 30);
    ASSERT_EQ(editor->history.undoDepth(), 1u) << "the ramp and its image are one stroke";
    const RampStroke ramp = madeRamp();
    const MirroredSegments images =
        mirrorSegment(MirrorMode::Vertical, mirrorExtent(editor->landscape.geometry), ramp.foot, ramp.head);
    ASSERT_EQ(images.count, 1);
    RampStroke image = ramp;
    image.foot = images.images[0].from;
    image.head = images.images[0].to;
    // Every vertex that moved lies within reach of the ramp or of its image, and both moved ground.
    int nearRamp = 0, nearImage = 0;
    const BlockGeometry& geometry = editor->landscape.geometry;
    for (int b = 0; b < geometry.blockCount; ++b)
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const Vec3& p = geometry.vertexPositions[b][k];
            if (p.y == heightsBefore[std::size_t(b)][std::size_t(k)])
                continue;
            const bool ofRamp = rampPlace(ramp, p.x, p.z).distance < rampReach(ramp);
            const bool ofImage = rampPlace(image, p.x, p.z).distance < rampReach(image);
            EXPECT_TRUE(ofRamp || ofImage) << "block " << b << " vertex " << k;
            nearRamp += ofRamp;
            nearImage += ofImage && !ofRamp;
        }
    EXPECT_GT(nearRamp, 50);
    EXPECT_GT(nearImage, 50);

    ASSERT_TRUE(undoStroke(*editor));
    EXPECT_TRUE(saved("undone.lnd") == before) << "one undo takes back the ramp and its image";
}
