// Mirrored strokes through the real frame driver: every tool in every mirror mode changes the
// mirrored places of ground that mirrors onto itself by the same amounts, one undo takes the
// stroke and all its copies back, a stroke on a line is not made twice there, the overlay
// shows the lines and every image's footprint, and a copy whose place lies off the landscape
// does nothing.
#include "EditorFixture.h"

#include "app/Strokes.h"
#include "support/LandscapeFixtures.h"
#include "tools/Mirror.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr CursorPoint kCentre{320, 240};  // the middle of the 640 x 480 test window

// What a stroke may change at one sample: its height (every block's copy alike) and the
// material of its cell.
struct SampleState {
    float height = 0.0f;
    int material = 0;
};
struct SampleOrder {
    bool operator()(const GridSample& a, const GridSample& b) const { return a.x != b.x ? a.x < b.x : a.z < b.z; }
};
using GroundState = std::map<GridSample, SampleState, SampleOrder>;

// A bowl over map squares 0 .. 2 each way (samples 0 .. 48), the same seen from every side of
// its centre (24, 24), with a bump on each side so that smoothing and erosion have work.
uint16_t bowlHeight(int x, int z)
{
    const int dx = std::abs(x - 24);
    const int dz = std::abs(z - 24);
    const int bump = (dx == 12 && dz == 10) ? 30 : (std::abs(dx - 12) + std::abs(dz - 10) == 1 ? 12 : 0);
    return uint16_t(60 + (dx * dx + 2 * dz * dz) / 8 + bump);
}

// The bowl over the nine squares 0 .. 2 each way: it mirrors onto itself across both lines.
LandscapeBuilder bowl()
{
    return fieldLandscape({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, bowlHeight, 3);
}

class MirrorStrokesGl : public EditorTest {
protected:
    // A fresh editor on `builder`, the camera moved until the brush under the cursor in the
    // middle of the view centres on sample (x, z).
    void startLookingAt(const LandscapeBuilder& builder, int x, int z)
    {
        restartLookingDown(builder, kCentre, float(kCellSpacing * x), float(kCellSpacing * z));
        editor->tools.radius = 53.0f;
        // The view looks down at an angle from the near side, so the ground's height moves the
        // picked place toward the camera, and the middle of the view may look past the ground.
        for (int attempt = 0; attempt < 8; ++attempt) {
            runFrame(*editor);
            if (editor->pick.hitCount == 0) {
                editor->camera.panZ += float(kCellSpacing * 8);
                continue;
            }
            const GridSample centre = brushCentreSample(editor->landscape.geometry, editor->pick);
            if (centre == GridSample{x, z})
                return;
            editor->camera.panX += float(kCellSpacing * (x - centre.x));
            editor->camera.panZ += float(kCellSpacing * (z - centre.z));
        }
        FAIL() << "the brush did not come to sample " << x << ", " << z;
    }

    GroundState ground() const
    {
        GroundState state;
        const Landscape& landscape = editor->landscape;
        for (int b = 0; b < landscape.geometry.blockCount; ++b) {
            const BlockInfo& info = landscape.geometry.blockInfo[b];
            const BlockRecord& record = landscape.file.blockRecords[info.recordNumber - 1];
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const GridSample sample{16 * info.mapColumn + k % kCellsPerSide, 16 * info.mapRow + k / kCellsPerSide};
                state[sample] = {landscape.geometry.vertexPositions[b][k].y, record.cells[k].attributes & kMaterialMask};
            }
        }
        return state;
    }
};

struct Change {
    float height = 0.0f;
    bool painted = false;
};

Change changeAt(const GroundState& before, const GroundState& after, const GridSample& sample)
{
    const SampleState& was = before.at(sample);
    const SampleState& now = after.at(sample);
    return {now.height - was.height, now.material != was.material};
}

