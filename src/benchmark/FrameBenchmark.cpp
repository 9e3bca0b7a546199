// The benchmark mode: frame times of the real frame driver in two views, with and without
// level of detail and skipping the blocks outside the view, beside a bare replay of the
// full-detail lists; start-up to the first frame beside a bare upload of the block textures
// and compile of the lists; and the peak resident memory beside the bytes the landscape needs.
#include "benchmark/FrameBenchmark.h"

#include "app/DesktopHost.h"
#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/FrameDriver.h"
#include "app/MainLoop.h"
#include "app/Recovery.h"
#include "app/RulesCommands.h"
#include "app/Strokes.h"
#include "landscape/ShareGroups.h"
#include "platform/Platform.h"
#include "platform/ProcessMemory.h"
#include "render/BenchmarkDraws.h"
#include "render/FrameSteps.h"
#include "render/StatusModel.h"
#include "render/TextureSynthesis.h"
#include "render/Textures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using platform::processStatusKiB;
using Clock = std::chrono::steady_clock;

Camera cameraOf(const EditorState& editor) { return editor.camera; }

void setCamera(EditorState& editor, const Camera& camera) { editor.camera = camera; }

// Straight down on the middle of the 32 x 32 map, as high as the far plane (10000) allows.
// The map is 8704 units across and the view 0.83 times its depth high, so no camera shows
// every block whole; from here every block shows at least a strip along the map's edges and
// the inner 30 x 32 blocks show whole. The pan centres the map under the 100-unit offset of
// the view transform.
const Camera kWholeMap = {-9920.0f, 45.0f, 0.0f, 4352.0f, 4423.0f, {}};

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Drops whatever the desktop sent, so that its queue does not grow while frames run.
void drainMessages()
{
    platform::Message message;
    while (platform::pollMessage(message)) {
    }
    platform::frameDone();
}

// Time of one frame to the moment GL has finished it.
template <typename Draw>
double timeFrame(Draw draw)
{
    drainMessages();
    const Clock::time_point start = Clock::now();
    draw();
    finishFrame();
    return seconds(start, Clock::now());
}

// The floor of a frame, with the swap the editor's frame ends with.
void bareFrame(const EditorState& editor)
{
    drawBareFrame(editor.renderCache, editor.camera, editor.landscape.geometry.blockCount);
    editor.swapBuffers();
}

struct ViewFigures {
    double culled = 0.0;  // the frame as the editor draws it
    double fullDetail = 0.0;  // the same with level of detail off
    double heightOnly = 0.0;  // the same with levels chosen by their height error alone
    double everyList = 0.0;
    double bare = 0.0;
    int drawn = 0;
    int atLevel[kDetailLevels] = {};  // blocks the editor's frame drew at each level
    int heightOnlyAtLevel[kDetailLevels] = {};
    long residentKiB = 0;  // after the frames
    long peakKiB = 0;
};

ViewFigures measureView(EditorState& editor, const Camera& camera, int frames)
{
    setCamera(editor, camera);
    ViewFigures figures;
    figures.drawn = blocksInView(editor.landscape.geometry, editor.camera);
    std::vector<double> culled;
    std::vector<double> fullDetail;
    std::vector<double> heightOnly;
    std::vector<double> everyList;
    std::vector<double> bare;
    const int warmUp = std::min(frames, 3);
    RenderCache& cache = editor.renderCache;
    // Interleaved, so that a change of load on the machine touches all five alike.
    for (int i = -warmUp; i < frames; ++i) {
        editor.renderCache.viewCulling = true;
        const double a = timeFrame([&] { runFrame(editor); });
        std::copy(std::begin(cache.detail.drawnAtLevel), std::end(cache.detail.drawnAtLevel), figures.atLevel);
        cache.levelOfDetail = false;
        const double d = timeFrame([&] { runFrame(editor); });
        cache.levelOfDetail = true;
        cache.detailKeepsShading = false;
        const double h = timeFrame([&] { runFrame(editor); });
        std::copy(std::begin(cache.detail.drawnAtLevel), std::end(cache.detail.drawnAtLevel),
                  figures.heightOnlyAtLevel);
        cache.detailKeepsShading = true;
        editor.renderCache.viewCulling = false;
        const double b = timeFrame([&] { runFrame(editor); });
        editor.renderCache.viewCulling = true;
        const double c = timeFrame([&] { bareFrame(editor); });
        if (i < 0)
            continue;
        culled.push_back(a);
        fullDetail.push_back(d);
        heightOnly.push_back(h);
        everyList.push_back(b);
        bare.push_back(c);
    }
    figures.culled = median(culled);
    figures.fullDetail = median(fullDetail);
    figures.heightOnly = median(heightOnly);
    figures.everyList = median(everyList);
    figures.bare = median(bare);
    figures.residentKiB = processStatusKiB("VmRSS");
    figures.peakKiB = processStatusKiB("VmHWM");
    return figures;
}

