// The ramp and the paint limits driven end to end: the real program on the sample, keys and
// the pointer sent by xdotool, the results judged from the files it saves through a scripted
// file chooser.
#include "SampleSession.h"
#include "SavedGround.h"
#include "landscape/HeightGrid.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"
#include "support/LimitsPanelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A place on the sample's hills (map sample 271, 248) where ground steeper than 15 degrees
// and gentler ground meet within a few samples.
constexpr int kPaintX = 320;
constexpr int kPaintY = 240;
constexpr int kPaintMaterial = 2;

class AreaToolSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }
};

}  // namespace

// Key 4 and one drag make a ramp: the ground changes along a band far longer than the brush
// is wide, every copy of a seam vertex keeps one height, and one undo gives back the file.
TEST_F(AreaToolSession, KeyFourAndADragMakeARampThatOneUndoTakesBack)
{
    const std::string before = dir.file("before.lnd");
    const std::string ramped = dir.file("ramped.lnd");
    const std::string undone = dir.file("undone.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({before, ramped, undone}));
    LandscapeFile opened;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(before, opened));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("4"));
    ASSERT_NO_FATAL_FAILURE(pointAt(200, 320));

    editor.buttonDown(1);
    editor.dragTo(200, 320, 440, 260, 12);
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "the drag showed no band";
    const std::vector<unsigned char> dragging = view;
    editor.buttonUp(1);
    view = editor.settledChangeFrom(dragging);
    ASSERT_FALSE(view.empty()) << "letting go changed nothing on screen";

    LandscapeFile after;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(ramped, after));
    const HeightGrid was = heightGridOfFile(opened);
    const HeightGrid now = heightGridOfFile(after);
    const e2e::SampleBounds changed = e2e::changedSamples(was, now);
    ASSERT_GE(changed.right, 0) << "the ramp changed no height";
    // The default radius is about three samples: a stroke at one place changes at most seven
    // samples across, a ramp reaches much farther along its length.
    EXPECT_GT(std::max(changed.right - changed.left, changed.bottom - changed.top), 20)
        << "samples " << changed.left << " ... " << changed.right << " by " << changed.top << " ... " << changed.bottom;

    // Every record cell that stands for a map sample has the grid's height there.
    e2e::expectSeamCopiesAgree(after);

    editor.key("ctrl+z");
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "the undo changed nothing on screen";
    LandscapeFile restored;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(undone, restored));
    EXPECT_TRUE(readFileBytes(undone) == readFileBytes(before)) << "one undo did not take the ramp back";
}

// P opens the paint limits panel; a least slope typed into its field keeps a paint stroke
// over a hillside to the cells at least that steep.
TEST_F(AreaToolSession, PSetsASlopeLimitAndAPaintStrokePaintsOnlyTheSteepCells)
{
    constexpr double kLeastSlope = 15.0;
    const std::string painted = dir.file("painted.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({painted}));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("p"));
    editor.moveTo(e2e::kLeastSlopeField.x, e2e::kLeastSlopeField.y);
    editor.buttonDown(1);
    editor.buttonUp(1);
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "the field did not take the click";
    editor.key("ctrl+a");
    editor.key("1");
    editor.key("5");
    editor.key("Return");
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "the typed value did not show";
    editor.key("Escape");
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "Escape did not close the panel";
    ASSERT_NO_FATAL_FAILURE(pressAndSee("c"));
    for (int larger = 0; larger < 3; ++larger)  // a radius of about six samples
        ASSERT_NO_FATAL_FAILURE(pressAndSee("bracketright"));
    ASSERT_NO_FATAL_FAILURE(pointAt(kPaintX, kPaintY));
    ASSERT_NO_FATAL_FAILURE(shortStroke());
    LandscapeFile after;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(painted, after));

    LandscapeFile before;
    std::string error;
    ASSERT_TRUE(before.load(dir.file("sample.lnd"), error)) << error;
    deriveAll(before);
    const HeightGrid grid = heightGridOfFile(before);
    int steepPainted = 0;
    int gentleUnder = 0;  // gentle cells of another material next to a painted one: kept
    std::map<std::pair<int, int>, bool> paintedAt;
    for (const e2e::CellPlace& place : e2e::cellPlaces(before)) {
        const uint16_t was = before.blockRecords[place.record].cells[place.cell].attributes;
        const uint16_t now = after.blockRecords[place.record].cells[place.cell].attributes;
        const double slope = sampleSlopeDegrees(grid, place.x, place.z);
        if (now != was) {
            EXPECT_GE(slope, kLeastSlope) << "sample " << place.x << ", " << place.z << " was painted";
            ++steepPainted;
            paintedAt[{place.x, place.z}] = true;
        }
    }
    for (const e2e::CellPlace& place : e2e::cellPlaces(before)) {
        const bool nextToPaint = paintedAt.count({place.x + 1, place.z}) || paintedAt.count({place.x - 1, place.z}) ||
                                 paintedAt.count({place.x, place.z + 1}) || paintedAt.count({place.x, place.z - 1});
        const int material = before.blockRecords[place.record].cells[place.cell].attributes & kMaterialMask;
        gentleUnder += nextToPaint && !paintedAt.count({place.x, place.z}) && material != kPaintMaterial &&
                       sampleSlopeDegrees(grid, place.x, place.z) < kLeastSlope;
    }
    EXPECT_GT(steepPainted, 3) << "the stroke painted too little to judge";
    EXPECT_GT(gentleUnder, 0) << "the stroke met no gentle ground, so the limit was not put to the test";
}