TEST_F(MirrorStrokesGl, EveryToolChangesTheMirroredPlacesAlikeAndOneUndoTakesAllBack)
{
    const struct {
        const char* name;
        std::function<void(ToolSettings&)> choose;
    } tools[] = {
        {"raise", [](ToolSettings& t) { t.tool = Tool::RaiseLower; }},
        {"smooth", [](ToolSettings& t) { t.tool = Tool::Smooth; }},
        {"flatten", [](ToolSettings& t) { t.tool = Tool::Flatten; }},
        {"erode", [](ToolSettings& t) { t.tool = Tool::Erode; }},
        {"paint", [](ToolSettings& t) { t.tool = Tool::Paint; }},
        {"noise", [](ToolSettings& t) { t.tool = Tool::Noise; }},
        {"terrace", [](ToolSettings& t) { t.tool = Tool::Terrace; }},
        {"sharpen", [](ToolSettings& t) { t.tool = Tool::Sharpen; }},
    };
    const struct {
        MirrorMode mode;
        bool acrossX, acrossZ, halfTurn;  // the images under which the change must look the same
    } modes[] = {
        {MirrorMode::Vertical, true, false, false},
        {MirrorMode::Horizontal, false, true, false},
        {MirrorMode::Both, true, true, true},
        {MirrorMode::Point, false, false, true},
    };
    const MirrorExtent extent{0, 48, 0, 48, false};
    const struct {
        GridSample centre;
        bool apart;  // no image reaches the stroke
    } places[] = {
        {{12, 14}, true},   // near the bump west of the centre, far from both lines
        {{21, 21}, false},  // so near both lines that the images' footprints overlap
    };
    for (const auto& tool : tools) {
        for (const auto& mode : modes) {
            for (const auto& place : places) {
                SCOPED_TRACE(std::string(tool.name) + ", mirror " + mirrorModeName(mode.mode) + " at " +
                             std::to_string(place.centre.x) + ", " + std::to_string(place.centre.z));
                ASSERT_NO_FATAL_FAILURE(startLookingAt(bowl(), place.centre.x, place.centre.z));
                tool.choose(editor->tools);
                editor->mirror.mode = mode.mode;
                const GroundState before = ground();
                stroke(6);
                const GroundState after = ground();
                EXPECT_EQ(editor->history.undoDepth(), 1u);

                int changed = 0;
                int halves[2][2] = {};  // changed samples by side of each line
                for (const auto& [sample, state] : before) {
                    const Change change = changeAt(before, after, sample);
                    if (change.height == 0.0f && !change.painted)
                        continue;
                    ++changed;
                    ++halves[0][sample.x < 24];
                    ++halves[1][sample.z < 24];
                    const struct {
                        bool applies;
                        MirrorTransform transform;
                    } images[] = {
                        {mode.acrossX, {true, false}}, {mode.acrossZ, {false, true}}, {mode.halfTurn, {true, true}}};
                    for (const auto& image : images) {
                        if (!image.applies)
                            continue;
                        const GridSample mirrored = mirrorSample(image.transform, extent, sample);
                        // Exactly: ground that mirrors itself stays mirrored, sample for sample.
                        EXPECT_EQ(after.at(mirrored).height, after.at(sample).height)
                            << "sample " << sample.x << ", " << sample.z << " against " << mirrored.x << ", "
                            << mirrored.z;
                        const Change there = changeAt(before, after, mirrored);
                        EXPECT_EQ(there.painted, change.painted) << "sample " << sample.x << ", " << sample.z;
                    }
                }
                ASSERT_GT(changed, 8) << "the stroke changed too little to judge";
                // Each line the mode mirrors across has changes on both sides of it; a line it does
                // not mirror across has them on one side only (the stroke is away from it).
                const bool acrossX = mode.acrossX || mode.halfTurn;
                const bool acrossZ = mode.acrossZ || mode.halfTurn;
                if (place.apart) {
                    EXPECT_EQ(halves[0][0] > 0 && halves[0][1] > 0, acrossX);
                    EXPECT_EQ(halves[1][0] > 0 && halves[1][1] > 0, acrossZ);
                }

                ASSERT_TRUE(undoStroke(*editor));
                const GroundState undone = ground();
                for (const auto& [sample, state] : before) {
                    ASSERT_EQ(undone.at(sample).height, state.height) << "sample " << sample.x << ", " << sample.z;
                    ASSERT_EQ(undone.at(sample).material, state.material) << "sample " << sample.x << ", " << sample.z;
                }
            }
        }
    }
}

// A stroke whose centre lies on a mirror line is its own image across that line: the copy is
// left out, so the ground there is raised once, as by the stroke the remaining copies make.
TEST_F(MirrorStrokesGl, AStrokeCentredOnAMirrorLineIsNotMadeTwice)
{
    const struct {
        GridSample centre;
        MirrorMode mode;
        MirrorMode alike;  // the mode whose stroke changes the same ground
    } cases[] = {
        {{24, 14}, MirrorMode::Vertical, MirrorMode::Off},
        {{24, 14}, MirrorMode::Both, MirrorMode::Horizontal},
        {{12, 24}, MirrorMode::Horizontal, MirrorMode::Off},
        {{12, 24}, MirrorMode::Both, MirrorMode::Vertical},
        {{24, 24}, MirrorMode::Both, MirrorMode::Off},
        {{24, 24}, MirrorMode::Point, MirrorMode::Off},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.centre.x) + ", " + std::to_string(c.centre.z) + ", mirror " +
                     mirrorModeName(c.mode));
        GroundState before;
        GroundState after[2];
        for (int run = 0; run < 2; ++run) {
            ASSERT_NO_FATAL_FAILURE(startLookingAt(bowl(), c.centre.x, c.centre.z));
            editor->mirror.mode = run == 0 ? c.mode : c.alike;
            before = ground();
            // One frame: the ground it raises cannot move the brush off the line.
            stroke(1);
            after[run] = ground();
        }
        int changed = 0;
        for (const auto& [sample, state] : before) {
            changed += after[1].at(sample).height != state.height;
            ASSERT_EQ(after[0].at(sample).height, after[1].at(sample).height) << "sample " << sample.x << ", " << sample.z;
        }
        EXPECT_GT(changed, 8);
    }
}

