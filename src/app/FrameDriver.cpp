#include "app/FrameDriver.h"

#include "app/EditorState.h"
#include "app/GroundFollow.h"
#include "app/HelpRows.h"
#include "app/MergeConflicts.h"
#include "app/RampTool.h"
#include "app/RoadTool.h"
#include "app/SquaresTool.h"
#include "app/SelectionTool.h"
#include "app/ReadoutState.h"
#include "app/Strokes.h"
#include "landscape/ShareGroups.h"
#include "render/BrushFocus.h"
#include "render/ConflictMarks.h"
#include "render/DrawnLift.h"
#include "render/FrameSteps.h"
#include "render/GroundMarks.h"
#include "render/GlMatrices.h"
#include "render/Lighting.h"
#include "render/MenuPanel.h"
#include "render/MirrorOverlay.h"
#include "render/Overlay.h"
#include "render/ShareTint.h"
#include "render/SquareOutline.h"
#include "render/TerrainLight.h"
#include "render/Textures.h"
#include "render/ViewTransform.h"
#include "render/ViewVolume.h"
#include "tools/BrushRings.h"
#include "tools/DragPan.h"
#include "tools/GroundUnderCursor.h"
#include "tools/Mirror.h"
#include "tools/Overview.h"
#include "tools/ToolFrame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

// The highlight lists lie this far above the ground; one visibility test serves both families.
constexpr float kHighlightLift = 2.0f;
// Pixels the overview leaves free round the landscape.
constexpr int kOverviewMargin = 8;

// The wheel zooms toward the ground under the cursor: that ground stays under it, as the pan
// follows the zoom. Off the landscape the zoom goes toward the middle of the view.
void zoomTowardsCursor(EditorState& state, int notches)
{
    const GlWindow& window = state.renderCache.window;
    const float x = static_cast<float>(state.pointer.cursor.x);
    const float y = static_cast<float>(state.pointer.cursor.y);
    const BlockGeometry& geometry = state.landscape.geometry;
    PickResult pick;
    pickLandscape(geometry, cameraRay(state.camera, x, y, window.viewportWidth, window.viewportHeight), pick);
    zoomCameraByWheel(state.camera, notches);
    if (pick.hitCount > 0) {
        const Vec3 ground = groundHitPoint(geometry, pick.hitBlocks[0], pick.hitTriangles[0], pick.pickU, pick.pickV);
        panToHold(ground, cameraRay(state.camera, x, y, window.viewportWidth, window.viewportHeight),
                  state.camera.panX, state.camera.panZ);
    }
    state.renderCache.window.followZoom(state.camera.distance);
}

// Ctrl gestures: the middle button turns the view, the left and right buttons together zoom.
// The wheel zooms toward the cursor without Ctrl; while the menu is open it turns the carousel instead (the
// menu takes its notches), and over the help panel it scrolls the panel.
void moveCamera(EditorState& state)
{
    PointerInput& pointer = state.pointer;
    if (state.menu.open())
        return;
    // The overview keeps the camera as it was for the way back; the wheel has nothing to zoom.
    if (state.overview) {
        pointer.wheelNotches = 0;
        return;
    }
    // While a paste follows the cursor the wheel turns it.
    if (pointer.wheelNotches != 0 && turnPaste(state, pointer.wheelNotches))
        pointer.wheelNotches = 0;
    if (pointer.wheelNotches != 0) {
        // Over the help panel the wheel scrolls it instead.
        if (!scrollHelpByWheel(state.readouts, pointer.cursor.x, pointer.cursor.y, pointer.wheelNotches))
            zoomTowardsCursor(state, pointer.wheelNotches);
        pointer.wheelNotches = 0;
    }
    if (!pointer.ctrl)
        return;
    const int dx = pointer.cursor.x - pointer.lastCursor.x;
    const int dy = pointer.cursor.y - pointer.lastCursor.y;
    if (pointer.middleButton)
        orbitCamera(state.camera, dx, dy);
    if (pointer.rightButton && pointer.leftButton) {
        zoomCamera(state.camera, dy);
        state.renderCache.window.followZoom(state.camera.distance);
    }
}

// The stroke follows the left button: it begins with the first editing frame (where flatten
// takes its height, unless one was picked from the ground) and ends with the first frame without the button or with the menu open.
void followStroke(EditorState& state, bool editing)
{
    StrokeState& stroke = state.stroke;
    if (editing && !stroke.active) {
        stroke = StrokeState{};
        stroke.active = true;
        stroke.linked = state.tools.linkedEditing;
        stroke.flattenTarget = state.tools.pickedHeight.value_or(brushCentre(state.landscape.geometry, state.pick).y);
        beginStroke(state);
    } else if (stroke.active && (!state.pointer.leftButton || state.menu.open())) {
        endStroke(state);
    }
}

}  // namespace

