// The editing tools driven end to end: the real program on the sample, on an X server of the
// test's own, with the pointer, buttons and keys sent by xdotool. The brush strokes are
// judged from the files the program saves through a scripted file chooser, the camera from
// screenshots.
#include "SampleSession.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using e2e::EditorOnDesktop;

constexpr float kDefaultRadius = 53.0f;
constexpr int kDefaultMaterial = 2;

// One vertex of the landscape: where it lies and which cell of which record holds it.
struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int record = 0;  // 0-based
    int cell = 0;
};

// Every vertex of every built block; vertices on a shared block edge appear once per block.
std::vector<Vertex> verticesOf(const LandscapeFile& file)
{
    std::unique_ptr<BlockGeometry> geometry = makeGeometry();
    buildBlocks(file, *geometry);
    std::vector<Vertex> vertices;
    for (int b = 0; b < geometry->blockCount; ++b) {
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const Vec3& p = geometry->vertexPositions[b][k];
            vertices.push_back({p.x, p.y, p.z, geometry->blockInfo[b].recordNumber - 1, k});
        }
    }
    return vertices;
}

const CellRecord& cellOf(const LandscapeFile& file, const Vertex& v) { return file.blockRecords[v.record].cells[v.cell]; }

float groundDistance(const Vertex& a, const Vertex& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The distance the brushes measure: in three dimensions, in single precision.
float brushDistance(const Vertex& a, const Vertex& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class ToolSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }

    void click()
    {
        editor.buttonDown(1);
        editor.buttonUp(1);
        view = editor.settledChangeFrom(view);
    }

    // Holds the left button at (x, y) for a stroke of `frames` frames, then saves to `path`
    // and loads it. The pointer moves there first unless it is there already.
    void strokeAndSave(int x, int y, int frames, const std::string& path, LandscapeFile& saved)
    {
        if (std::pair{x, y} != pointedAt) {
            ASSERT_NO_FATAL_FAILURE(pointAt(x, y));
            pointedAt = {x, y};
        }
        ASSERT_TRUE(editor.holdLeftButton(frames)) << "the editor drew no frames; it said: " << editor.log();
        ASSERT_NO_FATAL_FAILURE(saveAndLoad(path, saved));
    }

    void loadOriginal(LandscapeFile& file)
    {
        std::string error;
        ASSERT_TRUE(file.load(dir.file("sample.lnd"), error)) << error;
    }

    // On the sample: presses `key`, holds a stroke of `frames` frames at (200, 300) and saves
    // to `name` in the test's directory; `before` is the sample, `after` the saved file.
    void keyThenStroke(const std::string& key, const std::string& name, int frames, LandscapeFile& before,
                       LandscapeFile& after)
    {
        const std::string path = dir.file(name);
        ASSERT_NO_FATAL_FAILURE(startOnSample({path}));
        ASSERT_NO_FATAL_FAILURE(pressAndSee(key));
        ASSERT_NO_FATAL_FAILURE(strokeAndSave(200, 300, frames, path, after));
        ASSERT_NO_FATAL_FAILURE(loadOriginal(before));
    }

    std::pair<int, int> pointedAt{-1, -1};  // where strokeAndSave last moved the pointer
};