// Pixels of the mirror guide's colour in a frame read back as RGBA.
int guidePixels(const std::vector<unsigned char>& rgba)
{
    int count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        count += rgba[i] < 90 && rgba[i + 1] > 200 && rgba[i + 2] > 230;
    return count;
}

// With the button up, the overlay already shows where a stroke would go: the mirror lines (or
// the centre of the half turn) and the brush's footprint at every image, each the image of the
// brush's own footprint.
TEST_F(MirrorStrokesGl, TheOverlayShowsTheLinesAndTheFootprintAtEveryImage)
{
    ASSERT_NO_FATAL_FAILURE(startLookingAt(bowl(), 12, 14));
    // The bowl spans samples 0 ... 48 each way: the lines run along column 24 and row 24.
    using Image = GridSample (*)(GridSample);
    const Image acrossX = [](GridSample s) { return GridSample{48 - s.x, s.z}; };
    const Image acrossZ = [](GridSample s) { return GridSample{s.x, 48 - s.z}; };
    const Image halfTurn = [](GridSample s) { return GridSample{48 - s.x, 48 - s.z}; };
    const struct {
        MirrorMode mode;
        int images;
        int leastGuidePixels;
        Image image[3];
    } cases[] = {
        {MirrorMode::Off, 0, 0, {}},
        {MirrorMode::Vertical, 1, 100, {acrossX}},
        {MirrorMode::Horizontal, 1, 100, {acrossZ}},
        {MirrorMode::Both, 3, 200, {acrossX, acrossZ, halfTurn}},
        {MirrorMode::Point, 1, 10, {halfTurn}},
    };
    // The sample under a footprint point, from its world position (x = -17 column).
    const auto sampleOf = [](const Vec3& p) {
        return GridSample{int(std::lround(-p.x / 17.0f)), int(std::lround(-p.z / 17.0f))};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mirrorModeName(c.mode));
        editor->mirror.mode = c.mode;
        const int pixels = guidePixels(drawnFrame());
        if (c.leastGuidePixels == 0)
            EXPECT_LT(pixels, 5);
        else
            EXPECT_GE(pixels, c.leastGuidePixels);
        ASSERT_EQ(editor->mirror.copyCount, c.images);
        const BrushFootprint& own = editor->lastEdit.footprint;
        for (int image = 0; image < c.images; ++image) {
            const BrushFootprint& copy = editor->mirror.copies[image].footprint;
            ASSERT_EQ(copy.count, own.count);
            std::vector<GridSample> expected, shown;
            for (int k = 0; k < own.count; ++k) {
                expected.push_back(c.image[image](sampleOf(own.positions[k])));
                shown.push_back(sampleOf(copy.positions[k]));
            }
            const SampleOrder order;
            std::sort(expected.begin(), expected.end(), order);
            std::sort(shown.begin(), shown.end(), order);
            EXPECT_TRUE(shown == expected) << "image " << image;
        }
    }
    EXPECT_EQ(editor->history.undoDepth(), 0u);
}

// An L of three squares: the square the vertical line mirrors (0, 1) onto, (1, 1), holds no
// block. A stroke there changes its own ground and nothing else; the horizontal line mirrors it
// onto (0, 0), which changes alike.
TEST_F(MirrorStrokesGl, ACopyWhosePlaceIsOffTheLandscapeDoesNothing)
{
    const auto flat = [](int, int) { return uint16_t(100); };
    for (const MirrorMode mode : {MirrorMode::Vertical, MirrorMode::Horizontal}) {
        SCOPED_TRACE(mirrorModeName(mode));
        ASSERT_NO_FATAL_FAILURE(startLookingAt(fieldLandscape({{0, 0}, {1, 0}, {0, 1}}, flat), 8, 24));
        editor->mirror.mode = mode;
        const GroundState before = ground();
        stroke(3);
        const GroundState after = ground();
        int bySquare[2][2] = {};
        for (const auto& [sample, state] : before)
            if (changeAt(before, after, sample).height != 0.0f)
                ++bySquare[sample.x / 16 >= 1][sample.z / 16 >= 1];
        EXPECT_GT(bySquare[0][1], 8);
        EXPECT_EQ(bySquare[1][0], 0);
        EXPECT_EQ(bySquare[0][0], mode == MirrorMode::Horizontal ? bySquare[0][1] : 0);
        EXPECT_EQ(editor->history.undoDepth(), 1u);
    }
}

}  // namespace
