// The ramp and the paint limits driven end to end: the real program on the sample, keys and
// the pointer sent by xdotool, the results judged from the files it saves through a scripted
// file chooser.
#include "SampleSession.h"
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

// The map sample each cell of each record stands for (in the sample every square has a
// record of its own), so a cell's slope can be read from the height grid.
struct CellPlace {
    int record = 0;  // 0-based
    int cell = 0;
    int x = 0;
    int z = 0;
};

std::vector<CellPlace> cellPlaces(const LandscapeFile& file)
{
    std::vector<CellPlace> places;
    for (int c = 0; c < kMapSide; ++c)
        for (int a = 0; a < kMapSide; ++a)
            if (const int entry = file.header->blockMap[kMapSide * c + a]; entry != 0)
                for (int k = 0; k < kCellsPerBlock; ++k)
                    places.push_back({entry - 1, k, 16 * a + k % 17, 16 * c + k / 17});
    return places;
}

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
    int lowX = kHeightmapSide, highX = -1, lowZ = kHeightmapSide, highZ = -1;
    for (int z = 0; z < kHeightmapSide; ++z)
        for (int x = 0; x < kHeightmapSide; ++x)
            if (was.holds(x, z) && was.at(x, z) != now.at(x, z)) {
                lowX = std::min(lowX, x);
                highX = std::max(highX, x);
                lowZ = std::min(lowZ, z);
                highZ = std::max(highZ, z);
            }
    ASSERT_GE(highX, 0) << "the ramp changed no height";
    // The default radius is about three samples: a stroke at one place changes at most seven
    // samples across, a ramp reaches much farther along its length.
    EXPECT_GT(std::max(highX - lowX, highZ - lowZ), 20) << "samples " << lowX << " ... " << highX << " by " << lowZ
                                                        << " ... " << highZ;

    // Every record cell that stands for a map sample has the grid's height there.
    std::map<std::pair<int, int>, uint16_t> heightAt;
    for (const CellPlace& place : cellPlaces(after)) {
        const uint16_t height = after.blockRecords[place.record].cells[place.cell].height;
        const auto [it, first] = heightAt.emplace(std::make_pair(place.x, place.z), height);
        EXPECT_TRUE(first || it->second == height) << "the copies of sample " << place.x << ", " << place.z << " parted";
    }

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
    for (const CellPlace& place : cellPlaces(before)) {
        const uint16_t was = before.blockRecords[place.record].cells[place.cell].attributes;
        const uint16_t now = after.blockRecords[place.record].cells[place.cell].attributes;
        const double slope = sampleSlopeDegrees(grid, place.x, place.z);
        if (now != was) {
            EXPECT_GE(slope, kLeastSlope) << "sample " << place.x << ", " << place.z << " was painted";
            ++steepPainted;
            paintedAt[{place.x, place.z}] = true;
        }
    }
    for (const CellPlace& place : cellPlaces(before)) {
        const bool nextToPaint = paintedAt.count({place.x + 1, place.z}) || paintedAt.count({place.x - 1, place.z}) ||
                                 paintedAt.count({place.x, place.z + 1}) || paintedAt.count({place.x, place.z - 1});
        const int material = before.blockRecords[place.record].cells[place.cell].attributes & kMaterialMask;
        gentleUnder += nextToPaint && !paintedAt.count({place.x, place.z}) && material != kPaintMaterial &&
                       sampleSlopeDegrees(grid, place.x, place.z) < kLeastSlope;
    }
    EXPECT_GT(steepPainted, 3) << "the stroke painted too little to judge";
    EXPECT_GT(gentleUnder, 0) << "the stroke met no gentle ground, so the limit was not put to the test";
}