// Frames drawn two ways, interleaved so that a change of load on the machine touches both alike:
// medians of the frame as the editor draws it (`with`) and after `swap` took something away
// (`without`); `swap` is called again to put it back.
struct PairFigures {
    double with = 0.0;     // median frame with the thing measured
    double without = 0.0;  // median frame without it
    // Median of each pair's difference: a frame slowed by another process spoils one pair's
    // difference only, where it would shift one of the two medians above.
    double added = 0.0;
};

template <typename Swap>
PairFigures measurePair(EditorState& editor, const Camera& camera, int frames, Swap swap)
{
    setCamera(editor, camera);
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> added;
    const int warmUp = std::min(frames, 3);
    for (int i = -warmUp; i < frames; ++i) {
        // Every other pair draws the frame without first, so that what the first frame of a
        // pair pays (or saves) falls on both sides alike.
        double a = 0.0, b = 0.0;
        if (i % 2 == 0) {
            a = timeFrame([&] { runFrame(editor); });
            swap();
            b = timeFrame([&] { runFrame(editor); });
            swap();
        } else {
            swap();
            b = timeFrame([&] { runFrame(editor); });
            swap();
            a = timeFrame([&] { runFrame(editor); });
        }
        if (i < 0)
            continue;
        with.push_back(a);
        without.push_back(b);
        added.push_back(a - b);
    }
    return {median(with), median(without), median(added)};
}

// The editor's frame with the status line and two messages over it, against the same frame
// without the readouts. The messages' clock stands still so that they stay shown.
PairFigures measureReadouts(EditorState& editor, const Camera& camera, const std::string& file, int frames)
{
    ReadoutState& readouts = editor.readouts;
    if (!readouts.layer)
        return {};
    const auto savedClock = readouts.clock;
    readouts.clock = [] { return 0.0; };
    readouts.post(savedNotice(fileDisplayName(file), editor.landscape.file.bufferSize));
    readouts.post("Nothing to undo");
    std::unique_ptr<Readouts> away;
    const PairFigures figures = measurePair(editor, camera, frames, [&] { std::swap(away, readouts.layer); });
    readouts.notices = Notices();
    readouts.clock = savedClock;
    return figures;
}

// The editor's frame with the share tint (key G) against the same frame without it.
PairFigures measureShareTint(EditorState& editor, const Camera& camera, int frames)
{
    bool& tint = editor.renderCache.shareTint;
    const bool saved = tint;
    tint = true;
    const PairFigures figures = measurePair(editor, camera, frames, [&] { tint = !tint; });
    tint = saved;
    return figures;
}

struct RecoveryFigures {
    std::vector<double> plain;    // frames with no write running
    std::vector<double> writing;  // the frame that took a copy and those drawn until its write ended
    std::vector<double> copies;   // the part of a frame that took a copy
    std::size_t bytes = 0;
};

double longest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// The value below which `share` of the values lie.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// The editor's frame while a recovery copy is written, against frames with none: rounds of
// five frames without a write, then the frame that takes a copy (on this thread, as the editor
// does) and hands it to the background writer, then frames until that write has ended. The
// copies go to a temporary folder, removed afterwards.
RecoveryFigures measureRecoveryWrites(EditorState& editor, const Camera& camera, const std::string& file, int frames)
{
    RecoveryFigures figures;
    setCamera(editor, camera);
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tellurix-benchmark-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return figures;
    {
        RecoveryKeeper keeper(folder);
        const int rounds = std::max(1, frames / 5);
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < 5; ++i)
                figures.plain.push_back(timeFrame([&] { runFrame(editor); }));
            const uint64_t written = keeper.finishedWrites();
            figures.writing.push_back(timeFrame([&] {
                runFrame(editor);
                const Clock::time_point start = Clock::now();
                keeper.writeCopy(editor, file);
                figures.copies.push_back(seconds(start, Clock::now()));
            }));
            while (keeper.finishedWrites() == written)
                figures.writing.push_back(timeFrame([&] { runFrame(editor); }));
        }
        figures.bytes = editor.landscape.file.bufferSize;
        keeper.discard();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return figures;
}

