// The in-view menu panel: dimming, the two carousel levels with hover and click, the front
// frame and the chooser, drawn in immediate mode over the finished scene.
#include "render/MenuPanel.h"

#include "render/GlMatrices.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTopEntries = 4;
constexpr int kChooserMenuEntries = 3;
// A chooser turn swings 45 degrees out and 45 back in within a quarter of a second.
constexpr float kTurnSeconds = 0.25f;
// The carousel's base spin, added to menuSpin when it is drawn.
constexpr float kCarouselOffset = 5.0f;
// Time constant of the carousel's ease toward its target: 0.1 % is left after a quarter second.
constexpr float kCarouselEaseSeconds = 0.25f / 7.0f;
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
    // The panel lies in its plane z = 0 and the hit test sees only its front; the ray mirrored
    // in that plane meets the front where the ray meets the back, so a panel seen from behind
    // answers too.
    Ray mirrored = ray;
    mirrored.origin.z = -ray.origin.z;
    mirrored.direction.z = -ray.direction.z;
    return hitPanel(ray) || hitPanel(mirrored);
}

void performTopEntry(MenuState& menu, int entry)
{
    switch (entry) {
    case 0: openChooserMenu(menu); break;
    case 1: menu.loadRequested = true; break;
    case 2: menu.saveAsRequested = true; break;
    case 3: menu.quitRequested = true; break;
    default: break;
    }
}

void performChooserMenuEntry(MenuState& menu, int entry, const ChooserStart& current)
{
    switch (entry) {
    case 0: openChooser(menu, MenuLevel::BrushChooser, current.brush, false); break;
    case 1: openChooser(menu, MenuLevel::MaterialChooser, current.material, false); break;
    default: break;  // the third entry has no action
    }
}

// Whether the panel of the current modelview shows its back to the viewer: its normal (+z
// of the panel's frame) points away from the eye, which looks from the origin.
bool panelFacesAway()
{
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The panel's centre (3, 0, 0) and its normal (0, 0, 1) in eye space.
    const float centre[3] = {3.0f * m[0] + m[12], 3.0f * m[1] + m[13], 3.0f * m[2] + m[14]};
    const float normal[3] = {m[8], m[9], m[10]};
    return centre[0] * normal[0] + centre[1] * normal[1] + centre[2] * normal[2] > 0.0f;
}

