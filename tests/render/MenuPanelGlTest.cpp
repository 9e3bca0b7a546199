// The menu panel drawn into a real GL context: hover and click at the pixels where the
// panels land, the chooser's item read back from the frame, and the primitives each menu
// level issues (captured in feedback mode).
#include "app/EditorState.h"
#include "render/MenuPanel.h"

#include "support/GlTest.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// Each brush footprint is a solid colour, so the chooser test can tell which item is shown from
// one pixel read at its centre; there are three, matching the brush count that reset sets.
constexpr Rgb kBrushColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
// Four solid material colours, matching the header's material count of 4.
constexpr Rgb kMaterialColours[] = {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 128, 0}};

// A position from gluProject, in window coordinates with the origin at the bottom left; cursorAt
// turns it into a cursor.
struct Pixel {
    double x = 0;  // window coordinates, y up
    double y = 0;
};

class MenuPanelGl : public GlTest {
protected:
    // project and capturePrimitives read GL_PROJECTION_MATRIX back, so the 45 degree, 640 by 480
    // aspect projection set here is the one every expected cursor and pixel position is worked out
    // against.
    void SetUp() override
    {
        GlTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 640.0 / 480.0, 1.0, 10000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        reset();
    }

    void TearDown() override { releaseTextures(); }

    // A fresh editor state with its menu, brush and material textures.
    void reset()
    {
        // Deletes the textures of the state being replaced, so tests that call reset in a loop
        // start each case with only the textures made below.
        releaseTextures();
        state = std::make_unique<EditorState>();
        state->renderCache.window.viewportWidth = kWidth;
        state->renderCache.window.viewportHeight = kHeight;
        // All menu and chooser-menu pictures are plain white, so a panel's colour shows only the
        // blending: 70 % white over the dimmed grey is 0.7 * 255 + 0.3 * 26, about 186.
        for (unsigned& name : state->renderCache.menuTextures)
            name = makeTexture({255, 255, 255}, 128);
        for (unsigned& name : state->renderCache.chooserMenuTextures)
            name = makeTexture({255, 255, 255}, 128);
        for (const Rgb& colour : kBrushColours)
            state->renderCache.brushTextures.push_back(makeTexture(colour, 64));
        state->brushes.brushCount = 3;
        for (int m = 0; m < 4; ++m)
            state->renderCache.materialTextures[m] = makeTexture(kMaterialColours[m], 64);
        // header belongs to the fixture; pointing the file at it makes the landscape count as
        // loaded with four materials, and a null pointer counts as nothing loaded.
        header.materialCount = 4;
        state->landscape.file.header = &header;
    }

    void releaseTextures()
    {
        // state is still null on the first reset from SetUp; otherwise the old state's pointer to
        // the fixture's header is cleared before that state goes.
        if (state)
            state->landscape.file.header = nullptr;
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        textures.clear();
    }

