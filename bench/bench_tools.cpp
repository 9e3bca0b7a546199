// Picking and brush frames on a full 32 x 32 landscape. The pick is measured against a plain
// search of every triangle of every block (no box test) in the same run; a brush frame that
// edits nine blocks (the tool's work and the drawing of those blocks, as a frame pays for
// them) against compiling every terrain list once. Ratios follow the table.
#include "BenchReport.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/Neighbours.h"
#include "landscape/Normals.h"
#include "platform/OffscreenGl.h"
#include "render/GlMatrices.h"
#include "render/Overlay.h"
#include "render/TerrainLists.h"
#include "render/ViewTransform.h"
#include "render/Textures.h"
#include "tools/HeightTool.h"
#include "tools/Picking.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

EditorState* editor = nullptr;
bool glReadyForBrush = false;

// The sample generator's large landscape, or one made here with every map square used.
bool loadLandscape(EditorState& state, std::string& source)
{
    std::string error;
    source = std::string(TELLURIX_BINARY_DIR) + "/large.lnd";
    if (!state.landscape.file.load(source, error)) {
        std::fprintf(stderr, "%s; using a generated landscape\n", error.c_str());
        LandscapeBuilder builder(255, 2, 2);
        std::mt19937 random(7);
        for (int r = 0; r < 255; ++r) {
            const int base = static_cast<int>(random() % 1500);
            for (int k = 0; k < kCellsPerBlock; ++k) {
                CellRecord& cell = builder.block(r).cells[k];
                cell.height = static_cast<uint16_t>(base + random() % 60);
                cell.attributes = static_cast<uint16_t>(random() & (1 | kDiagonalBit));
            }
        }
        for (int a = 0; a < kMapSide; ++a)
            for (int c = 0; c < kMapSide; ++c)
                builder.setMapEntry(a, c, (a * kMapSide + c) % 255 + 1);
        const std::vector<uint8_t> bytes = builder.bytes();
        auto image = std::make_unique<uint8_t[]>(bytes.size());
        std::memcpy(image.get(), bytes.data(), bytes.size());
        source = "generated";
        if (!state.landscape.file.loadFromBytes(std::move(image), bytes.size(), source, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    buildBlocks(state.landscape.file, state.landscape.geometry);
    linkNeighbours(state.landscape.geometry);
    buildLookupTables(state.landscape.tables);
    computeNormals(state.landscape.geometry);
    stitchBorderAttributes(state.landscape.geometry, state.landscape.file);
    return true;
}

// The frame driver's projection and camera transform.
void setCamera(float distance, float pitch, float yaw, float panX, float panZ)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(kWidth) / kHeight, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyCameraTransform(distance, pitch, yaw, panX, panZ);
}

struct View {
    const char* name;
    float distance, pitch, yaw;
};

// The default camera, and a grazing one (lowest pitch, turned along the map's diagonal)
// whose ray crosses many boxes before it meets the ground.
const View views[] = {{"default camera", -2000.0f, 0.0f, 0.0f}, {"grazing view", -300.0f, -38.0f, 45.0f}};

// The plain search: every triangle of every block, the nearest first vertex kept.
void pickEveryTriangle(const BlockGeometry& g, const Ray& ray, PickResult& result)
{
    result.hitCount = 0;
    float best = 1e30f;
    for (int b = 0; b < g.blockCount; ++b) {
        for (int j = 0; j < g.trianglesPerBlock; ++j) {
            const BlockTriangle& tri = g.blockTriangles[b][j];
            float t, u, v;
            if (!intersectRayTriangle(ray.origin, ray.direction, g.vertexPositions[b][tri.first],
                                      g.vertexPositions[b][tri.second], g.vertexPositions[b][tri.third], t, u, v))
                continue;
            ++result.hitCount;
            const Vec3 d = subtract(g.vertexPositions[b][tri.first], ray.origin);
            if (dot(d, d) < best) {
                best = dot(d, d);
                result.hitBlocks[0] = b;
                result.hitTriangles[0] = j;
            }
        }
    }
}

void BM_Pick(benchmark::State& state)
{
    const View& view = views[state.range(0)];
    setCamera(view.distance, view.pitch, view.yaw, 4600.0f, 4400.0f);
    PickResult pick;
    for (auto _ : state) {
        pickLandscape(editor->landscape.geometry, mouseRayFromGl(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight), pick);
        benchmark::DoNotOptimize(pick);
    }
    state.counters["hits"] = pick.hitCount;
    state.SetLabel(view.name);
}

void BM_PickEveryTriangle(benchmark::State& state)
{
    const View& view = views[state.range(0)];
    setCamera(view.distance, view.pitch, view.yaw, 4600.0f, 4400.0f);
    PickResult pick;
    for (auto _ : state) {
        pickEveryTriangle(editor->landscape.geometry, mouseRayFromGl(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight), pick);
        benchmark::DoNotOptimize(pick);
    }
    state.counters["hits"] = pick.hitCount;
    state.SetLabel(view.name);
}

// GL objects for the brush frames: textures and both list families, made once.
bool prepareBrush()
{
    if (glReadyForBrush)
        return true;
    EditorState& s = *editor;
    s.renderCache.window.setupGlState();
    buildBlockTextures(s.landscape.file, s.landscape.geometry, s.landscape.tables, s.renderCache.blockTextures, [] {});
    buildTerrainLists(s.landscape.geometry, s.renderCache.blockTextures, s.renderCache.smoothShading, s.renderCache.terrainListBase);
    buildHighlightLists(s.landscape.geometry, s.landscape.file, s.tools.material, s.renderCache.highlightListBase);
    s.renderCache.window.glReady = true;
    glReadyForBrush = true;
    return true;
}

// The edited blocks drawn as a frame's terrain pass draws them, on a cleared depth buffer.
void drawEditedBlocks(EditorState& s, int block)
{
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    int slots[kFocusSlots];
    focusSet(s.landscape.geometry, block, slots);
    for (const int c : slots)
        if (c >= 0)
            s.renderCache.drawTerrainBlock(s.landscape.geometry, c);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
}

// Picks vertex (8, 8) of the block at map square (16, 16), the middle of the map; its block,
// or -1 after reporting that there is none.
int pickMapCentre(EditorState& s, benchmark::State& state)
{
    int block = -1;
    for (int b = 0; b < s.landscape.geometry.blockCount; ++b)
        if (s.landscape.geometry.blockInfo[b].maxX == -kBlockSpan * 16 && s.landscape.geometry.blockInfo[b].maxZ == -kBlockSpan * 16)
            block = b;
    int triangle = -1;
    for (int t = 0; block >= 0 && t < kTrianglesPerBlock; ++t)
        if (s.landscape.geometry.blockTriangles[block][t].first == 8 + 17 * 8)
            triangle = t;
    if (block < 0 || triangle < 0) {
        state.SkipWithError("no block at map square (16, 16)");
        return -1;
    }
    s.pick.hitCount = 1;
    s.pick.hitBlocks[0] = block;
    s.pick.hitTriangles[0] = triangle;
    s.pick.pickU = 0.0f;
    s.pick.pickV = 0.0f;
    return block;
}

// One brush frame centred on vertex (8, 8) of a block in the middle of the map: the tool's
// work and the drawing of the nine blocks it changed, which shows the change on screen.
// Radius 250 reaches all nine blocks of the focus set; the strength alternates so heights
// stay put.
void BM_BrushFrame(benchmark::State& state)
{
    prepareBrush();
    EditorState& s = *editor;
    const int block = pickMapCentre(s, state);
    if (block < 0)
        return;
    for (float& sample : s.tools.profile.samples)
        sample = 1.0f;
    s.tools.radius = 250.0f;
    s.pointer.leftButton = true;
    s.renderCache.liveTextureUpdate = state.range(0) != 0;
    setCamera(-2000.0f, 0.0f, 0.0f, 4600.0f, 4400.0f);

    float strength = 1.0f;
    for (auto _ : state) {
        s.tools.strength = strength;
        strength = -strength;
        BrushFrame frame;
        frame.apply = true;
        s.lastEdit.clear();
        applyHeightTool(s.landscape, s.tools, s.pick, frame, nullptr, s.lastEdit);
        s.renderCache.followEdit(s.landscape, s.tools.material, s.lastEdit);
        drawOverlayPass(s.landscape.geometry, s.landscape.tables, s.lastEdit, false);
        drawEditedBlocks(s, block);
        glFinish();
    }
    int focusBlocks = 1;
    for (const int neighbour : s.landscape.geometry.blockInfo[block].neighbours)
        focusBlocks += neighbour >= 0 ? 1 : 0;
    state.counters["blocks"] = focusBlocks;
    state.SetLabel(s.renderCache.liveTextureUpdate ? "with live texture" : "heights, normals, drawing");
    // The stroke ends: the frame after it recompiles the lists of the changed blocks.
    s.pointer.leftButton = false;
    s.renderCache.refreshStaleTerrainLists(s.landscape.geometry);
}

// The parts of a brush frame, one by one, on the same block (range: 0 data only, 1 one
// terrain list, 2 one highlight list, 3 one texture refresh, 4 drawing the nine blocks, 5 the
// nine blocks' normals refreshed from the ones they had, 6 computed again with the seams as
// an edit computes them).
void BM_BrushPart(benchmark::State& state)
{
    prepareBrush();
    EditorState& s = *editor;
    const int block = s.pick.hitBlocks[0];
    float strength = 1.0f;
    static BrushFootprint footprint;
    int rebuild[kFocusSlots];
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: {
            HeightStroke stroke;
            stroke.centre = s.landscape.geometry.vertexPositions[block][8 + 17 * 8];
            stroke.radius = 250.0f;
            stroke.strength = strength;
            stroke.profile = s.tools.profile.samples;
            stroke.apply = true;
            strength = -strength;
            raiseLowerHeights(s.landscape.geometry, s.landscape.file, block, stroke, rebuild, footprint);
            refitBlockBoxes(s.landscape.geometry, block);
            refreshBlockNormals(s.landscape.geometry, block);
            break;
        }
        case 1:
            rebuildTerrainList(s.landscape.geometry, s.renderCache.blockTextures, s.renderCache.smoothShading, s.renderCache.terrainListBase, block);
            break;
        case 2:
            rebuildHighlightList(s.landscape.geometry, s.landscape.file, s.renderCache.highlightListBase, block, s.tools.material);
            break;
        case 3:
            refreshBlockTexture(s.landscape.file, s.landscape.geometry, s.landscape.tables, block, s.renderCache.blockTextures);
            break;
        case 4:
            drawEditedBlocks(s, block);
            break;
        case 5:
            refreshBlockNormals(s.landscape.geometry, block);
            break;
        default: {
            int slots[kFocusSlots];
            focusSet(s.landscape.geometry, block, slots);
            recomputeBlockNormals(s.landscape.geometry, slots);
            break;
        }
        }
        glFinish();
    }
    const char* names[] = {"heights, boxes, normals of 9 blocks", "one terrain list", "one highlight list",
                           "one texture refresh", "drawing the nine blocks", "normals of 9 blocks, refreshed",
                           "normals of 9 blocks, computed again"};
    state.SetLabel(names[state.range(0)]);
}