// One carousel level under the carousel transform already on the modelview. A click on the
// front entry takes it; a click on another entry turns that one to the front and is used up,
// so that taking it needs a second click. Top-level clicks consume the button; chooser-menu
// clicks that take an entry leave it set. A panel seen from behind is drawn dim and without
// its picture, whose text would read mirrored.
void drawCarouselLevel(const MenuContext& context, CursorPoint cursor, const unsigned* textures, int entries,
                       bool topLevel)
{
    const float stepAngle = 360.0f / static_cast<float>(entries);
    const int front = frontEntryAt(context.menu, entries);
    for (int i = 0; i < entries; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glRotatef(stepAngle, 0.0f, 1.0f, 0.0f);
        const bool away = panelFacesAway();
        if (cursorOverPanel(context, cursor)) {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            if (context.pointer.leftButton) {
                if (i != front) {
                    turnCarouselTo(context.menu, i);
                    context.pointer.leftButton = false;
                } else if (topLevel) {
                    performTopEntry(context.menu, i);
                    context.pointer.leftButton = false;
                } else {
                    performChooserMenuEntry(context.menu, i, context.current);
                }
            }
        } else {
            glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
        }
        if (away) {
            glDisable(GL_TEXTURE_2D);
            glColor4f(0.35f, 0.35f, 0.35f, 0.5f);
            drawCarouselPanel();
            glEnable(GL_TEXTURE_2D);
        } else {
            drawCarouselPanel();
        }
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
                       state.chooserSettling, chooserTurnStepFor(context.frameSeconds));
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

float chooserTurnStepFor(float frameSeconds)
{
    // A turn spends three calls besides its swing (start, index change, finish); the swing's
    // steps share what is left of the quarter second.
    const float calls = kTurnSeconds / std::max(frameSeconds, 1e-4f);
    return std::clamp(2.0f * kTurnEdge / std::max(calls - 3.0f, 2.0f), 0.1f, kTurnEdge);
}

void advanceChooserTurn(int& chooserStep, int& chooserIndex, float& chooserTurnAngle, bool& chooserTurning,
                        bool& chooserSettling, float stepDegrees)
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
            // A large step stops at the edge rather than swinging past it.
            chooserTurnAngle -= direction * stepDegrees;
            if (chooserTurnAngle * direction < edge * direction)
                chooserTurnAngle = edge;
        } else {
            chooserIndex += chooserStep;
            chooserTurning = false;
            chooserSettling = true;
            chooserTurnAngle = -edge;
        }
    } else {
        if (chooserTurnAngle * direction > 0.0f) {
            chooserTurnAngle -= direction * stepDegrees;
            if (chooserTurnAngle * direction < 0.0f)
                chooserTurnAngle = 0.0f;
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

int carouselEntries(const MenuState& menu)
{
    if (!menu.open() || menu.chooserOpen())
        return 0;
    return menu.chooserMenuOpen() ? kChooserMenuEntries : kTopEntries;
}

namespace {

// The spin at which `entry` of a level of `entries` stands exactly in the front frame (its
// drawn angle a multiple of 360 degrees), taken nearest to `near`.
float frontSpinFor(int entry, int entries, float near)
{
    const float stepAngle = 360.0f / static_cast<float>(entries);
    const float spin = -kCarouselOffset - static_cast<float>(entry + 1) * stepAngle;
    return spin + 360.0f * std::round((near - spin) / 360.0f);
}

}  // namespace

int frontEntry(const MenuState& menu)
{
    const int entries = carouselEntries(menu);
    return entries == 0 ? -1 : frontEntryAt(menu, entries);
}

int frontEntryAt(const MenuState& menu, int entries)
{
    const float spin = menu.menuSpinSettling ? menu.menuSpinTarget : menu.menuSpin;
    const float stepAngle = 360.0f / static_cast<float>(entries);
    // Entry i is drawn at spin + offset + (i + 1) steps; the front is the angle nearest 0.
    const float steps = std::round(-(spin + kCarouselOffset) / stepAngle) - 1.0f;
    const int entry = static_cast<int>(std::fmod(steps, static_cast<float>(entries)));
    return entry < 0 ? entry + entries : entry;
}

void turnCarouselTo(MenuState& menu, int entry)
{
    const int entries = carouselEntries(menu);
    if (entries == 0 || entry < 0 || entry >= entries)
        return;
    const float from = menu.menuSpinSettling ? menu.menuSpinTarget : menu.menuSpin;
    menu.menuSpinTarget = frontSpinFor(entry, entries, from);
    menu.menuSpinSettling = true;
    menu.menuSpinVelocity = 0.0f;
}

void turnCarousel(MenuState& menu, int steps)
{
    const int entries = carouselEntries(menu);
    if (entries == 0 || steps == 0)
        return;
    const int front = frontEntry(menu);
    const float from = menu.menuSpinSettling ? menu.menuSpinTarget : menu.menuSpin;
    const float stepAngle = 360.0f / static_cast<float>(entries);
    // The entry after the front one stands one step further round; bringing it to the front
    // turns the carousel back by one step. Each whole turn takes the shortest way.
    const int entry = ((front + steps) % entries + entries) % entries;
    menu.menuSpinTarget = frontSpinFor(entry, entries, from - static_cast<float>(steps) * stepAngle);
    menu.menuSpinSettling = true;
    menu.menuSpinVelocity = 0.0f;
}

void takeFrontEntry(MenuState& menu, const ChooserStart& current)
{
    const int front = frontEntry(menu);
    if (front < 0)
        return;
    if (menu.chooserMenuOpen())
        performChooserMenuEntry(menu, front, current);
    else
        performTopEntry(menu, front);
}

namespace {

// Opens `level`, a carousel level of `entries` panels, at rest with `front` in the front frame.
void openCarouselLevel(MenuState& menu, MenuLevel level, int entries, int front)
{
    menu.level = level;
    menu.chooserByKey = false;
    menu.menuSpin = frontSpinFor(front, entries, menu.menuSpin);
    menu.menuSpinTarget = menu.menuSpin;
    menu.menuSpinSettling = false;
    menu.menuSpinVelocity = 0.0f;
}

}  // namespace

void openTopMenu(MenuState& menu) { openCarouselLevel(menu, MenuLevel::Top, kTopEntries, 0); }

void openChooserMenu(MenuState& menu, int front)
{
    openCarouselLevel(menu, MenuLevel::ChooserMenu, kChooserMenuEntries, front);
}

void openChooser(MenuState& menu, MenuLevel chooser, int item, bool byKey)
{
    menu.level = chooser;
    menu.chooserByKey = byKey;
    menu.chooserIndex = item;
    menu.chooserStep = 0;
    menu.chooserTurnAngle = 0.0f;
    menu.chooserTurning = false;
    menu.chooserSettling = false;
}

void stepMenuBackFrom(MenuState& menu)
{
    switch (menu.level) {
    case MenuLevel::Closed: openTopMenu(menu); break;
    case MenuLevel::Top: menu.level = MenuLevel::Closed; break;
    case MenuLevel::ChooserMenu: openTopMenu(menu); break;
    case MenuLevel::BrushChooser:
    case MenuLevel::MaterialChooser:
        if (menu.chooserByKey)
            menu.level = MenuLevel::Closed;
        else
            openChooserMenu(menu, menu.brushChooserOpen() ? 0 : 1);
        menu.chooserByKey = false;
        break;
    }
}

void advanceCarouselTurn(MenuState& menu, float frameSeconds)
{
    if (!menu.menuSpinSettling)
        return;
    const float remaining = menu.menuSpinTarget - menu.menuSpin;
    const float eased = remaining * std::exp(-std::max(frameSeconds, 0.0f) / kCarouselEaseSeconds);
    if (std::abs(eased) < 0.5f) {
        menu.menuSpin = menu.menuSpinTarget;
        menu.menuSpinSettling = false;
    } else {
        menu.menuSpin = menu.menuSpinTarget - eased;
    }
}

void drawMenuPanel(const MenuContext& context, CursorPoint cursor)
{
    MenuState& state = context.menu;
    glMatrixMode(GL_MODELVIEW);

    // Dim the finished scene, all of it alike: the depth the scene left (the overview's is
    // nearer than this quad) must not hold any of it back.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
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

    // The wheel turns the open level by one entry a notch, or the chooser by one item; a
    // notch toward the user goes to the next one.
    const int notches = context.pointer.wheelNotches;
    context.pointer.wheelNotches = 0;
    if (notches != 0) {
        if (state.chooserOpen())
            state.chooserStep = notches < 0 ? 1 : -1;
        else
            turnCarousel(state, -notches);
    }

    // A drag takes over from a turn by entries; a turn holds the carousel still otherwise.
    if (context.pointer.leftButton)
        state.menuSpinSettling = false;
    if (state.menuSpinSettling)
        advanceCarouselTurn(state, context.frameSeconds);
    else
        advanceMenuSpin(context.pointer.leftButton, cursor.x - context.pointer.lastCursor.x, state.menuSpin,
                        state.menuSpinVelocity);
    context.pointer.lastCursor = cursor;
}