    unsigned makeTexture(Rgb colour, int size)
    {
        // Four bytes per texel, RGBA: a 64 texel texture takes 64 * 64 * 4 = 16384 bytes.
        std::vector<unsigned char> texels(static_cast<std::size_t>(size * size) * 4);
        for (std::size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = static_cast<unsigned char>(colour[0]);
            texels[i + 1] = static_cast<unsigned char>(colour[1]);
            texels[i + 2] = static_cast<unsigned char>(colour[2]);
            texels[i + 3] = 255;
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Linear filtering cannot change the colour of a single-colour texture, so every read-back
        // pixel still equals the texel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Every name is recorded so releaseTextures can delete it.
        textures.push_back(name);
        return name;
    }

    // The frame up to the menu: a mid-grey scene, depth test, culling and blending on.
    void drawMenuFrame(CursorPoint cursor)
    {
        // Mid-grey reads back as 128; seen through 80 % black it becomes 128 * 0.2, about 26, the
        // value the corner checks expect.
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The state a scene would leave on; FrontFrameOnlyWithoutAChooser reads afterwards which
        // of these the menu frame leaves enabled.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        runMenuFrame(menuContext(*state), cursor);
        // Waits for drawing to end so glReadPixels and the feedback count see the whole frame.
        glFinish();
    }

    // Where `point` lands on the screen under the modelview built by `transform`.
    template <typename Transform>
    static Pixel project(Transform transform, double px, double py, double pz)
    {
        glMatrixMode(GL_MODELVIEW);
        // The transform is built on a pushed identity and the matrix is read before the pop, so
        // the caller's modelview stays as it was.
        glPushMatrix();
        glLoadIdentity();
        transform();
        GLdouble modelview[16];
        GLdouble projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glPopMatrix();
        Pixel pixel;
        double z = 0;
        // Only the window x and y are kept; the depth result is discarded.
        gluProject(px, py, pz, modelview, projection, viewport, &pixel.x, &pixel.y, &z);
        return pixel;
    }

    // A point of carousel entry `entry` of a level with `entries` panels, at carousel spin `spin`.
    static Pixel carouselPoint(float spin, int entry, int entries, double px = 3.0)
    {
        // The entry's turn about y adds to spin + 5: with 4 entries, entry e at spin -90 (e + 1)
        // stands at 5 degrees total, and at spin 0 entry 3 stands at 365, that is 5 again, which
        // is why it is in front at rest.
        return project(
            [&] {
                glTranslatef(0.0f, 0.0f, -10.0f);
                glRotatef(5.0f, 1.0f, 0.0f, 0.0f);
                glRotatef(spin + 5.0f, 0.0f, 1.0f, 0.0f);
                glRotatef(360.0f / static_cast<float>(entries) * static_cast<float>(entry + 1), 0.0f, 1.0f, 0.0f);
            },
            px, 0.0, 0.0);
    }

    // The centre of the chooser item at rest.
    static Pixel chooserCentre()
    {
        return project(
            [] {
                glTranslatef(0.0f, -1.0f, -10.0f);
                glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
            },
            0.0, 0.0, 0.0);
    }

    // The cursor (client pixels, y down) over a window point.
    static CursorPoint cursorAt(Pixel pixel)
    {
        // Client y runs down from the top, window y up from the bottom, so y becomes kHeight minus
        // it; both are rounded to the nearest pixel.
        return {static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(kHeight - pixel.y))};
    }