// At most one tool a frame: drag panning with Ctrl and the right button alone, else the
// current tool unless the right button is down, with its mirrored copies. The left button
// edits only without Ctrl, which belongs to the camera.
void runTool(EditorState& state)
{
    EditResult& result = state.lastEdit;
    result.clear();
    state.mirror.copyCount = 0;
    const PointerInput& pointer = state.pointer;
    const bool overLandscape = !state.menu.open() && state.pick.hitCount != 0;
    const bool editing = overLandscape && pointer.leftButton && !pointer.ctrl && !pointer.rightButton;
    const bool panning = pointer.ctrl && pointer.rightButton && !pointer.leftButton;
    const Tool tool = state.tools.tool;
    // The ramp makes its stroke on release, wherever the pointer is then.
    followStroke(state, editing && tool != Tool::Ramp && tool != Tool::Road && tool != Tool::Squares &&
                            tool != Tool::Select);
    // A drag holds its grabbed ground until the first frame that does not pan.
    const bool panningView = panning && !state.menu.open() && !state.overview;
    if (!panningView)
        state.camera.panGrab.reset();
    if (tool == Tool::Ramp && !panning) {
        runRampTool(state, overLandscape, editing);
        return;
    }
    if (tool == Tool::Road && !panning) {
        runRoadTool(state, overLandscape, editing);
        return;
    }
    if (tool == Tool::Squares && !panning) {
        runSquaresTool(state);
        return;
    }
    if (tool == Tool::Select && !panning) {
        runSelectionTool(state, overLandscape, editing);
        return;
    }
    // Once grabbed, the ground follows the cursor also where the cursor is off the landscape.
    if (!overLandscape && !(panningView && state.camera.panGrab))
        return;

    BrushFrame frame;
    frame.apply = editing;
    frame.flattenTarget = state.stroke.flattenTarget;
    frame.linked = state.stroke.linked;
    frame.mask = state.tools.mask;
    if (panning) {
        if (panningView)
            dragPan(state.landscape.geometry, state.pick, state.pickRay, state.camera, result);
    } else if (!pointer.rightButton) {
        MirrorResults images{state.mirror.copies, 0};
        applyToolFrame(state.landscape, state.tools, state.rules.rules, state.mirror.mode, state.pick, frame,
                       &state.history, result, images);
        state.mirror.copyCount = images.count;
    }
    followToolFrame(state, result);
    for (int copy = 0; copy < state.mirror.copyCount; ++copy)
        followToolFrame(state, state.mirror.copies[copy]);
}

std::optional<ChooserCaption> chooserCaption(EditorState& state)
{
    const MenuContext context = menuContext(state);
    if (!state.menu.chooserOpen() || chooserItemCount(context) == 0)
        return std::nullopt;
    const int item = wrapChooserIndex(state.menu.chooserIndex, chooserItemCount(context));
    ChooserCaption caption;
    if (state.menu.brushChooserOpen()) {
        caption.title = "Brush " + std::to_string(item);
        const std::string name = profileName(state.brushes, item);
        if (!name.empty())
            caption.title += " \u00b7 " + name;
        caption.inUse = item == context.current.brush;
    } else {
        caption.title = "Material " + std::to_string(item);
        caption.inUse = item == context.current.material;
    }
    return caption;
}

namespace {

// A click with Alt or the pick key held takes the height and material under the cursor for
// flatten and paint instead of using the tool; the press is used up, so no stroke follows.
void pickFromGround(EditorState& state)
{
    PointerInput& pointer = state.pointer;
    if (!pointer.leftButton || !pointer.picksFromGround() || pointer.ctrl || state.menu.open())
        return;
    pointer.leftButton = false;
    const GroundSample sample = sampleGround(state.landscape.file, state.landscape.geometry, state.pick);
    if (sample.found) {
        state.tools.pickedHeight = sample.height;
        if (state.tools.material != sample.material) {
            state.tools.material = static_cast<uint8_t>(sample.material);
            state.renderCache.markHighlightListsStale(state.landscape.geometry);
        }
    }
    state.readouts.post(pickedNotice(sample));
}

// The view of this frame: the overview, clear of the status line, or the camera's, whose far
// plane reaches past the whole landscape.
void applyView(EditorState& state)
{
    GlWindow& window = state.renderCache.window;
    Vec3 low;
    Vec3 high;
    const bool loaded = landscapeBounds(state.landscape.geometry, low, high);
    if (state.overview && loaded) {
        const int covered = state.readouts.layer ? state.readouts.layer->statusLineHeight(
                                                       describeStatus(statusInput(state)), window.viewportWidth)
                                                 : 0;
        applyOverview(overviewFrame(low, high, window.viewportWidth, window.viewportHeight, covered, kOverviewMargin));
        return;
    }
    applyViewTransform(state.camera);
    if (loaded)
        window.reachFarthest(farthestDepth(low, high));
}

}  // namespace

