#include "app/FrameDriver.h"

#include "app/EditorState.h"
#include "app/HelpRows.h"
#include "app/ReadoutState.h"
#include "app/Strokes.h"
#include "render/BrushFocus.h"
#include "render/FrameSteps.h"
#include "render/GlMatrices.h"
#include "render/MenuPanel.h"
#include "render/Overlay.h"
#include "render/TerrainLight.h"
#include "render/ViewTransform.h"
#include "render/ViewVolume.h"
#include "tools/DragPan.h"
#include "tools/HeightTool.h"
#include "tools/TexturePaint.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// The highlight lists lie this far above the ground; one visibility test serves both families.
constexpr float kHighlightLift = 2.0f;

// Ctrl gestures: the middle button turns the view, the left and right buttons together zoom.
// The wheel zooms without Ctrl; while the menu is open it turns the carousel instead (the
// menu takes its notches).
void moveCamera(EditorState& state)
{
    PointerInput& pointer = state.pointer;
    if (state.menu.open())
        return;
    if (pointer.wheelNotches != 0) {
        zoomCameraByWheel(state.camera, pointer.wheelNotches);
        pointer.wheelNotches = 0;
        state.renderCache.window.followZoom(state.camera.distance);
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
// takes its height) and ends with the first frame without the button or with the menu open.
void followStroke(EditorState& state, bool editing)
{
    StrokeState& stroke = state.stroke;
    if (editing && !stroke.active) {
        stroke = StrokeState{};
        stroke.active = true;
        stroke.flattenTarget = brushCentre(state.landscape.geometry, state.pick).y;
        beginStroke(state);
    } else if (stroke.active && (!state.pointer.leftButton || state.menu.open())) {
        endStroke(state);
    }
}

// At most one tool a frame: drag panning with Ctrl and the right button alone, else the
// current tool unless the right button is down. The left button edits only without Ctrl,
// which belongs to the camera.
void runTool(EditorState& state)
{
    EditResult& result = state.lastEdit;
    result.clear();
    const PointerInput& pointer = state.pointer;
    const bool overLandscape = !state.menu.open() && state.pick.hitCount != 0;
    const bool editing = overLandscape && pointer.leftButton && !pointer.ctrl && !pointer.rightButton;
    followStroke(state, editing);
    if (!overLandscape)
        return;

    BrushFrame frame;
    frame.apply = editing;
    frame.flattenTarget = state.stroke.flattenTarget;
    if (pointer.ctrl && pointer.rightButton && !pointer.leftButton) {
        dragPan(state.landscape.geometry, state.pick, state.camera, result);
    } else if (state.tools.painting()) {
        if (!pointer.rightButton)
            applyTextureBrush(state.landscape, state.tools, state.pick, frame, &state.history, result);
    } else if (!pointer.rightButton) {
        applyHeightTool(state.landscape, state.tools, state.pick, frame, &state.history, result);
        state.camera.panAnchor = Vec3{};
    }
    if (result.refused && !state.stroke.refused) {
        state.stroke.refused = true;
        state.stroke.refusedSharing = result.refusedSharing;
    }
    if (result.applied && state.renderCache.liveTextureUpdate &&
        (result.kind == EditKind::Heights || result.kind == EditKind::Cells))
        beforeLiveTextureRefresh(state, result.block);
    state.renderCache.followEdit(state.landscape, state.tools.material, result);
}

}  // namespace

void applyViewTransform(const EditorState& state) { applyViewTransform(state.camera); }

void drawFrame(EditorState& state)
{
    RenderCache& cache = state.renderCache;
    const Landscape& landscape = state.landscape;
    const BlockGeometry& geometry = landscape.geometry;

    cache.terrainDrawnThisFrame = false;
    beginFrame();

    // The time between frames, for animations; a stall (a dialog, a slow rebuild) counts as
    // one long frame at most, so nothing jumps.
    const auto now = std::chrono::steady_clock::now();
    if (state.frameStart != std::chrono::steady_clock::time_point{})
        state.frameSeconds = std::clamp(std::chrono::duration<float>(now - state.frameStart).count(), 0.0f, 0.1f);
    state.frameStart = now;

    state.pointer.cursor = state.readCursor();
    moveCamera(state);
    applyViewTransform(state.camera);

    placeLight();

    const bool onReadouts = pointerOnReadouts(state.readouts, state.pointer);
    if (!state.menu.open() && onReadouts) {
        // The status line and the help panel cover the view there: nothing is picked, so no
        // tool runs and no stroke starts.
        state.pick.hitCount = 0;
    } else if (!state.menu.open()) {
        state.pointer.cursor = state.readCursor();
        const Ray ray = mouseRayFromGl(static_cast<float>(state.pointer.cursor.x),
                                       static_cast<float>(state.pointer.cursor.y), cache.window.viewportWidth,
                                       cache.window.viewportHeight);
        pickLandscape(geometry, ray, state.pick);
    }

    // A height stroke leaves the lists of the blocks it changed stale; the first frame without
    // the left button recompiles them, before anything draws from them.
    if (!state.pointer.leftButton)
        cache.refreshStaleTerrainLists(geometry);

    beginUnlitPass();
    runTool(state);
    cache.chooseDetailLevels();
    if (state.lastEdit.kind == EditKind::Heights && cache.brushOverlay)
        drawBrushFocus(cache, landscape, state.pick);

    beginTerrainPass();

    // Tested after the tools, which may have raised the ground and refitted the boxes. A block
    // whose box lies wholly outside the view would draw no pixel, so its lists are skipped.
    bool inView[kMaxBlocks];
    const int count = geometry.blockCount;
    const bool painting = state.tools.painting();
    if (!cache.terrainDrawnThisFrame || painting) {
        const ViewVolume volume = ViewVolume::fromGl();
        for (int block = 0; block < count; ++block)
            inView[block] = !cache.viewCulling || !volume.boxOutside(geometry.blockBoxCorners[block], kHighlightLift);
    }
    if (!cache.terrainDrawnThisFrame) {
        for (int block = 0; block < count; ++block)
            if (inView[block])
                cache.drawTerrainBlock(geometry, block);
        cache.drawTerrainSkirts(geometry);
    }
    if (painting) {
        beginUnlitPass();
        for (int block = 0; block < count; ++block)
            if (inView[block])
                cache.drawHighlightBlock(geometry, landscape.file, state.tools.material, block);
    }
    drawOverlayPass(geometry, landscape.tables, state.lastEdit, cache.boxOverlay, &cache.detail);

    beginScreenPass();
    drawStrengthBar(state.tools.strength);

    if (state.menu.open())
        drawMenuPanel(menuContext(state), state.readCursor());
    if (state.readouts.layer) {
        static const std::vector<HelpRow> help = helpRows(keyCommands());
        drawReadouts(state.readouts, cache.window, state.pointer, statusInput(state), help);
    }

    state.pointer.lastCursor = state.pointer.cursor;
    state.swapBuffers();
}
