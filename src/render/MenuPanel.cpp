// The in-view menu panel: dimming, the two carousel levels with hover and click, the front
// frame and the chooser, drawn in immediate mode over the finished scene.
#include "render/MenuPanel.h"

#include "render/GlWindow.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

constexpr float kChooserSpinStep = 0.4f;
static_assert(std::extent_v<decltype(RenderCache::chooserMenuTextures)> == kChooserMenuEntries);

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

// Column-major products and transforms, as glMultMatrix, glTranslatef and glRotatef make them,
// so that the input step finds the panels where the drawing puts them.
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 result;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + row] * b.m[4 * column + k];
            result.m[4 * column + row] = sum;
        }
    return result;
}

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// A turn of `degrees` about the x axis (`aboutX`) or the y axis.
Matrix4 rotation(float degrees, bool aboutX)
{
    const float radians = degrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4 m;
    m.m[15] = 1.0f;
    if (aboutX) {
        m.m[0] = 1.0f;
        m.m[5] = c;
        m.m[6] = s;
        m.m[9] = -s;
        m.m[10] = c;
    } else {
        m.m[0] = c;
        m.m[2] = -s;
        m.m[5] = 1.0f;
        m.m[8] = s;
        m.m[10] = c;
    }
    return m;
}

// The perspective the menu is drawn in: the window's, whatever the view before it used.
Matrix4 menuProjection(const GlWindow& window)
{
    const double aspect = double(window.viewportWidth) / double(window.viewportHeight > 0 ? window.viewportHeight : 1);
    const double cotangent = 1.0 / std::tan(double(GlWindow::kVerticalFov) * 3.14159265358979323846 / 360.0);
    Matrix4 m;
    m.m[0] = float(cotangent / aspect);
    m.m[5] = float(cotangent);
    m.m[10] = -1.0f;
    m.m[11] = -1.0f;
    return m;
}

// The carousel's transform: pushed back, tilted slightly toward the viewer, and spun.
Matrix4 carouselTransform(float spin)
{
    return product(product(translation(0.0f, 0.0f, -10.0f), rotation(5.0f, true)), rotation(spin + 5.0f, false));
}

// Whether the cursor lies over the panel that `modelview` places.
bool cursorOverPanel(const MenuContext& context, const Matrix4& projection, const Matrix4& modelview,
                     CursorPoint cursor)
{
    const Ray ray = mouseRay(static_cast<float>(cursor.x), static_cast<float>(cursor.y),
                             context.cache.window.viewportWidth, context.cache.window.viewportHeight, projection,
                             modelview);
    // The panel lies in its plane z = 0 and the hit test sees only its front; the ray mirrored
    // in that plane meets the front where the ray meets the back, so a panel seen from behind
    // answers too.
    Ray mirrored = ray;
    mirrored.origin.z = -ray.origin.z;
    mirrored.direction.z = -ray.direction.z;
    return hitPanel(ray) || hitPanel(mirrored);
}