void applyViewTransform(const EditorState& state) { applyViewTransform(state.camera); }

namespace {

// Blocks whose box lies wholly outside the view with GL's current matrices draw no pixel.
void markBlocksInView(const EditorState& state, bool inView[kMaxBlocks])
{
    const BlockGeometry& geometry = state.landscape.geometry;
    const ViewVolume volume = ViewVolume::fromGl();
    for (int block = 0; block < geometry.blockCount; ++block)
        inView[block] = !state.renderCache.viewCulling ||
                        !volume.boxOutside(geometry.blockBoxCorners[block], kHighlightLift);
}

}  // namespace

std::vector<int> visibleBlocks(EditorState& state)
{
    loadIdentityView();
    applyView(state);
    bool inView[kMaxBlocks];
    markBlocksInView(state, inView);
    std::vector<int> blocks;
    for (int block = 0; block < state.landscape.geometry.blockCount; ++block)
        if (inView[block])
            blocks.push_back(block);
    return blocks;
}

DeferredWork makeDeferredTextures(EditorState& state, double seconds)
{
    const unsigned* textures = state.renderCache.blockTextures;
    if (deferredBlockTextureCount() == 0)
        return {};
    const std::vector<int> inView = visibleBlocks(state);
    // Those in view go first, so a piece that finds any of them waiting makes some of them.
    DeferredWork work;
    work.madeInView = std::any_of(inView.begin(), inView.end(),
                                  [&](int block) { return blockTextureDeferred(textures[block]); });
    work.worked = makeSomeDeferredBlockTextures(textures, inView, seconds);
    return work;
}

void stepFrame(EditorState& state)
{
    RenderCache& cache = state.renderCache;
    const BlockGeometry& geometry = state.landscape.geometry;

    // The time between frames, for animations; a stall (a dialog, a slow rebuild) counts as
    // one long frame at most, so nothing jumps.
    const auto now = std::chrono::steady_clock::now();
    if (state.frameStart != std::chrono::steady_clock::time_point{})
        state.frameSeconds = std::clamp(std::chrono::duration<float>(now - state.frameStart).count(), 0.0f, 0.1f);
    state.frameStart = now;

    state.pointer.cursor = state.readCursor();
    moveCamera(state);
    // The pick ray comes from the view transform this frame draws with.
    loadIdentityView();
    applyView(state);
    state.view = ViewVolume::fromGl();

    const bool onReadouts = pointerOnReadouts(state.readouts, state.pointer);
    if (!state.menu.open())
        state.pickRay = mouseRayFromGl(static_cast<float>(state.pointer.cursor.x),
                                       static_cast<float>(state.pointer.cursor.y), cache.window.viewportWidth,
                                       cache.window.viewportHeight);
    if (!state.menu.open() && onReadouts) {
        // The status line and the help panel cover the view there: nothing is picked, so no
        // tool runs and no stroke starts.
        state.pick.hitCount = 0;
    } else if (!state.menu.open()) {
        pickLandscape(geometry, state.pickRay, state.pick);
        pickFromGround(state);
    }

    // A height stroke leaves the lists of the blocks it changed stale; the first frame without
    // the left button recompiles them, before anything draws from them.
    if (!state.pointer.leftButton)
        cache.refreshStaleTerrainLists(geometry);

    runTool(state);
    // The open menu takes its clicks and the wheel, and moves its carousel and chooser, after
    // the tool, which does not run while it is open; the drawing shows what its input found.
    if (state.menu.open())
        stepMenu(menuContext(state), state.pointer.cursor);
    state.pointer.lastCursor = state.pointer.cursor;

    // The first frame after start-up or a load waits for the textures of the blocks it draws,
    // and no longer.
    if (cache.texturesForNextFrame) {
        cache.texturesForNextFrame = false;
        makeDeferredBlockTextures(cache.blockTextures, visibleBlocks(state));
    }
}