// The data work of one frame of each height tool (range: 0 raise, 1 smooth, 2 flatten, 3 noise,
// 4 terrace, 5 sharpen, 6 raise within a slope mask with a soft edge) over the focus set of the
// middle block (nine blocks) at radius 100: rings, heights, low-height bits, boxes and normals,
// without drawing. Raise, noise and sharpen alternate their sign, flatten its target and
// terrace its step, so that every frame moves the ground.
void BM_HeightTool(benchmark::State& state)
{
    prepareBrush();
    EditorState& s = *editor;
    if (pickMapCentre(s, state) < 0)
        return;
    const Tool tools[] = {Tool::RaiseLower, Tool::Smooth,   Tool::Flatten,   Tool::Noise,
                          Tool::Terrace,    Tool::Sharpen, Tool::RaiseLower};
    s.tools.tool = tools[state.range(0)];
    const bool hasDirection = s.tools.tool == Tool::RaiseLower || s.tools.tool == Tool::Noise || s.tools.tool == Tool::Sharpen;
    s.tools.radius = 100.0f;
    for (float& sample : s.tools.profile.samples)
        sample = 1.0f;
    BrushFrame frame;
    frame.apply = true;
    if (state.range(0) == 6) {
        frame.mask.ground.greatestSlope = 20.0;
        frame.mask.softEdge = 10.0;
    }
    const float centre = brushCentre(s.landscape.geometry, s.pick).y;
    float sign = 1.0f;
    for (auto _ : state) {
        s.tools.strength = hasDirection ? 2.0f * sign : 2.0f;
        frame.flattenTarget = centre + 20.0f * sign;
        s.tools.natural.terraceHeight = sign > 0.0f ? 40.0f : 56.0f;
        sign = -sign;
        applyHeightTool(s.landscape, s.tools, s.pick, frame, nullptr, s.lastEdit);
        benchmark::DoNotOptimize(s.lastEdit.footprint.count);
    }
    const char* names[] = {"raise", "smooth", "flatten", "noise", "terrace", "sharpen", "raise, masked"};
    state.SetLabel(names[state.range(0)]);
    s.tools.tool = Tool::RaiseLower;
    s.tools.natural = NaturalBrushes{};
}