// One held height-brush stroke between two saves, raising (`sign` 1) or lowering (-1): the
// changed heights form a round patch about one centre vertex, which moved most, the change
// falls off with the distance from it as the soft round profile does, nothing beyond the
// radius changed, copies of a vertex on shared block edges stay together, and every height
// is within 0..2048.
void expectRoundStroke(const LandscapeFile& before, const LandscapeFile& after, int sign)
{
    ASSERT_EQ(before.blockRecordCount(), after.blockRecordCount());
    const std::vector<Vertex> vertices = verticesOf(before);

    std::map<std::pair<float, float>, uint16_t> heightAt;
    const Vertex* centre = nullptr;
    int centreChange = 0;
    for (const Vertex& v : vertices) {
        const uint16_t height = cellOf(after, v).height;
        EXPECT_LE(height, 2048) << "record " << v.record << " cell " << v.cell;
        const auto [place, fresh] = heightAt.emplace(std::make_pair(v.x, v.z), height);
        EXPECT_EQ(place->second, height) << "the copies of the vertex at " << v.x << ", " << v.z << " parted";
        (void)fresh;
        const int change = sign * (int(height) - int(cellOf(before, v).height));
        if (change > centreChange) {
            centreChange = change;
            centre = &v;
        }
    }
    ASSERT_NE(centre, nullptr) << "the stroke changed no height";

    // Mean change of the vertices by their ground distance from the centre: the four next
    // to it (17), the four across its corners (24), and the ring beyond (34 and 38).
    double sums[3] = {};
    int counts[3] = {};
    std::map<std::pair<float, float>, bool> changedNear;
    for (const Vertex& v : vertices) {
        const int change = sign * (int(cellOf(after, v).height) - int(cellOf(before, v).height));
        const float d = groundDistance(v, *centre);
        if (change != 0) {
            EXPECT_GT(change, 0) << "a vertex at " << d << " moved the wrong way";
            EXPECT_LE(d, kDefaultRadius + 17.0f) << "a vertex beyond the brush changed by " << change;
            EXPECT_LE(change, centreChange);
        }
        if (d > 0.0f && d < 30.0f)
            changedNear[{v.x, v.z}] = change > 0;
        const int band = d == 0.0f ? -1 : d < 20.0f ? 0 : d < 30.0f ? 1 : d < 45.0f ? 2 : -1;
        if (band >= 0) {
            sums[band] += change;
            ++counts[band];
        }
    }
    EXPECT_EQ(changedNear.size(), 8u) << "the centre is not an inner vertex";
    for (const auto& [place, changed] : changedNear)
        EXPECT_TRUE(changed) << "the neighbour at " << place.first << ", " << place.second << " did not change";
    const double next = sums[0] / std::max(counts[0], 1);
    const double across = sums[1] / std::max(counts[1], 1);
    const double beyond = sums[2] / std::max(counts[2], 1);
    EXPECT_LT(next, centreChange);
    EXPECT_LE(across, next);
    EXPECT_LT(beyond, across);
}

// The vertices a stroke changed, once per ground position: where, and the height before and
// after.
struct Change {
    float x = 0.0f;
    float z = 0.0f;
    float before = 0.0f;
    float after = 0.0f;
};

std::vector<Change> changedVertices(const LandscapeFile& before, const LandscapeFile& after)
{
    std::map<std::pair<float, float>, Change> changes;
    for (const Vertex& v : verticesOf(before)) {
        const float was = cellOf(before, v).height;
        const float now = cellOf(after, v).height;
        if (was != now)
            changes[{v.x, v.z}] = {v.x, v.z, was, now};
    }
    std::vector<Change> list;
    for (const auto& [place, change] : changes)
        list.push_back(change);
    return list;
}

double variance(const std::vector<float>& values)
{
    double mean = 0.0;
    for (const float v : values)
        mean += v;
    mean /= double(values.size());
    double sum = 0.0;
    for (const float v : values)
        sum += (v - mean) * (v - mean);
    return sum / double(values.size());
}

}  // namespace

TEST_F(ToolSession, TheFootprintFollowsThePointerWithoutAButton)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample({}));
    std::pair<int, int> from{5, 5};
    for (const auto& to : {std::pair{320, 240}, std::pair{480, 360}, std::pair{200, 300}}) {
        SCOPED_TRACE(std::to_string(to.first) + ", " + std::to_string(to.second));
        const std::vector<unsigned char> before = view;
        ASSERT_NO_FATAL_FAILURE(pointAt(to.first, to.second));
        // The footprint left the old place and showed at the new one; nothing else changed but
        // the status line along the bottom, which tells the ground under the pointer.
        int atTheNewPlace = 0;
        int elsewhere = 0;
        for (int row = 0; row < VirtualDesktop::kHeight; ++row) {
            for (int column = 0; column < VirtualDesktop::kWidth; ++column) {
                const std::size_t i = (std::size_t(row) * VirtualDesktop::kWidth + std::size_t(column)) * 3;
                if (std::equal(&before[i], &before[i + 3], &view[i]))
                    continue;
                const auto near = [&](const std::pair<int, int>& place) {
                    return std::abs(column - editor.left() - place.first) < 60 &&
                           std::abs(row - editor.top() - place.second) < 60;
                };
                const bool statusLine = row - editor.top() >= e2e::EditorOnDesktop::kClientHeight -
                                                                   e2e::EditorOnDesktop::kStatusLineRows;
                atTheNewPlace += near(to);
                elsewhere += !near(to) && !near(from) && !statusLine;
            }
        }
        EXPECT_GT(atTheNewPlace, 20);
        EXPECT_EQ(elsewhere, 0) << "pixels changed away from the pointer";
        from = to;
    }
}