// Processor time of the whole process (every thread) so far: other programs on the machine
// disturb it less than wall time.
double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Frames as the editor draws them, with nothing else in between; the processor time of each.
std::vector<double> editorFramesOnly(EditorState& editor, const Camera& camera, int frames)
{
    setCamera(editor, camera);
    std::vector<double> processor;
    for (int i = 0; i < frames; ++i) {
        const double before = processorSeconds();
        timeFrame([&] { runFrame(editor); });
        processor.push_back(processorSeconds() - before);
    }
    return processor;
}

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

struct RulesPassFigures {
    bool ran = false;
    double pass = 0.0;  // seconds
    double undo = 0.0;
    int blocksChanged = 0;
    long peakKiB = 0;  // after the pass and its undo
};

// The material rules over the whole landscape (Shift+R) and their undo, with linked editing on
// as a full map needs it: a pass over every cell of every record, and the edit history's
// copies of what it changed. The rules paint steep ground, low ground, flat ground and the rest
// each in a material of their own.
RulesPassFigures measureRulesPass(EditorState& editor)
{
    RulesPassFigures figures;
    const int materials = editor.landscape.file.header ? editor.landscape.file.header->materialCount : 0;
    if (materials < 4)
        return figures;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tellurix-benchmark-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return figures;
    const std::string path = folder + "/rules.txt";
    if (std::FILE* out = std::fopen(path.c_str(), "w")) {
        std::fputs("3 slope 35 90\n0 height 0 40\n1 slope 0 15\n2\n", out);
        std::fclose(out);
        const RulesChoice savedRules = editor.rules;
        const bool savedLinked = editor.tools.linkedEditing;
        editor.rules.path = path;
        editor.tools.linkedEditing = true;
        DesktopHost host(editor);
        const Clock::time_point start = Clock::now();
        applyRulesToWholeLandscape(editor, host);
        const Clock::time_point applied = Clock::now();
        figures.blocksChanged = int(editor.lastEdit.areaChanged.size());
        figures.ran = undoStroke(editor);
        figures.pass = seconds(start, applied);
        figures.undo = seconds(applied, Clock::now());
        figures.peakKiB = processStatusKiB("VmHWM");
        editor.rules = savedRules;
        editor.tools.linkedEditing = savedLinked;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return figures;
}

}  // namespace

