// The in-view menu panel: dimming, the two carousel levels with hover and click, the front
// frame and the chooser, drawn in immediate mode over the finished scene.
#include "render/MenuPanel.h"

#include "render/GlMatrices.h"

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
bool cursorOverPanel(const MenuContext& context, CursorPoint cursor)
{
    context.pick.hitCount = 0;
    context.pointer.cursor = cursor;
    const Ray ray = mouseRayFromGl(static_cast<float>(cursor.x), static_cast<float>(cursor.y),
                                   context.cache.window.viewportWidth, context.cache.window.viewportHeight);
    return hitPanel(ray);
}

void performTopEntry(MenuState& menu, int entry)
{
    switch (entry) {
    case 0: menu.level = MenuLevel::ChooserMenu; break;
    case 1: menu.loadRequested = true; break;
    case 2: menu.saveAsRequested = true; break;
    case 3: menu.quitRequested = true; break;
    default: break;
    }
}

void performChooserMenuEntry(MenuState& menu, int entry)
{
    switch (entry) {
    case 0: menu.level = MenuLevel::BrushChooser; break;
    case 1: menu.level = MenuLevel::MaterialChooser; break;
    default: break;  // the third entry has no action
    }
}

// One carousel level under the carousel transform already on the modelview. Top-level
// clicks consume the button; chooser-menu clicks leave it set.
void drawCarouselLevel(const MenuContext& context, CursorPoint cursor, const unsigned* textures, int entries,
                       bool topLevel)
{
    const float stepAngle = 360.0f / static_cast<float>(entries);
    for (int i = 0; i < entries; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glRotatef(stepAngle, 0.0f, 1.0f, 0.0f);
        if (cursorOverPanel(context, cursor)) {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            if (context.pointer.leftButton) {
                if (topLevel) {
                    performTopEntry(context.menu, i);
                    context.pointer.leftButton = false;
                } else {
                    performChooserMenuEntry(context.menu, i);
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

int brushItemCount(const MenuContext& context)
{
    return std::max(0, std::min(context.brushCount, static_cast<int>(context.cache.brushTextures.size())));
}

int materialItemCount(const MenuContext& context)
{
    return std::clamp(context.materialCount, 0, kMaxMaterials);
}

void drawChooser(const MenuContext& context)
{
    MenuState& state = context.menu;
    glDisable(GL_BLEND);
    glLoadIdentity();
    glRotatef(state.chooserTurnAngle, 0.0f, 1.0f, 0.0f);
    glTranslatef(0.0f, -1.0f, -10.0f);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(state.chooserSpin, 0.0f, 1.0f, 0.0f);

    // An empty table leaves the frame empty: there is no texture to show.
    if (state.brushChooserOpen()) {
        const int count = brushItemCount(context);
        state.chooserIndex = wrapChooserIndex(state.chooserIndex, count);
        if (count > 0) {
            // Drawn in the colour left by the carousel set-up; blending is off.
            glBindTexture(GL_TEXTURE_2D, context.cache.brushTextures[std::size_t(state.chooserIndex)]);
            drawChooserSquare();
        }
    }
    if (state.materialChooserOpen()) {
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        const int count = materialItemCount(context);
        state.chooserIndex = wrapChooserIndex(state.chooserIndex, count);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        if (count > 0) {
            glBindTexture(GL_TEXTURE_2D, context.cache.materialTextures[state.chooserIndex]);
            drawChooserSquare();
        }
    }

    const int indexBefore = state.chooserIndex;
    advanceChooserTurn(state.chooserStep, state.chooserIndex, state.chooserTurnAngle, state.chooserTurning,
                       state.chooserSettling);
    // The main loop may act on Return right after this frame, so an index that the turn has
    // just stepped past either end is brought back at once, not only by the next frame.
    if (state.chooserIndex != indexBefore && state.chooserOpen())
        state.chooserIndex = wrapChooserIndex(state.chooserIndex, chooserItemCount(context));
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

int chooserItemCount(const MenuContext& context)
{
    if (context.menu.brushChooserOpen())
        return brushItemCount(context);
    if (context.menu.materialChooserOpen())
        return materialItemCount(context);
    return 0;
}

bool chooserSelectionValid(const MenuContext& context)
{
    const int count = chooserItemCount(context);
    return count > 0 && context.menu.chooserIndex >= 0 && context.menu.chooserIndex < count;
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

void drawMenuPanel(const MenuContext& context, CursorPoint cursor)
{
    MenuState& state = context.menu;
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

    if (!state.chooserMenuOpen())
        drawCarouselLevel(context, cursor, context.cache.menuTextures, kTopEntries, true);
    // A click on the first top-level entry shows the chooser menu in the same frame.
    if (state.chooserMenuOpen() && !state.chooserOpen())
        drawCarouselLevel(context, cursor, context.cache.chooserMenuTextures, kChooserMenuEntries, false);

    if (!state.chooserOpen())
        drawFrontFrame();
    else
        drawChooser(context);

    advanceMenuSpin(context.pointer.leftButton, cursor.x - context.pointer.lastCursor.x, state.menuSpin,
                    state.menuSpinVelocity);
    context.pointer.lastCursor = cursor;
}