TEST_F(ToolSession, HoldingTheLeftButtonRaisesAndWithKeyILowersARoundPatch)
{
    const std::string raised = dir.file("raised.lnd");
    const std::string lowered = dir.file("lowered.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({raised, lowered}));

    ASSERT_NO_FATAL_FAILURE(pointAt(320, 240));
    ASSERT_NO_FATAL_FAILURE(shortStroke());
    LandscapeFile opened;
    LandscapeFile afterRaise;
    ASSERT_NO_FATAL_FAILURE(loadOriginal(opened));
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(raised, afterRaise));
    {
        SCOPED_TRACE("raised");
        expectRoundStroke(opened, afterRaise, 1);
    }

    // Key I turns the strength round; the second stroke is well away from the first.
    ASSERT_NO_FATAL_FAILURE(pressAndSee("i"));
    ASSERT_NO_FATAL_FAILURE(pointAt(450, 340));
    ASSERT_NO_FATAL_FAILURE(shortStroke());
    LandscapeFile afterLower;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(lowered, afterLower));
    SCOPED_TRACE("lowered");
    expectRoundStroke(afterRaise, afterLower, -1);
}

TEST_F(ToolSession, KeyCAndAClickPaintTheMaterialIntoTheCellsUnderTheBrush)
{
    const std::string painted = dir.file("painted.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({painted}));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("c"));
    // Over a meadow of another material, so that the click has cells to change.
    ASSERT_NO_FATAL_FAILURE(pointAt(120, 330));
    click();
    LandscapeFile after;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(painted, after));

    // The program stitches block borders' attribute words at load; so does the reference.
    LandscapeFile before;
    ASSERT_NO_FATAL_FAILURE(loadOriginal(before));
    deriveAll(before);
    ASSERT_EQ(before.blockRecordCount(), after.blockRecordCount());
    const std::vector<Vertex> vertices = verticesOf(before);

    float sumX = 0.0f;
    float sumZ = 0.0f;
    int changed = 0;
    for (const Vertex& v : vertices) {
        const CellRecord& old = cellOf(before, v);
        const CellRecord& now = cellOf(after, v);
        EXPECT_EQ(now.height, old.height) << "record " << v.record << " cell " << v.cell;
        if (now.attributes == old.attributes)
            continue;
        ++changed;
        sumX += v.x;
        sumZ += v.z;
        EXPECT_EQ(now.attributes & kMaterialMask, kDefaultMaterial) << "record " << v.record << " cell " << v.cell;
        EXPECT_EQ(now.attributes & ~kMaterialMask, old.attributes & ~kMaterialMask);
    }
    ASSERT_GT(changed, 10) << "the click painted too little to judge: the place under the pointer should be "
                              "mostly of another material than " << kDefaultMaterial;

    // Some vertex among the painted cells is the centre: every cell nearer to
    // it than the radius has the material, and no cell farther away changed. Cells within
    // a hair of the radius are left out, the rounding of the distance decides them.
    const Vertex middle{sumX / float(changed), 0.0f, sumZ / float(changed), 0, 0};
    int centres = 0;
    for (const Vertex& candidate : vertices) {
        if (groundDistance(candidate, middle) > kDefaultRadius)
            continue;
        bool fits = true;
        for (const Vertex& v : vertices) {
            const float d = brushDistance(candidate, v);
            const uint16_t old = cellOf(before, v).attributes;
            const uint16_t now = cellOf(after, v).attributes;
            if (d < kDefaultRadius - 0.01f)
                fits = fits && (now & kMaterialMask) == kDefaultMaterial;
            else if (d > kDefaultRadius + 0.01f)
                fits = fits && now == old;
        }
        centres += fits;
    }
    EXPECT_GT(centres, 0) << "the " << changed << " painted cells are not the cells round one vertex";
}