int runFrameBenchmark(EditorState& editor, const std::string& file, int frames, StartupLog& startup)
{
    const int width = editor.renderCache.window.viewportWidth;
    const int height = editor.renderCache.window.viewportHeight;
    const auto savedCursor = editor.cursorSource;
    // The cursor stays in the middle of the view, over the landscape: each frame picks and
    // runs the height brush with no button down, as while moving the mouse over the map.
    editor.cursorSource = [width, height] { return CursorPoint{width / 2, height / 2}; };
    editor.pointer.lastCursor = editor.readCursor();

    timeFrame([&] { runFrame(editor); });
    startup.mark("first frame");
    const double toFirstFrame = startup.secondsSinceStart();
    const int texturesLeft = deferredBlockTextureCount();
    // The first second as the editor's loop spends it while frames follow each other (the
    // pointer moving): each frame, then a piece of the textures start-up left, small beside
    // the frame. What counts is the longest frame with its piece.
    std::vector<double> firstSecond;
    std::vector<double> firstSecondProcessor;
    while (startup.secondsSinceStart() < toFirstFrame + 1.0) {
        const double before = processorSeconds();
        firstSecond.push_back(timeFrame([&] {
            const Clock::time_point frameStart = Clock::now();
            runFrame(editor);
            finishFrame();
            makeDeferredTextures(editor, deferredSecondsAfterFrame(seconds(frameStart, Clock::now())));
        }));
        firstSecondProcessor.push_back(processorSeconds() - before);
    }
    const int texturesAfterFirstSecond = deferredBlockTextureCount();
    startup.mark("a second of frames, textures between them");
    // The rest as the editor makes them while it would otherwise rest.
    double longestTexturePiece = 0.0;
    for (bool more = true; more;)
        longestTexturePiece = std::max(longestTexturePiece, timeFrame([&] {
            more = makeDeferredTextures(editor, kDeferredSecondsPerRest).worked;
        }));
    startup.mark("block textures left for the rests");
    // What start-up left for the editor's rests, in the pieces a rest compiles; the comparison
    // frames replay every list.
    double longestRestPiece = 0.0;
    for (bool more = true; more;)
        longestRestPiece = std::max(longestRestPiece, timeFrame([&] {
            more = editor.renderCache.buildDeferredTerrainLists(editor.landscape.geometry, kDeferredListsPerRest);
        }));
    startup.mark("terrain lists left for the rests");

    // The editor's own peak first: its frames alone, in both views. The comparison frames
    // below need working memory of their own, which the editor never asks for.
    const Camera start = cameraOf(editor);
    const std::vector<double> stillProcessor = editorFramesOnly(editor, start, frames);
    const long editorDefaultPeakKiB = processStatusKiB("VmHWM");
    editorFramesOnly(editor, kWholeMap, frames);
    const long editorViewsPeakKiB = processStatusKiB("VmHWM");
    // Paint mode in the default view: its first frame compiles the highlight lists, which
    // start-up leaves to it.
    setCamera(editor, start);
    editor.tools.tool = Tool::Paint;
    const auto staleHighlights = [&] {
        return std::count(editor.renderCache.highlightStale, editor.renderCache.highlightStale + editor.landscape.geometry.blockCount, true);
    };
    const auto staleBefore = staleHighlights();
    const double firstPaintFrame = timeFrame([&] { runFrame(editor); });
    const int compiledHighlights = static_cast<int>(staleBefore - staleHighlights());
    std::vector<double> paintFrames;
    for (int i = 0; i < frames; ++i)
        paintFrames.push_back(timeFrame([&] { runFrame(editor); }));
    editor.tools.tool = Tool::RaiseLower;
    const long editorPeakKiB = processStatusKiB("VmHWM");
    const RulesPassFigures rulesPass = measureRulesPass(editor);

    const ViewFigures defaultView = measureView(editor, start, frames);
    const ViewFigures wholeMap = measureView(editor, kWholeMap, frames);
    const PairFigures readoutFigures = measureReadouts(editor, start, file, frames);
    const PairFigures tintFigures = measureShareTint(editor, start, frames);
    const ShareGroups groups = shareGroups(editor.landscape.file);
    const RecoveryFigures recovery = measureRecoveryWrites(editor, start, file, frames);
    setCamera(editor, start);
    const long peakKiB = processStatusKiB("VmHWM");
    const long residentKiB = processStatusKiB("VmRSS");

    const StartupFloor floor = measureStartupFloor(editor.landscape.geometry, editor.landscape.file, editor.tools.material,
                                                   editor.renderCache, [] { return processStatusKiB("VmRSS"); });
    editor.cursorSource = savedCursor;

    const int blocks = editor.landscape.geometry.blockCount;
    const std::string renderer = rendererName();
    std::printf("Tellurix frame benchmark: %s, %d blocks, %d x %d, %d frames per view\n", file.c_str(), blocks,
                width, height, frames);
    std::printf("GL renderer: %s\n\n", renderer.c_str());

    std::printf("Frames (median)                      ms   x bare replay   blocks drawn\n");
    const struct {
        const char* name;
        const ViewFigures& figures;
    } views[] = {{"default view", defaultView}, {"whole map in view", wholeMap}};
    for (const auto& view : views) {
        const ViewFigures& f = view.figures;
        const double bare = f.bare > 0.0 ? f.bare : 1.0;
        std::printf("  %-18s editor frame   %7.2f   %6.3f        %4d\n", view.name, f.culled * 1e3,
                    f.culled / bare, f.drawn);
        std::printf("  %-18s full detail    %7.2f   %6.3f        %4d\n", "", f.fullDetail * 1e3,
                    f.fullDetail / bare, f.drawn);
        std::printf("  %-18s height only    %7.2f   %6.3f        %4d\n", "", f.heightOnly * 1e3,
                    f.heightOnly / bare, f.drawn);
        std::printf("  %-18s every list     %7.2f   %6.3f        %4d\n", "", f.everyList * 1e3,
                    f.everyList / bare, blocks);
        std::printf("  %-18s bare replay    %7.2f   %6.3f        %4d\n", "", f.bare * 1e3, 1.0, blocks);
        std::printf("  %-18s blocks at 17, 9, 5, 3, 2 samples a side: editor frame %d, %d, %d, %d, %d; "
                    "height only %d, %d, %d, %d, %d\n",
                    "", f.atLevel[0], f.atLevel[1], f.atLevel[2], f.atLevel[3], f.atLevel[4], f.heightOnlyAtLevel[0],
                    f.heightOnlyAtLevel[1], f.heightOnlyAtLevel[2], f.heightOnlyAtLevel[3], f.heightOnlyAtLevel[4]);
    }
    std::printf("  paint mode, default view: first frame (compiles %d highlight lists) %.2f, later frames %.2f\n",
                compiledHighlights, firstPaintFrame * 1e3, median(paintFrames) * 1e3);

    if (readoutFigures.without > 0.0) {
        std::printf("  readouts, default view: frame with the status line and two messages %.2f, without %.2f\n",
                    readoutFigures.with * 1e3, readoutFigures.without * 1e3);
        std::printf("    added %.3f ms, with / without %.3f\n", readoutFigures.added * 1e3,
                    readoutFigures.with / readoutFigures.without);
    }

    if (tintFigures.without > 0.0) {
        std::printf("  share tint (G), default view, %d of %d squares shared: frame with the tint %.2f, without %.2f\n",
                    groups.sharingSquares, blocks, tintFigures.with * 1e3, tintFigures.without * 1e3);
        std::printf("    added %.3f ms (goal 1 ms)\n", tintFigures.added * 1e3);
    }

    if (!recovery.writing.empty()) {
        const double plainMedian = median(recovery.plain);
        std::printf("  recovery copies (%.1f MiB each, %zu written), default view:\n",
                    double(recovery.bytes) / (1 << 20), recovery.copies.size());
        std::printf("    %4zu frames without a write: median %.2f, 99th percentile %.2f, longest %.2f\n",
                    recovery.plain.size(), plainMedian * 1e3, percentile(recovery.plain, 0.99) * 1e3,
                    longest(recovery.plain) * 1e3);
        std::printf("    %4zu frames while a write runs: median %.2f, 99th percentile %.2f, longest %.2f "
                    "(%+.2f over the median without)\n",
                    recovery.writing.size(), median(recovery.writing) * 1e3,
                    percentile(recovery.writing, 0.99) * 1e3, longest(recovery.writing) * 1e3,
                    (longest(recovery.writing) - plainMedian) * 1e3);
        std::printf("    taking a copy in the frame: median %.3f, longest %.3f\n", median(recovery.copies) * 1e3,
                    longest(recovery.copies) * 1e3);
    }

    std::printf("\nStart-up                                        ms   resident MiB\n");
    double previous = 0.0;
    for (int i = 0; i < startup.count(); ++i) {
        const StartupLog::Step& step = startup.step(i);
        std::printf("  %-44s %7.1f   %7.1f\n", step.name, (step.seconds - previous) * 1e3,
                    step.residentKiB / 1024.0);
        previous = step.seconds;
    }
    const double floorSeconds = floor.upload + floor.compile;
    std::printf("  to the first frame                           %7.1f\n", toFirstFrame * 1e3);
    std::printf("  block textures left by the first frame %d, after the first second %d\n", texturesLeft,
                texturesAfterFirstSecond);
    std::printf("  first second: %zu frames, each with a piece of those textures: longest %.1f, %.2f x a "
                "default-view frame\n",
                firstSecond.size(), longest(firstSecond) * 1e3, longest(firstSecond) / std::max(defaultView.culled, 1e-9));
    std::printf("    in processor time: longest %.1f, %.2f x a default-view frame's median %.1f\n",
                longest(firstSecondProcessor) * 1e3, longest(firstSecondProcessor) / std::max(median(stillProcessor), 1e-9),
                median(stillProcessor) * 1e3);
    std::printf("  longest rest piece of textures %.1f, %.2f x a default-view frame\n", longestTexturePiece * 1e3,
                longestTexturePiece / std::max(defaultView.culled, 1e-9));
    std::printf("  longest rest piece (%d lists) %.1f, %.2f x a default-view frame\n", kDeferredListsPerRest,
                longestRestPiece * 1e3, longestRestPiece / std::max(defaultView.culled, 1e-9));
    std::printf("  bare floor: upload of %d textures %.1f + compile of %d lists %.1f = %.1f\n", blocks,
                floor.upload * 1e3, 2 * blocks, floor.compile * 1e3, floorSeconds * 1e3);
    std::printf("  start-up to the first frame / bare floor     %7.3f\n",
                floorSeconds > 0.0 ? toFirstFrame / floorSeconds : 0.0);
    // Start-up leaves the highlight lists to the first paint-mode frame; against a floor
    // without them as well.
    const double terrainFloor = floorSeconds - floor.compileHighlight;
    std::printf("  the same without the %d highlight lists (%.1f) %7.3f\n\n", blocks, floor.compileHighlight * 1e3,
                terrainFloor > 0.0 ? toFirstFrame / terrainFloor : 0.0);

    const double textureBytes = double(blocks) * kBlockTextureBytes;
    const double stateBytes = double(sizeof(EditorState));
    const double fileBytes = double(editor.landscape.file.bufferSize);
    const double needed = textureBytes + stateBytes + fileBytes;
    std::printf("Memory                                                 MiB\n");
    std::printf("  peak resident (VmHWM), the editor's frames (paint mode too) %.1f\n", editorPeakKiB / 1024.0);
    if (startup.count() > 0)
        std::printf("    resident with the window and GL context only      %7.1f\n",
                    startup.step(0).residentKiB / 1024.0);
    std::printf("    peak after the editor's default-view frames       %7.1f\n", editorDefaultPeakKiB / 1024.0);
    std::printf("    peak after its whole-map frames                   %7.1f\n", editorViewsPeakKiB / 1024.0);
    std::printf("  peak of the whole run, comparison frames too        %7.1f\n", peakKiB / 1024.0);
    std::printf("    peak after the default-view comparison            %7.1f\n", defaultView.peakKiB / 1024.0);
    std::printf("    peak after the whole-map comparison               %7.1f\n", wholeMap.peakKiB / 1024.0);
    std::printf("    resident after all frames                         %7.1f\n", residentKiB / 1024.0);
    std::printf("  GL's own copy, from a second upload: %d textures %.1f, %d lists %.1f\n", blocks,
                floor.textureKiB / 1024.0, 2 * blocks, floor.listKiB / 1024.0);
    std::printf("  block textures %.1f + editor state %.1f + file %.1f = %.1f\n", mib(textureBytes),
                mib(stateBytes), mib(fileBytes), mib(needed));
    // Blocks with the same texels share one texture object, so GL holds fewer than `blocks`.
    std::vector<unsigned> objects(editor.renderCache.blockTextures, editor.renderCache.blockTextures + blocks);
    std::sort(objects.begin(), objects.end());
    const auto distinct = std::unique(objects.begin(), objects.end()) - objects.begin();
    std::printf("    of which GL holds %d distinct texture objects, %.1f\n", int(distinct),
                mib(double(distinct) * kBlockTextureBytes));
    std::printf("  peak resident / that sum                            %7.3f\n", editorPeakKiB * 1024.0 / needed);
    if (rulesPass.ran) {
        std::printf("  rules over the whole landscape, linked (%d blocks changed) %.0f ms, its undo %.0f ms\n",
                    rulesPass.blocksChanged, rulesPass.pass * 1e3, rulesPass.undo * 1e3);
        std::printf("    peak resident after the pass and its undo %.1f, / that sum %.3f\n",
                    rulesPass.peakKiB / 1024.0, rulesPass.peakKiB * 1024.0 / needed);
    }
    std::printf("  peak of the whole run / that sum                    %7.3f\n", peakKiB * 1024.0 / needed);
    std::fflush(stdout);
    return 0;
}
