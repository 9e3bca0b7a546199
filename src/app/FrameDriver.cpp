// One frame: camera from the mouse, the fixed view transform, the pick, at most one tool,
// the terrain lists and overlays, the strength bar and the menu, then the buffer swap.
#include "app/EditorState.h"

#include "render/MenuPanel.h"
#include "render/TerrainLists.h"
#include "render/ViewVolume.h"
#include "tools/DragPan.h"
#include "tools/HeightBrush.h"
#include "tools/Picking.h"
#include "tools/TexturePaint.h"

#include <GL/gl.h>

namespace {

constexpr float kMaxPitch = 45.0f;
constexpr float kMinPitch = -38.0f;
constexpr float kNearestDistance = 300.0f;
// The highlight lists lie this far above the ground; one visibility test serves both families.
constexpr float kHighlightLift = 2.0f;

}  // namespace

void EditorState::drawFrame()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    terrainDrawnThisFrame = false;
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    cursorPos = readCursor();
    if (ctrlDown && !menuOpen) {
        const int dx = cursorPos.x - lastCursorPos.x;
        const int dy = cursorPos.y - lastCursorPos.y;
        if (middleButtonDown) {
            cameraPitch += static_cast<float>(dy);
            cameraYaw += static_cast<float>(dx);
            if (cameraPitch > kMaxPitch)
                cameraPitch = kMaxPitch;
            if (cameraPitch < kMinPitch)
                cameraPitch = kMinPitch;
        }
        if (rightButtonDown && leftButtonDown) {
            // Moving the mouse up brings the landscape nearer.
            cameraDistance += 3.0f * static_cast<float>(-dy);
            if (cameraDistance > kNearestDistance)
                cameraDistance = kNearestDistance;
            if (cameraDistance < 100.0f)
                pointSize = 5.0f;
            else if (cameraDistance > 100.0f)
                pointSize = cameraDistance * 0.05f;
            glPointSize(pointSize);
        }
    }

    applyViewTransform();

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Given after the view transform: a directional light fixed to the landscape.
    const GLfloat lightPosition[] = {-100.0f, 100.0f, -100.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);

    if (!menuOpen) {
        cursorPos = readCursor();
        const Ray ray = mouseRayFromGl(static_cast<float>(cursorPos.x), static_cast<float>(cursorPos.y),
                                       viewportWidth, viewportHeight);
        pickLandscape(geometry, ray, pick);
    }

    // A height stroke leaves the lists of the blocks it changed stale; the first frame without
    // the left button recompiles them, before anything draws from them.
    if (!leftButtonDown)
        refreshStaleTerrainLists();

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);

    if (!menuOpen && pick.hitCount != 0) {
        const int block = pick.hitBlocks[0];
        if (ctrlDown && rightButtonDown && !leftButtonDown) {
            dragPan(*this, 0, block);
        } else if (paintMode) {
            if (!rightButtonDown)
                applyTextureBrush(*this, 0, block);
        } else if (!rightButtonDown) {
            applyHeightBrush(*this, 0, block);
            panAnchor = Vec3{};
        }
    }

    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Tested after the tools, which may have raised the ground and refitted the boxes. A block
    // whose box lies wholly outside the view would draw no pixel, so its lists are skipped.
    bool inView[kMaxBlocks];
    const int count = geometry.blockCount;
    if (!terrainDrawnThisFrame || paintMode) {
        const ViewVolume volume = ViewVolume::fromGl();
        for (int block = 0; block < count; ++block)
            inView[block] = !viewCulling || !volume.boxOutside(geometry.blockBoxCorners[block], kHighlightLift);
    }
    if (!terrainDrawnThisFrame) {
        for (int block = 0; block < count; ++block)
            if (inView[block])
                drawTerrainBlock(block);
    }
    if (paintMode) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        for (int block = 0; block < count; ++block)
            if (inView[block])
                drawHighlightBlock(block);
    }
    if (boxOverlay)
        drawBoxOverlay();

    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLoadIdentity();
    drawStrengthBar();

    if (menuOpen)
        drawMenu();

    lastCursorPos = cursorPos;
    swapBuffers();
}

void applyCameraTransform(float distance, float pitch, float yaw, float panX, float panZ)
{
    glTranslatef(0.0f, 0.0f, distance);
    glRotatef(45.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 0.0f, -100.0f);
    glRotatef(pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(yaw, 0.0f, 1.0f, 0.0f);
    glTranslatef(panX, 0.0f, panZ);
}

void EditorState::applyViewTransform() const
{
    applyCameraTransform(cameraDistance, cameraPitch, cameraYaw, cameraPanX, cameraPanZ);
}

void EditorState::drawBoxOverlay()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Front faces as lines; back faces stay culled. Line mode lasts until the next frame.
    glPolygonMode(GL_FRONT, GL_LINE);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (int block = 0; block < geometry.blockCount; ++block) {
        const Vec3* corners = geometry.blockBoxCorners[block];
        // The four sides and the top; the bottom face (the last two triangles) is left out.
        for (int k = 0; k < 10; ++k) {
            const BlockTriangle& triangle = geometry.blockBoxTriangles[block][k];
            for (const int corner : {triangle.first, triangle.second, triangle.third})
                glVertex3f(corners[corner].x, corners[corner].y, corners[corner].z);
        }
    }
    glEnd();
}

void EditorState::drawStrengthBar()
{
    // At the right of the view, in eye space: as long as the strength, red at its foot
    // and green at its tip, upward for raising and downward for lowering.
    glLineWidth(5.0f);
    glTranslatef(0.0f, 0.0f, -50.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(27.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(27.0f, brushStrength, 0.0f);
    glEnd();
    glLineWidth(1.0f);
}

void EditorState::drawMenu() { drawMenuPanel(*this, readCursor()); }