// Ctrl belongs to the camera: a zoom begun with the left button (frames with Ctrl and the
// left button alone come before the right button goes down) leaves the ground as it was, so
// a save after it gives the very bytes of a save before it.
TEST_F(ToolSession, AZoomBegunWithTheLeftButtonLeavesTheGroundAlone)
{
    const std::string before = dir.file("before.lnd");
    const std::string after = dir.file("after.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({before, after}));
    ASSERT_NO_FATAL_FAILURE(pointAt(320, 240));
    LandscapeFile saved;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(before, saved));

    const std::vector<unsigned char> unzoomed = view;
    editor.keyDown("ctrl");
    editor.buttonDown(1);
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames));
    editor.buttonDown(3);
    editor.dragTo(320, 240, 320, 180, 10);
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames));
    editor.buttonUp(3);
    editor.buttonUp(1);
    editor.keyUp("ctrl");
    view = editor.settledChangeFrom(unzoomed);
    ASSERT_FALSE(view.empty()) << "the view did not zoom";

    LandscapeFile zoomed;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(after, zoomed));
    EXPECT_TRUE(readFileBytes(before) == readFileBytes(after)) << "the zoom changed the ground";
}

// Key 2 and a held stroke smooth rough ground under the brush: its heights vary less. Key 3
// and a held stroke on a hillside flatten it to the height where the stroke began.
TEST_F(ToolSession, KeysTwoAndThreeSmoothAndFlattenTheGroundUnderAStroke)
{
    const std::string rough = dir.file("rough.lnd");
    const std::string smoothed = dir.file("smoothed.lnd");
    const std::string flattened = dir.file("flattened.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({rough, smoothed, flattened}));
    // The sample's hills are smooth; a raised knob makes the ground rough.
    LandscapeFile before;
    ASSERT_NO_FATAL_FAILURE(strokeAndSave(320, 240, 15, rough, before));

    ASSERT_NO_FATAL_FAILURE(pressAndSee("2"));
    LandscapeFile afterSmooth;
    ASSERT_NO_FATAL_FAILURE(strokeAndSave(320, 240, 20, smoothed, afterSmooth));
    {
        const std::vector<Change> changes = changedVertices(before, afterSmooth);
        ASSERT_GT(changes.size(), 8u) << "the stroke changed too little";
        std::vector<float> was;
        std::vector<float> now;
        for (const Change& c : changes) {
            was.push_back(c.before);
            now.push_back(c.after);
        }
        EXPECT_LT(variance(now), variance(was));
    }

    // The hillside away from the knob slopes evenly, so smoothing would leave it nearly as it
    // is, while flattening brings the ground above the stroke's start down and the ground
    // below it up, to the height of the vertex where it began, which keeps it. Every changed
    // vertex went toward that height and none past it. This holds however far the stroke
    // reached, which depends on the machine's speed, and wherever the brush slid to as the
    // ground under it changed.
    ASSERT_NO_FATAL_FAILURE(pressAndSee("3"));
    LandscapeFile afterFlatten;
    ASSERT_NO_FATAL_FAILURE(strokeAndSave(200, 300, 30, flattened, afterFlatten));
    const std::vector<Change> changes = changedVertices(afterSmooth, afterFlatten);
    ASSERT_GE(changes.size(), 3u) << "the stroke changed too little";
    float cx = 0.0f;
    float cz = 0.0f;
    for (const Change& c : changes) {
        cx += c.x / float(changes.size());
        cz += c.z / float(changes.size());
    }
    std::set<float> kept;  // heights of the vertices round the stroke that it left alone
    for (const Vertex& v : verticesOf(afterSmooth)) {
        const float height = cellOf(afterSmooth, v).height;
        if (std::hypot(v.x - cx, v.z - cz) <= kDefaultRadius && cellOf(afterFlatten, v).height == height)
            kept.insert(height);
    }
    struct Outcome {
        float target = 0.0f;
        int astray = 0;  // changed vertices that moved away from the target or past it
        int down = 0;    // came down to within 1 of it
        int up = 0;      // came up to within 1 of it
        bool flattened() const { return astray == 0 && down >= 1 && up >= 1 && down + up >= 3; }
        bool betterThan(const Outcome& other) const
        {
            return std::tuple{astray, -(down + up)} < std::tuple{other.astray, -(other.down + other.up)};
        }
    };
    std::optional<Outcome> best;
    for (const float target : kept) {
        Outcome outcome;
        outcome.target = target;
        for (const Change& c : changes) {
            const float was = c.before - target;
            const float now = c.after - target;
            if (std::fabs(now) <= 1.0f) {
                outcome.down += was > 0.0f;
                outcome.up += was < 0.0f;
            } else if (std::fabs(now) > std::fabs(was) || now * was < 0.0f) {
                ++outcome.astray;
            }
        }
        if (!best || outcome.betterThan(*best))
            best = outcome;
    }
    ASSERT_TRUE(best.has_value()) << "every vertex round the " << changes.size() << " changed ones changed too";
    EXPECT_TRUE(best->flattened()) << changes.size() << " vertices changed; nearest to a flattening to height "
                                   << best->target << ": " << best->down << " came down to it, " << best->up
                                   << " came up to it, " << best->astray << " moved away from it or past it";
}

// Key 6 roughens the ground under a wide stroke, both up and down; key 7 then takes each vertex
// it changes toward the nearest tread of the default step (32), never past it.
TEST_F(ToolSession, KeysSixAndSevenRoughenAndTerraceTheGroundUnderAStroke)
{
    const std::string noisy = dir.file("noisy.lnd");
    const std::string terraced = dir.file("terraced.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({noisy, terraced}));
    LandscapeFile before;
    ASSERT_NO_FATAL_FAILURE(loadOriginal(before));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("6"));
    // A brush wider than the noise's coarsest bumps (8 samples) reaches ground it lifts and
    // ground it lowers.
    for (int n = 0; n < 6; ++n)
        ASSERT_NO_FATAL_FAILURE(pressAndSee("bracketright"));
    LandscapeFile afterNoise;
    ASSERT_NO_FATAL_FAILURE(strokeAndSave(320, 240, 20, noisy, afterNoise));
    {
        const std::vector<Change> changes = changedVertices(before, afterNoise);
        ASSERT_GT(changes.size(), 8u) << "the stroke changed too little";
        const auto rose = std::count_if(changes.begin(), changes.end(), [](const Change& c) { return c.after > c.before; });
        EXPECT_GT(rose, 0);
        EXPECT_LT(std::size_t(rose), changes.size());
    }

    constexpr float kStep = 32.0f;
    ASSERT_NO_FATAL_FAILURE(pressAndSee("7"));
    LandscapeFile afterTerrace;
    ASSERT_NO_FATAL_FAILURE(strokeAndSave(320, 240, 20, terraced, afterTerrace));
    const std::vector<Change> changes = changedVertices(afterNoise, afterTerrace);
    ASSERT_GT(changes.size(), 8u) << "the stroke changed too little";
    for (const Change& c : changes) {
        const float tread = std::round(c.before / kStep) * kStep;
        // Saved heights are whole numbers: a vertex may stop within one of where it went.
        EXPECT_LE(std::fabs(c.after - tread), std::fabs(c.before - tread) + 1.0f)
            << "at " << c.x << ", " << c.z << ": " << c.before << " became " << c.after;
        EXPECT_GE((c.after - c.before) * (tread - c.before), -1.0f)
            << "at " << c.x << ", " << c.z << ": " << c.before << " became " << c.after;
    }
}

TEST_F(ToolSession, CtrlWithTheRightButtonPansAndWithTheMiddleButtonOrbits)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample({}));
    const struct {
        const char* what;
        int button;
        int toX;
        int toY;
    } drags[] = {
        {"pan", 3, 320, 330},
        {"orbit", 2, 380, 260},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.what);
        ASSERT_NO_FATAL_FAILURE(pointAt(320, 240));
        const std::vector<unsigned char> before = view;
        editor.keyDown("ctrl");
        editor.buttonDown(drag.button);
        editor.dragTo(320, 240, drag.toX, drag.toY, 10);
        ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames));
        editor.buttonUp(drag.button);
        editor.keyUp("ctrl");
        view = editor.settledChangeFrom(before);
        ASSERT_FALSE(view.empty()) << "the view did not move";
        EXPECT_GT(difference(before, view), view.size() / 4);
        EXPECT_TRUE(editor.process().running()) << editor.log();
    }
}

