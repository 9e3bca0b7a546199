#include "app/FrameDriver.h"

#include "app/EditorState.h"
#include "render/BrushFocus.h"
#include "render/GlMatrices.h"
#include "render/MenuPanel.h"
#include "render/Overlay.h"
#include "render/ViewTransform.h"
#include "render/ViewVolume.h"
#include "tools/DragPan.h"
#include "tools/HeightBrush.h"
#include "tools/TexturePaint.h"

#include <GL/gl.h>

#include <string>

namespace {

// The highlight lists lie this far above the ground; one visibility test serves both families.
constexpr float kHighlightLift = 2.0f;

// Ctrl gestures: the middle button turns the view, the left and right buttons together zoom.
void moveCamera(EditorState& state)
{
    PointerInput& pointer = state.pointer;
    if (!pointer.ctrl || state.menu.open())
        return;
    const int dx = pointer.cursor.x - pointer.lastCursor.x;
    const int dy = pointer.cursor.y - pointer.lastCursor.y;
    if (pointer.middleButton)
        orbitCamera(state.camera, dx, dy);
    if (pointer.rightButton && pointer.leftButton) {
        zoomCamera(state.camera, dy);
        GlWindow& window = state.renderCache.window;
        if (state.camera.distance < 100.0f)
            window.pointSize = 5.0f;
        else if (state.camera.distance > 100.0f)
            window.pointSize = state.camera.distance * 0.05f;
        glPointSize(window.pointSize);
    }
}

// The stroke follows the left button: it begins with the first editing frame (where flatten
// takes its height) and ends with the first frame without the button, which leaves the
// refusal message, if any, for the main loop.
void followStroke(EditorState& state, bool editing)
{
    StrokeState& stroke = state.stroke;
    if (editing && !stroke.active) {
        stroke = StrokeState{};
        stroke.active = true;
        stroke.flattenTarget = brushCentre(state.landscape.geometry, state.pick).y;
    } else if (!state.pointer.leftButton && stroke.active) {
        if (stroke.refused) {
            const std::string& path = state.fileName;
            const std::string name = path.empty() ? std::string("The landscape") : path.substr(path.find_last_of('/') + 1);
            state.pendingNotice = name + " holds 255 block records, the most a map can name; this square shares its "
                                  "ground with " + std::to_string(stroke.refusedSharing) +
                                  (stroke.refusedSharing == 1 ? " other" : " others") + " and cannot be changed on its own";
        }
        stroke = StrokeState{};
    }
}

// At most one tool a frame: drag panning with Ctrl and the right button alone, else the
// current tool unless the right button is down. The left button edits only without Ctrl,
// which belongs to the camera.
void runTool(EditorState& state)
{
    EditResult& result = state.lastEdit;
    result = EditResult{};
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
            applyTextureBrush(state.landscape, state.tools, state.pick, frame, state.recorder, result);
    } else if (!pointer.rightButton) {
        applyHeightBrush(state.landscape, state.tools, state.pick, frame, state.recorder, result);
        state.camera.panAnchor = Vec3{};
    }
    if (result.refused && !state.stroke.refused) {
        state.stroke.refused = true;
        state.stroke.refusedSharing = result.refusedSharing;
    }
    state.renderCache.followEdit(state.landscape, state.tools.material, result);
}

}  // namespace

void applyViewTransform(const EditorState& state) { applyViewTransform(state.camera); }

void drawFrame(EditorState& state)
{
    RenderCache& cache = state.renderCache;
    const Landscape& landscape = state.landscape;
    const BlockGeometry& geometry = landscape.geometry;

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    cache.terrainDrawnThisFrame = false;
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    state.pointer.cursor = state.readCursor();
    moveCamera(state);
    applyViewTransform(state.camera);

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Given after the view transform: a directional light fixed to the landscape.
    const GLfloat lightPosition[] = {-100.0f, 100.0f, -100.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);

    if (!state.menu.open()) {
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

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    runTool(state);
    if (state.lastEdit.kind == EditKind::Heights && cache.brushOverlay)
        drawBrushFocus(cache, landscape, state.pick);

    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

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
    }
    if (painting) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        for (int block = 0; block < count; ++block)
            if (inView[block])
                cache.drawHighlightBlock(geometry, landscape.file, state.tools.material, block);
    }
    drawOverlayPass(geometry, landscape.tables, state.lastEdit, cache.boxOverlay);

    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLoadIdentity();
    drawStrengthBar(state.tools.strength);

    if (state.menu.open())
        drawMenuPanel(menuContext(state), state.readCursor());

    state.pointer.lastCursor = state.pointer.cursor;
    state.swapBuffers();
}