// The data work of one frame of the raise brush hovering at radius 100 without the button,
// which gathers the footprint alone (range: 0 with the mask open, 1 within a slope mask with a
// soft edge, whose footprint carries each vertex's mask weight).
void BM_HoverFootprint(benchmark::State& state)
{
    prepareBrush();
    EditorState& s = *editor;
    if (pickMapCentre(s, state) < 0)
        return;
    s.tools.tool = Tool::RaiseLower;
    s.tools.radius = 100.0f;
    BrushFrame frame;
    if (state.range(0) == 1) {
        frame.mask.ground.greatestSlope = 20.0;
        frame.mask.softEdge = 10.0;
    }
    for (auto _ : state) {
        applyHeightTool(s.landscape, s.tools, s.pick, frame, nullptr, s.lastEdit);
        benchmark::DoNotOptimize(s.lastEdit.footprint.count);
    }
    state.SetLabel(state.range(0) == 1 ? "masked" : "open");
}

void BM_BuildAllTerrainLists(benchmark::State& state)
{
    prepareBrush();
    EditorState& s = *editor;
    for (auto _ : state) {
        buildTerrainLists(s.landscape.geometry, s.renderCache.blockTextures, s.renderCache.smoothShading, s.renderCache.terrainListBase);
        glFinish();
    }
}