TEST_F(ToolSession, AnOrbitGoesOnWhileThePointerIsOutsideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample({}));
    ASSERT_NO_FATAL_FAILURE(pointAt(320, 240));
    editor.keyDown("ctrl");
    editor.buttonDown(2);
    editor.dragTo(320, 240, 630, 240, 10);
    const std::vector<unsigned char> atTheEdge = editor.settledScreenshot();
    ASSERT_FALSE(atTheEdge.empty());
    // On beyond the window's right edge, the button still held.
    editor.dragTo(630, 240, 630 + 3 * (VirtualDesktop::kWidth - editor.left() - 630) / 4, 240, 5);
    const std::vector<unsigned char> outside = editor.settledChangeFrom(atTheEdge);
    editor.buttonUp(2);
    editor.keyUp("ctrl");
    EXPECT_FALSE(outside.empty()) << "the camera stopped at the window's edge";
    EXPECT_TRUE(editor.process().running()) << editor.log();
}

// Key 5 and a held stroke on a hillside weather the ground under the brush: some of it wears
// down and the worn material settles lower down, so heights go both ways, the patch keeps its
// material (each saved height is cut to a whole unit, so to within one unit a vertex), and
// nothing beyond the brush changes.
TEST_F(ToolSession, KeyFiveWeathersTheGroundUnderAHeldStroke)
{
    LandscapeFile before, after;
    ASSERT_NO_FATAL_FAILURE(keyThenStroke("5", "eroded.lnd", 30, before, after));

    const std::vector<Change> changes = changedVertices(before, after);
    ASSERT_GE(changes.size(), 5u) << "the stroke weathered too little";
    int down = 0;
    int up = 0;
    double sum = 0.0;
    float cx = 0.0f;
    float cz = 0.0f;
    for (const Change& c : changes) {
        down += c.after < c.before;
        up += c.after > c.before;
        sum += c.after - c.before;
        cx += c.x / float(changes.size());
        cz += c.z / float(changes.size());
    }
    // Weathering cuts rills; what it carries off may settle beyond the brush, as the erode
    // command's droplets carry sediment off the map, so the ground under the brush sinks overall.
    EXPECT_GT(down, 0);
    EXPECT_GE(down, up);
    EXPECT_LT(sum, 0.0);
    // The brush may slide as the ground under the pointer changes, by a little.
    for (const Change& c : changes)
        EXPECT_LT(std::hypot(c.x - cx, c.z - cz), 2.0f * kDefaultRadius) << c.x << ", " << c.z;
}