    static Rgb readPixel(Pixel pixel)
    {
        unsigned char rgba[4] = {};
        // Rounded the same way as cursorAt, so a read and a hover land on the same pixel.
        glReadPixels(static_cast<GLint>(std::lround(pixel.x)), static_cast<GLint>(std::lround(pixel.y)), 1, 1,
                     GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // Polygons and lines one menu frame sends down the pipeline. The dimming strip lies at
    // its own depth and may reach the rasteriser clipped into several pieces; it is counted
    // apart from the panels and the chooser item, which lie inside the view.
    struct Primitives {
        int dimming = 0;
        int polygons = 0;
        int lines = 0;
    };
    Primitives capturePrimitives(CursorPoint cursor)
    {
        // Depth in window coordinates of a point 20 units in front of the eye under the current
        // projection; a polygon all of whose vertices sit at this depth counts as dimming.
        double dimDepth = 0;
        {
            GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            GLdouble projection[16];
            GLint viewport[4];
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            glGetIntegerv(GL_VIEWPORT, viewport);
            double x = 0;
            double y = 0;
            gluProject(0, 0, -20, identity, projection, viewport, &x, &y, &dimDepth);
        }
        // 65536 floats; if a frame issued more, glRenderMode returns a negative count and the
        // check below fails.
        std::vector<GLfloat> buffer(1 << 16);
        // GL_3D gives three floats per vertex, x, y and depth, so vertex v's depth is at i + 2 + 3
        // v + 2.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        drawMenuFrame(cursor);
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "feedback buffer overflow";
        const auto at = [&](GLint i) { return buffer[static_cast<std::size_t>(i)]; };
        Primitives found;
        // Walks the feedback records: a polygon is its token, a vertex count and three floats per
        // vertex; a line is its token and two vertices; a point is its token and one vertex.
        for (GLint i = 0; i < used;) {
            const auto token = static_cast<GLint>(at(i));
            if (token == GL_POLYGON_TOKEN) {
                const auto vertices = static_cast<GLint>(at(i + 1));
                bool atDimDepth = true;
                for (GLint v = 0; v < vertices; ++v)
                    atDimDepth = atDimDepth && std::abs(at(i + 2 + 3 * v + 2) - dimDepth) < 1e-5;
                // Increments whichever counter the depth test chose.
                ++(atDimDepth ? found.dimming : found.polygons);
                i += 2 + 3 * vertices;
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                ++found.lines;
                i += 1 + 2 * 3;
            } else if (token == GL_POINT_TOKEN) {
                i += 1 + 3;
            } else {
                i += 2;  // pass-through token and its value
            }
        }
        return found;
    }

    std::unique_ptr<EditorState> state;
    LandscapeHeader header{};
    std::vector<GLuint> textures;
};

// Two pixels in from the top left of the client area, where the checks treat the cursor as over no
// panel.
constexpr CursorPoint kCornerCursor{2, 2};  // over no panel

TEST_F(MenuPanelGl, DimsTheViewAndLightsUpTheHoveredPanel)
{
    const Pixel quit = carouselPoint(0.0f, 3, 4);
    drawMenuFrame(kCornerCursor);
    // Window (5, 5) is near the bottom left, a point the checks expect to show only the dimmed
    // scene.
    const Rgb corner = readPixel({5.0, 5.0});
    const Rgb idle = readPixel(quit);
    drawMenuFrame(cursorAt(quit));
    const Rgb hovered = readPixel(quit);

    // The grey scene (128) seen through 80 % black.
    for (const int channel : corner)
        EXPECT_NEAR(channel, 26, 3);
    // The white panel at 70 % over the dimmed view, then fully opaque under the cursor.
    for (const int channel : idle)
        EXPECT_NEAR(channel, 186, 4);
    for (const int channel : hovered)
        EXPECT_EQ(channel, 255);
}

TEST_F(MenuPanelGl, TopLevelClickSetsItsRequestAndConsumesTheButton)
{
    for (int entry = 0; entry < 4; ++entry) {
        SCOPED_TRACE(entry);
        // A fresh state per entry, so a request or open chooser menu from the previous entry
        // cannot pass its check.
        reset();
        // Turn the carousel so that the entry faces the viewer.
        state->menu.menuSpin = -90.0f * static_cast<float>(entry + 1);
        const CursorPoint cursor = cursorAt(carouselPoint(state->menu.menuSpin, entry, 4));
        // The last cursor equals the current one, so the frame sees no drag and the spin stays
        // put, as checked for entries 1 to 3.
        state->pointer.lastCursor = cursor;
        state->pointer.leftButton = true;
        drawMenuFrame(cursor);

        EXPECT_FALSE(state->pointer.leftButton);
        EXPECT_EQ(state->menu.chooserMenuOpen(), entry == 0);
        EXPECT_EQ(state->menu.loadRequested, entry == 1);
        EXPECT_EQ(state->menu.saveAsRequested, entry == 2);
        EXPECT_EQ(state->menu.quitRequested, entry == 3);
        EXPECT_FALSE(state->menu.chooserOpen());
        if (entry == 0) {
            EXPECT_EQ(frontEntry(state->menu), 0) << "the chooser menu opens with the brushes in front";
        } else {
            EXPECT_EQ(state->menu.menuSpin, -90.0f * static_cast<float>(entry + 1));
        }
    }
}

TEST_F(MenuPanelGl, AClickOnASidePanelTurnsItToTheFrontAndASecondTakesIt)
{
    // At rest "quit" (entry 3) is in front; "load" (entry 1) faces away on the far side.
    state->menu.level = MenuLevel::Top;
    // At spin 0 entry 1 is turned 5 + 180 = 185 degrees, with its back to the viewer.
    const Pixel load = carouselPoint(0.0f, 1, 4);
    state->pointer.lastCursor = cursorAt(load);
    state->pointer.leftButton = true;
    drawMenuFrame(cursorAt(load));
    EXPECT_FALSE(state->pointer.leftButton) << "the click is used up by the turn";
    EXPECT_FALSE(state->menu.loadRequested || state->menu.quitRequested);
    EXPECT_EQ(frontEntry(state->menu), 1);

    // At most 30 frames, stopping as soon as the turn has settled.
    for (int frame = 0; frame < 30 && state->menu.menuSpinSettling; ++frame)
        drawMenuFrame(kCornerCursor);
    EXPECT_FALSE(state->menu.menuSpinSettling);
    const Pixel front = carouselPoint(state->menu.menuSpin, 1, 4);
    // At spin -185 entry 1 is turned -185 + 5 + 180 = 0 degrees, the same total turn that the
    // chooser menu test uses for its front panel.
    EXPECT_NEAR(front.x, carouselPoint(-5.0f - 90.0f * 2, 1, 4).x, 1.0) << "load stands where a front panel stands";

    state->pointer.lastCursor = cursorAt(front);
    state->pointer.leftButton = true;
    drawMenuFrame(cursorAt(front));
    EXPECT_TRUE(state->menu.loadRequested);
    EXPECT_FALSE(state->menu.quitRequested);
}

TEST_F(MenuPanelGl, APanelSeenFromBehindIsDimAndShowsNoPicture)
{
    // White pictures: the front panel shows 70 % white over the dimmed view; the panel on the
    // far side, seen from behind, is a dim grey instead of a mirrored picture.
    state->menu.level = MenuLevel::Top;
    drawMenuFrame(kCornerCursor);
    const Rgb front = readPixel(carouselPoint(0.0f, 3, 4));
    // Entry 1 at spin 0 faces away, so this reads the panel's back.
    const Rgb behind = readPixel(carouselPoint(0.0f, 1, 4));
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(front[channel], 186, 4);
        EXPECT_LT(behind[channel], 80);
        EXPECT_GT(behind[channel], 40) << "the panel is still there";
    }
}

TEST_F(MenuPanelGl, ClickBesideThePanelsChangesNothing)
{
    state->pointer.leftButton = true;
    state->pointer.lastCursor = kCornerCursor;
    drawMenuFrame(kCornerCursor);
    // With no panel under the cursor the button stays pressed.
    EXPECT_TRUE(state->pointer.leftButton);
    EXPECT_FALSE(state->menu.chooserMenuOpen() || state->menu.loadRequested || state->menu.saveAsRequested ||
                 state->menu.quitRequested);
}

TEST_F(MenuPanelGl, ChooserMenuClickOpensAChooserOrAsksForTheGroundPanelAndLeavesTheButtonSet)
{
    const float step = 360.0f / static_cast<float>(kChooserMenuEntries);
    for (int entry = 0; entry < kChooserMenuEntries; ++entry) {
        SCOPED_TRACE(entry);
        state->menu = MenuState{};
        state->menu.level = MenuLevel::ChooserMenu;
        // Makes entry's total turn about y zero: -5 - step (entry + 1) + 5 + step (entry + 1).
        state->menu.menuSpin = -5.0f - step * static_cast<float>(entry + 1);
        const CursorPoint cursor = cursorAt(carouselPoint(state->menu.menuSpin, entry, kChooserMenuEntries));
        state->pointer.lastCursor = cursor;
        state->pointer.leftButton = true;
        drawMenuFrame(cursor);

        // Unlike a top-level click, a click at this level leaves the button pressed.
        EXPECT_TRUE(state->pointer.leftButton);
        EXPECT_TRUE(state->menu.chooserMenuOpen());
        EXPECT_EQ(state->menu.brushChooserOpen(), entry == 0);
        EXPECT_EQ(state->menu.materialChooserOpen(), entry == 1);
        EXPECT_EQ(state->menu.chooserOpen(), entry < 2);  // the third entry has no action
        EXPECT_EQ(state->menu.groundPanelRequested, entry == kGroundEntry);
        EXPECT_FALSE(state->menu.loadRequested || state->menu.saveAsRequested || state->menu.quitRequested);
    }
}

TEST_F(MenuPanelGl, ClickThatOpensTheChooserMenuDoesNotActOnItToo)
{
    // A point of the first top-level panel that the chooser menu's first panel, drawn next in
    // the same frame, also covers.
    const float spin = -90.0f;
    // 2.4 units along the panel instead of 3, a point inside both the top-level first panel and
    // the chooser menu's first panel.
    const CursorPoint cursor = cursorAt(carouselPoint(spin, 0, 4, 2.4));
    state->menu.level = MenuLevel::ChooserMenu;
    state->menu.menuSpin = spin;
    state->pointer.lastCursor = cursor;
    state->pointer.leftButton = true;
    drawMenuFrame(cursor);
    ASSERT_TRUE(state->menu.brushChooserOpen()) << "the cursor must lie over the chooser menu's first panel";

    // A fresh state, whose own menu level is used; the same click must open the chooser menu and
    // stop there, without the chooser menu's panel, drawn later in the frame, acting on it too.
    reset();
    state->menu.menuSpin = spin;
    state->pointer.lastCursor = cursor;
    state->pointer.leftButton = true;
    drawMenuFrame(cursor);
    EXPECT_TRUE(state->menu.chooserMenuOpen());
    EXPECT_FALSE(state->menu.brushChooserOpen());
    EXPECT_FALSE(state->menu.chooserOpen());
}

TEST_F(MenuPanelGl, DraggingSpinsTheCarouselByTheCursorMovement)
{
    state->pointer.leftButton = true;
    state->pointer.lastCursor = {100, 400};
    // The cursor moved 30 pixels right and 5 down since the last frame: the spin follows the 30
    // only, and the velocity becomes 30.
    drawMenuFrame({130, 405});
    EXPECT_EQ(state->menu.menuSpin, 30.0f);
    EXPECT_EQ(state->menu.menuSpinVelocity, 30.0f);
    EXPECT_EQ(state->pointer.lastCursor.x, 130);
    EXPECT_EQ(state->pointer.lastCursor.y, 405);

    state->pointer.leftButton = false;
    // With the button up the spin keeps going by the velocity, 30 + 30 = 60, and the velocity
    // falls to 29.9 in that one frame.
    drawMenuFrame({130, 405});
    EXPECT_FLOAT_EQ(state->menu.menuSpin, 60.0f);
    EXPECT_FLOAT_EQ(state->menu.menuSpinVelocity, 29.9f);
}

TEST_F(MenuPanelGl, ChooserShowsTheItemAfterATurnWrappingAtBothEnds)
{
    struct Case {
        bool brushes;
        int start;
        int step;
        int expected;
    } const cases[] = {
        {true, 2, +1, 0},  // Right on the last brush: brush 0
        {true, 0, -1, 2},  // Left on brush 0: the last brush
        {true, 1, +1, 2},
        {false, 3, +1, 0},
        {false, 0, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.brushes ? "brush " : "material ") << c.start << " step " << c.step);
        state->menu.level = c.brushes ? MenuLevel::BrushChooser : MenuLevel::MaterialChooser;
        state->menu.chooserIndex = c.start;
        state->menu.chooserStep = c.step;
        // 21 frames is enough for the turn to finish, after which the step is back to 0; validity
        // is checked after each frame, since return could be pressed after any of them.
        for (int call = 0; call < 21; ++call) {
            drawMenuFrame(kCornerCursor);
            // Return may follow any frame: the index always names an item.
            EXPECT_TRUE(chooserSelectionValid(menuContext(*state))) << "call " << call;
        }
        EXPECT_EQ(state->menu.chooserStep, 0);
        EXPECT_EQ(state->menu.chooserIndex, c.expected);

        drawMenuFrame(kCornerCursor);
        // An extra frame at rest, then the item's centre must show its texture's exact colour.
        const Rgb shown = readPixel(chooserCentre());
        EXPECT_EQ(shown, c.brushes ? kBrushColours[c.expected] : kMaterialColours[c.expected]);
    }
}