BENCHMARK(BM_PickEveryTriangle)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pick)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAllTerrainLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushPart)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeightTool)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverFootprint)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Printed after the table.
void printRatios(const RatioReporter& times, const std::string& source)
{
    std::printf("\nLandscape: %s, %d blocks.\n", source.c_str(), editor->landscape.geometry.blockCount);
    for (int view = 0; view < 2; ++view) {
        const double pick = times.seconds("BM_Pick/" + std::to_string(view));
        const double plain = times.seconds("BM_PickEveryTriangle/" + std::to_string(view));
        if (pick > 0 && plain > 0)
            std::printf("  pick, %-15s %9.1f us per call (goal 300), %6.3f x the plain search\n",
                        views[view].name, pick * 1e6, pick / plain);
    }
    const double lists = times.seconds("BM_BuildAllTerrainLists");
    const char* labels[] = {"brush frame", "brush frame, live texture"};
    const double goals[] = {2000, 3000};
    for (int live = 0; live < 2; ++live) {
        const double frame = times.seconds("BM_BrushFrame/" + std::to_string(live));
        if (frame > 0 && lists > 0)
            std::printf("  %-26s %9.1f us (goal %.0f), %6.3f x compiling every terrain list\n",
                        labels[live], frame * 1e6, goals[live], frame / lists);
    }
    // What any frame pays for these blocks; the rest of a brush frame is the brush's own.
    const double drawing = times.seconds("BM_BrushPart/4");
    if (drawing > 0) {
        std::printf("  %-26s %9.1f us\n", "of it, drawing from lists", drawing * 1e6);
        for (int live = 0; live < 2; ++live)
            if (const double frame = times.seconds("BM_BrushFrame/" + std::to_string(live)); frame > 0)
                std::printf("  %-26s %9.1f us (goal %.0f) beyond drawing the blocks from lists\n",
                            live ? "brush's work, live texture" : "brush's work", (frame - drawing) * 1e6,
                            goals[live]);
    }
    const double refreshed = times.seconds("BM_BrushPart/5");
    const double recomputed = times.seconds("BM_BrushPart/6");
    if (refreshed > 0 && recomputed > 0)
        std::printf("  %-26s %9.1f us computed again with the seams, %6.3f x refreshed from the last ones\n",
                    "normals of 9 blocks", recomputed * 1e6, recomputed / refreshed);
    const double raise = times.seconds("BM_HeightTool/0");
    const char* sculpts[] = {"smooth frame's work", "flatten frame's work", "noise frame's work",
                             "terrace frame's work", "sharpen frame's work", "masked raise's work"};
    for (int tool = 1; tool <= 6 && raise > 0; ++tool)
        if (const double work = times.seconds("BM_HeightTool/" + std::to_string(tool)); work > 0)
            std::printf("  %-26s %9.1f us, %6.3f x a raise frame's %.1f us (goal 1.5)\n", sculpts[tool - 1],
                        work * 1e6, work / raise, raise * 1e6);
    const double hover = times.seconds("BM_HoverFootprint/0");
    const double maskedHover = times.seconds("BM_HoverFootprint/1");
    if (hover > 0 && maskedHover > 0)
        std::printf("  %-26s %9.1f us, %6.3f x the footprint with the mask open (%.1f us)\n",
                    "footprint with mask weights", maskedHover * 1e6, maskedHover / hover, hover * 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::string error;
    if (!platform::createOffscreenGl(kWidth, kHeight, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    glViewport(0, 0, kWidth, kHeight);
    auto state = std::make_unique<EditorState>();
    editor = state.get();
    std::string source;
    if (!loadLandscape(*state, source))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, source);
    benchmark::Shutdown();
    return 0;
}