void drawFrame(EditorState& state)
{
    RenderCache& cache = state.renderCache;
    const Landscape& landscape = state.landscape;
    const BlockGeometry& geometry = landscape.geometry;

    cache.terrainDrawnThisFrame = false;
    beginFrame();
    applyView(state);
    placeLight(cache.light);

    beginUnlitPass();
    cache.chooseDetailLevels();
    if (state.lastEdit.kind == EditKind::Heights && cache.brushOverlay && state.pick.hitCount > 0)
        drawBrushFocus(cache, landscape, state.pick);

    beginTerrainPass();

    // Tested after the tools, which may have raised the ground and refitted the boxes. A block
    // whose box lies wholly outside the view would draw no pixel, so its lists are skipped.
    bool inView[kMaxBlocks];
    const int count = geometry.blockCount;
    const bool painting = state.tools.painting();
    {
        // Kept for the frames after, which remake the textures of blocks in view first.
        const ViewVolume volume = ViewVolume::fromGl();
        for (int block = 0; block < count; ++block) {
            cache.blockInView[block] = !volume.boxOutside(geometry.blockBoxCorners[block], kHighlightLift);
            inView[block] = !cache.viewCulling || cache.blockInView[block];
        }
    }
    if (!cache.terrainDrawnThisFrame) {
        // The share tint is mixed into the terrain the frame draws itself, not into the focus view.
        std::optional<ShareTintPass> tint;
        std::function<void(int)> beforeBlock;
        if (cache.shareTint) {
            tint.emplace(geometry, shareGroups(landscape.file));
            beforeBlock = [&tint](int block) { tint->beforeBlock(block); };
        }
        cache.drawTerrain(geometry, inView, beforeBlock);
    }
    if (painting) {
        beginUnlitPass();
        for (int block = 0; block < count; ++block)
            if (inView[block])
                cache.drawHighlightBlock(geometry, landscape.file, state.tools.material, block);
    }
    drawOverlayPass(geometry, landscape.tables, state.lastEdit, cache.boxOverlay, &cache.detail);
    if ((state.lastEdit.kind == EditKind::Heights || state.lastEdit.kind == EditKind::Cells) &&
        state.pick.hitCount > 0) {
        BrushOutline outline;
        brushOutline(geometry, brushCentre(geometry, state.pick), state.tools.radius, outline);
        drawBrushOutline(outline, &cache.detail);
    }
    for (int copy = 0; copy < state.mirror.copyCount; ++copy)
        drawOverlayPass(geometry, landscape.tables, state.mirror.copies[copy], false, &cache.detail);
    // With the share tint on, the squares that share the record of the square under the cursor.
    if (cache.shareTint && !state.menu.open()) {
        const GroundPoint ground = groundUnderCursor(geometry, state.pick);
        if (ground.onLandscape && landscape.file.isLoaded())
            drawShareOutline(geometry, landscape.file.header->blockMap[squareIndex(ground.blockColumn, ground.blockRow)],
                             &cache.detail);
    }
    if (state.mirror.mode != MirrorMode::Off)
        drawMirrorGuide(mirrorGuide(geometry, state.mirror.mode), &cache.detail);
    drawConflictMarks(geometry, conflictMarks(state), &cache.detail);
    if (state.tools.tool == Tool::Squares && !state.menu.open())
        drawSquareOutline(state.squares.target, &cache.detail);
    if (state.tools.tool == Tool::Select) {
        const DrawnLift lift(geometry, &cache.detail);
        drawGroundMarks(state.selection.marks, &lift);
    }

    // The strength bar and the menu are drawn in the camera's perspective.
    if (state.overview)
        cache.window.loadPerspective();
    beginScreenPass();
    // Smoothing, flattening and terracing have no direction: their bar shows the size alone.
    const Tool tool = state.tools.tool;
    drawStrengthBar(tool == Tool::Smooth || tool == Tool::Flatten || tool == Tool::Terrace ? std::fabs(state.tools.strength)
                                                                    : state.tools.strength);

    if (state.menu.open())
        drawMenuPanel(menuContext(state));
    // Called without a text layer too: the messages age with the frames.
    static const std::vector<HelpRow> help = helpRows(keyCommands());
    const std::optional<ChooserCaption> chooser = chooserCaption(state);
    keepGroundPanelCurrent(state);
    updateReadouts(state.readouts, cache.window, state.pointer, statusInput(state), help, state.tools,
                   chooser ? &*chooser : nullptr);
    drawReadouts(state.readouts);
    state.swapBuffers();
}

void runFrame(EditorState& state)
{
    stepFrame(state);
    drawFrame(state);
}
