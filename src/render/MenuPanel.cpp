// The in-view menu panel: dimming, the two carousel levels with hover and click, the front
// frame and the chooser, drawn in immediate mode over the finished scene.
#include "render/MenuPanel.h"

#include "tools/Picking.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr int kTopEntries = 4;
constexpr int kChooserMenuEntries = 3;
constexpr float kTurnStep = 5.0f;
constexpr float kTurnEdge = 45.0f;
constexpr float kChooserSpinStep = 0.4f;
constexpr float kSpinDecay = 0.1f;

// A 2 x 2 panel 2 to 4 units out along the current x axis, facing +z.
void drawCarouselPanel()
{
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(4.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(4.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(2.0f, -1.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(2.0f, 1.0f, 0.0f);
    glEnd();
}

// The chooser item: a 4 x 4 square lying in the plane y = 0.
void drawChooserSquare()
{
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(2.0f, 0.0f, 2.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(2.0f, 0.0f, -2.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-2.0f, 0.0f, 2.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-2.0f, 0.0f, -2.0f);
    glEnd();
}

// Whether the cursor lies over the panel of the current modelview. Like the landscape pick,
// it forgets the last landscape hit and records the cursor.
bool cursorOverPanel(EditorState& state, CursorPoint cursor)
{
    state.pick.hitCount = 0;
    state.cursorPos = cursor;
    const Ray ray = mouseRayFromGl(static_cast<float>(cursor.x), static_cast<float>(cursor.y),
                                   state.viewportWidth, state.viewportHeight);
    return hitPanel(ray);
}

void performTopEntry(EditorState& state, int entry)
{
    switch (entry) {
    case 0: state.chooserMenuOpen = true; break;
    case 1: state.loadRequested = true; break;
    case 2: state.saveAsRequested = true; break;
    case 3: state.quitRequested = true; break;
    default: break;
    }
}

void performChooserMenuEntry(EditorState& state, int entry)
{
    switch (entry) {
    case 0:
        state.brushChooserOpen = true;
        state.chooserOpen = true;
        break;
    case 1:
        state.textureChooserOpen = true;
        state.chooserOpen = true;
        break;
    default: break;  // the third entry has no action
    }
}

// One carousel level under the carousel transform already on the modelview. Top-level
// clicks consume the button; chooser-menu clicks leave it set.
void drawCarouselLevel(EditorState& state, CursorPoint cursor, const unsigned* textures, int entries,
                       bool topLevel)
{
    const float stepAngle = 360.0f / static_cast<float>(entries);
    for (int i = 0; i < entries; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glRotatef(stepAngle, 0.0f, 1.0f, 0.0f);
        if (cursorOverPanel(state, cursor)) {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            if (state.leftButtonDown) {
                if (topLevel) {
                    performTopEntry(state, i);
                    state.leftButtonDown = false;
                } else {
                    performChooserMenuEntry(state, i);
                }
            }
        } else {
            glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
        }
        drawCarouselPanel();
    }
}

void drawFrontFrame()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -10.0f);
    glColor4f(0.0f, 0.6f, 0.3f, 0.7f);
    glBegin(GL_LINES);
    glVertex3f(1.0f, 2.0f, 0.0f);
    glVertex3f(5.0f, 2.0f, 0.0f);
    glVertex3f(1.0f, -2.0f, 0.0f);
    glVertex3f(5.0f, -2.0f, 0.0f);
    glVertex3f(1.0f, 2.0f, 0.0f);
    glVertex3f(1.0f, -2.0f, 0.0f);
    glVertex3f(5.0f, 2.0f, 0.0f);
    glVertex3f(5.0f, -2.0f, 0.0f);
    glEnd();
}

int brushItemCount(const EditorState& state)
{
    return std::max(0, std::min(state.brushCount, static_cast<int>(state.brushTextures.size())));
}

int materialItemCount(const EditorState& state)
{
    if (state.header == nullptr)
        return 0;
    return std::clamp(static_cast<int>(state.header->materialCount), 0, kMaxMaterials);
}

void drawChooser(EditorState& state)
{
    glDisable(GL_BLEND);
    glLoadIdentity();
    glRotatef(state.chooserTurnAngle, 0.0f, 1.0f, 0.0f);
    glTranslatef(0.0f, -1.0f, -10.0f);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(state.chooserSpin, 0.0f, 1.0f, 0.0f);

    // An empty table leaves the frame empty: there is no texture to show.
    if (state.brushChooserOpen) {
        const int count = brushItemCount(state);
        state.chooserIndex = wrapChooserIndex(state.chooserIndex, count);
        if (count > 0) {
            // Drawn in the colour left by the carousel set-up; blending is off.
            glBindTexture(GL_TEXTURE_2D, state.brushTextures[state.chooserIndex]);
            drawChooserSquare();
        }
    }
    if (state.textureChooserOpen) {
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        const int count = materialItemCount(state);
        state.chooserIndex = wrapChooserIndex(state.chooserIndex, count);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        if (count > 0) {
            glBindTexture(GL_TEXTURE_2D, state.materialTextures[state.chooserIndex]);
            drawChooserSquare();
        }
    }

    const int indexBefore = state.chooserIndex;
    advanceChooserTurn(state.chooserStep, state.chooserIndex, state.chooserTurnAngle, state.chooserTurning,
                       state.chooserSettling);
    // The main loop may act on Return right after this frame, so an index that the turn has
    // just stepped past either end is brought back at once, not only by the next frame.
    if (state.chooserIndex != indexBefore && (state.brushChooserOpen || state.textureChooserOpen))
        state.chooserIndex = wrapChooserIndex(state.chooserIndex, chooserItemCount(state));
    state.chooserSpin -= kChooserSpinStep;
}

}  // namespace

int wrapChooserIndex(int index, int count)
{
    if (count <= 0)
        return 0;
    if (index > count - 1)
        index = 0;
    if (index < 0)
        index = count - 1;
    return index;
}

int chooserItemCount(const EditorState& state)
{
    if (!state.chooserOpen)
        return 0;
    if (state.brushChooserOpen)
        return brushItemCount(state);
    if (state.textureChooserOpen)
        return materialItemCount(state);
    return 0;
}

bool chooserSelectionValid(const EditorState& state)
{
    const int count = chooserItemCount(state);
    return count > 0 && state.chooserIndex >= 0 && state.chooserIndex < count;
}

void advanceChooserTurn(int& chooserStep, int& chooserIndex, float& chooserTurnAngle, bool& chooserTurning,
                        bool& chooserSettling)
{
    if (chooserStep != 1 && chooserStep != -1)
        return;
    // Next item swings out to the left (negative angle) and comes in from the right;
    // the previous item mirrors it.
    const float direction = static_cast<float>(chooserStep);
    const float edge = -direction * kTurnEdge;
    if (!chooserTurning && !chooserSettling) {
        chooserTurning = true;
    } else if (chooserTurning) {
        if (chooserTurnAngle * direction > edge * direction) {
            chooserTurnAngle -= direction * kTurnStep;
        } else {
            chooserIndex += chooserStep;
            chooserTurning = false;
            chooserSettling = true;
            chooserTurnAngle = -edge;
        }
    } else {
        if (chooserTurnAngle * direction > 0.0f) {
            chooserTurnAngle -= direction * kTurnStep;
        } else {
            chooserSettling = false;
            chooserStep = 0;
        }
    }
}

void advanceMenuSpin(bool buttonHeld, int dx, float& menuSpin, float& menuSpinVelocity)
{
    if (buttonHeld) {
        menuSpin += static_cast<float>(dx);
        menuSpinVelocity = static_cast<float>(dx);
        return;
    }
    menuSpin += menuSpinVelocity;
    if (menuSpinVelocity > 0.0f)
        menuSpinVelocity = std::max(0.0f, menuSpinVelocity - kSpinDecay);
    else if (menuSpinVelocity < 0.0f)
        menuSpinVelocity = std::min(0.0f, menuSpinVelocity + kSpinDecay);
}

void drawMenuPanel(EditorState& state, CursorPoint cursor)
{
    glMatrixMode(GL_MODELVIEW);

    // Dim the finished scene.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -20.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, 20.0f, 0.0f);
    glVertex3f(-20.0f, -20.0f, 0.0f);
    glVertex3f(-20.0f, 20.0f, 0.0f);
    glEnd();

    // The carousel, tilted slightly toward the viewer.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -10.0f);
    glRotatef(5.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(state.menuSpin + 5.0f, 0.0f, 1.0f, 0.0f);

    if (!state.chooserMenuOpen)
        drawCarouselLevel(state, cursor, state.menuTextures, kTopEntries, true);
    // A click on the first top-level entry shows the chooser menu in the same frame.
    if (state.chooserMenuOpen && !state.chooserOpen)
        drawCarouselLevel(state, cursor, state.chooserMenuTextures, kChooserMenuEntries, false);

    if (!state.chooserOpen)
        drawFrontFrame();
    else
        drawChooser(state);

    advanceMenuSpin(state.leftButtonDown, cursor.x - state.lastCursorPos.x, state.menuSpin,
                    state.menuSpinVelocity);
    state.lastCursorPos = cursor;
}