// Hover and clicks on one carousel level, before it is drawn. A click on the front entry takes
// it; a click on another entry turns that one to the front and is used up, so that taking it
// needs a second click. Top-level clicks consume the button; chooser-menu clicks that take an
// entry leave it set. Like the landscape pick, the pointer over the menu forgets the last
// landscape hit and records the cursor.
void carouselLevelInput(const MenuContext& context, CursorPoint cursor, const Matrix4& projection, float spin,
                        int entries, bool topLevel, bool* hovered)
{
    const float stepAngle = 360.0f / static_cast<float>(entries);
    const int front = frontEntryAt(context.menu, entries);
    Matrix4 modelview = carouselTransform(spin);
    for (int i = 0; i < entries; ++i) {
        modelview = product(modelview, rotation(stepAngle, false));
        context.pick.hitCount = 0;
        context.pointer.cursor = cursor;
        hovered[i] = cursorOverPanel(context, projection, modelview, cursor);
        if (!hovered[i] || !context.pointer.leftButton)
            continue;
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

// One carousel level under the carousel transform already on the modelview, the panels under
// the cursor (`hovered`) brighter. A panel seen from behind is drawn dim and without its
// picture, whose text would read mirrored.
void drawCarouselLevel(const unsigned* textures, int entries, const bool* hovered)
{
    const float stepAngle = 360.0f / static_cast<float>(entries);
    for (int i = 0; i < entries; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glRotatef(stepAngle, 0.0f, 1.0f, 0.0f);
        const bool away = panelFacesAway();
        if (hovered[i])
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        else
            glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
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
    const MenuState& state = context.menu;
    const MenuFrame& frame = state.frame;
    glDisable(GL_BLEND);
    glLoadIdentity();
    glRotatef(frame.chooserTurnAngle, 0.0f, 1.0f, 0.0f);
    glTranslatef(0.0f, -1.0f, -10.0f);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(frame.chooserSpin, 0.0f, 1.0f, 0.0f);

    // An empty table leaves the frame empty: there is no texture to show. The input step has
    // brought the index within the items.
    if (state.brushChooserOpen()) {
        if (brushItemCount(context) > 0) {
            // Drawn in the colour left by the carousel set-up; blending is off.
            glBindTexture(GL_TEXTURE_2D, context.cache.brushTextures[std::size_t(frame.chooserIndex)]);
            drawChooserSquare();
        }
    }
    if (state.materialChooserOpen()) {
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        if (materialItemCount(context) > 0) {
            glBindTexture(GL_TEXTURE_2D, context.cache.materialTextures[frame.chooserIndex]);
            drawChooserSquare();
        }
    }
}

}  // namespace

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

void handleMenuInput(const MenuContext& context, CursorPoint cursor)
{
    MenuState& state = context.menu;
    MenuFrame& frame = state.frame;
    frame = MenuFrame();
    frame.spin = state.menuSpin;
    const Matrix4 projection = menuProjection(context.cache.window);
    if (!state.chooserMenuOpen()) {
        frame.topShown = true;
        carouselLevelInput(context, cursor, projection, frame.spin, kTopEntries, true, frame.topHovered);
    }
    // A click on the first top-level entry shows the chooser menu in the same frame.
    if (state.chooserMenuOpen() && !state.chooserOpen()) {
        frame.chooserMenuShown = true;
        carouselLevelInput(context, cursor, projection, frame.spin, kChooserMenuEntries, false,
                           frame.chooserMenuHovered);
    }
    if (state.chooserOpen())
        state.chooserIndex = wrapChooserIndex(state.chooserIndex, chooserItemCount(context));
    frame.chooserIndex = state.chooserIndex;
    frame.chooserSpin = state.chooserSpin;
    frame.chooserTurnAngle = state.chooserTurnAngle;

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
}

void drawMenuPanel(const MenuContext& context)
{
    const MenuState& state = context.menu;
    const MenuFrame& frame = state.frame;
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

    // The carousel, tilted slightly toward the viewer, at the spin its input was read at.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -10.0f);
    glRotatef(5.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(frame.spin + 5.0f, 0.0f, 1.0f, 0.0f);

    if (frame.topShown)
        drawCarouselLevel(context.cache.menuTextures, kTopEntries, frame.topHovered);
    if (frame.chooserMenuShown)
        drawCarouselLevel(context.cache.chooserMenuTextures, kChooserMenuEntries, frame.chooserMenuHovered);

    if (!state.chooserOpen())
        drawFrontFrame();
    else
        drawChooser(context);
}

void advanceMenu(const MenuContext& context, CursorPoint cursor)
{
    MenuState& state = context.menu;
    if (state.chooserOpen()) {
        const int indexBefore = state.chooserIndex;
        advanceChooserTurn(state.chooserStep, state.chooserIndex, state.chooserTurnAngle, state.chooserTurning,
                           state.chooserSettling, chooserTurnStepFor(context.frameSeconds));
        // The main loop may act on Return right after this frame, so an index that the turn has
        // just stepped past either end is brought back at once, not only by the next frame.
        if (state.chooserIndex != indexBefore)
            state.chooserIndex = wrapChooserIndex(state.chooserIndex, chooserItemCount(context));
        state.chooserSpin -= kChooserSpinStep;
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

void stepMenu(const MenuContext& context, CursorPoint cursor)
{
    handleMenuInput(context, cursor);
    advanceMenu(context, cursor);
}

void runMenuFrame(const MenuContext& context, CursorPoint cursor)
{
    stepMenu(context, cursor);
    drawMenuPanel(context);
}