// Key X turns mirroring on across the landscape's vertical centre line: a held stroke raises
// the ground where it is and at its mirror image, and both patches are alike.
TEST_F(ToolSession, KeyXThenAStrokeChangesBothHalves)
{
    LandscapeFile before, after;
    ASSERT_NO_FATAL_FAILURE(keyThenStroke("x", "mirrored.lnd", 15, before, after));

    // The vertical centre line of the blocks' extent, in world x (sample column times -17).
    int first = kMapSide, last = -1;
    for (int entry = 0; entry < kMaxBlocks; ++entry) {
        if (before.header->blockMap[entry] != 0) {
            first = std::min(first, entry % kMapSide);
            last = std::max(last, entry % kMapSide);
        }
    }
    const float line = -float(kBlockSpan) * float(first + last + 1) / 2.0f;

    struct Patch {
        int count = 0;
        float x = 0.0f;
        float z = 0.0f;
        float change = 0.0f;
    } sides[2];
    const std::vector<Change> changes = changedVertices(before, after);
    for (const Change& c : changes) {
        Patch& side = sides[c.x < line];
        ++side.count;
        side.x += c.x;
        side.z += c.z;
        side.change += c.after - c.before;
    }
    ASSERT_GT(sides[0].count, 3) << "nothing changed on one side of the line";
    ASSERT_GT(sides[1].count, 3) << "nothing changed on one side of the line";
    for (Patch& side : sides) {
        side.x /= float(side.count);
        side.z /= float(side.count);
    }
    // Each patch is the other's mirror image: mirrored centres within a cell's spacing, and
    // about as much ground raised (the brush measures in three dimensions, and the ground
    // under the two differs).
    EXPECT_NEAR(sides[0].x - line, line - sides[1].x, float(kCellSpacing));
    EXPECT_NEAR(sides[0].z, sides[1].z, float(kCellSpacing));
    EXPECT_GT(std::fabs(sides[0].x - sides[1].x), 2.0f * kDefaultRadius) << "the stroke lay on the line";
    EXPECT_GT(sides[0].change, 0.0f);
    EXPECT_GT(sides[1].change, 0.0f);
    EXPECT_NEAR(sides[0].change / sides[1].change, 1.0f, 0.5f);
}