TEST_F(MenuPanelGl, EmptyChooserShowsNothingAndKeepsAValidIndex)
{
    struct Case {
        const char* name;
        bool brushes;
        int brushCount;
        bool footprints;
        int materialCount;
        bool loaded;
    } const cases[] = {
        {"empty brush table", true, 0, true, 4, true},
        {"brushes without footprints", true, 3, false, 4, true},
        {"landscape without materials", false, 3, true, 0, true},
        {"nothing loaded", false, 3, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        state->brushes.brushCount = c.brushCount;
        // Three brushes remain counted but none has a footprint texture.
        if (!c.footprints)
            state->renderCache.brushTextures.clear();
        header.materialCount = c.materialCount;
        state->landscape.file.header = c.loaded ? &header : nullptr;
        state->menu.level = c.brushes ? MenuLevel::BrushChooser : MenuLevel::MaterialChooser;
        state->menu.chooserIndex = 0;

        // Only the dimming: no item square.
        const Primitives drawn = capturePrimitives(kCornerCursor);
        // Dimming only: no item square and no outline reach the pipeline.
        EXPECT_GT(drawn.dimming, 0);
        EXPECT_EQ(drawn.polygons, 0);
        EXPECT_EQ(drawn.lines, 0);
        drawMenuFrame(kCornerCursor);
        // The item's centre shows only the dimmed grey scene, about 26.
        for (const int channel : readPixel(chooserCentre()))
            EXPECT_NEAR(channel, 26, 3);

        // A turn either way must leave the index at 0 and the selection still not valid.
        for (const int step : {-1, +1}) {
            state->menu.chooserStep = step;
            for (int call = 0; call < 21; ++call)
                drawMenuFrame(kCornerCursor);
            EXPECT_EQ(state->menu.chooserIndex, 0);
            EXPECT_FALSE(chooserSelectionValid(menuContext(*state)));
        }
    }
}

TEST_F(MenuPanelGl, FrontFrameOnlyWithoutAChooser)
{
    struct Case {
        bool chooserMenu;
        bool chooser;
        int carouselPanels;
    } const cases[] = {{false, false, kTopEntries}, {true, false, kChooserMenuEntries}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chooser menu " << c.chooserMenu << " chooser " << c.chooser);
        state->menu.level = c.chooser ? MenuLevel::BrushChooser : c.chooserMenu ? MenuLevel::ChooserMenu : MenuLevel::Top;
        const Primitives drawn = capturePrimitives(kCornerCursor);
        // Two triangles per panel, or the chooser square when a chooser is open.
        EXPECT_GT(drawn.dimming, 0);
        // Two triangles per carousel panel, plus the chooser square's two when a chooser is open;
        // the four lines are drawn only with no chooser.
        EXPECT_EQ(drawn.polygons, 2 * c.carouselPanels + (c.chooser ? 2 : 0));
        EXPECT_EQ(drawn.lines, c.chooser ? 0 : 4);
        // With a chooser open the rest of the frame stays without depth test and blending.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.chooser ? GL_FALSE : GL_TRUE);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.chooser ? GL_FALSE : GL_TRUE);
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.chooser ? GL_FALSE : GL_TRUE);
    }
}

}  // namespace
