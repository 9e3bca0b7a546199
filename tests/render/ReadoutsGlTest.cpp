// The readouts drawn into a real GL context and read back: each panel changes only its own
// pixels, messages fade out, the help panel comes and goes, the GL state of the scene is left
// as it was, and a missing font still gives a status line.
#include "render/Readouts.h"

#include "support/GlTest.h"
#include "support/TempDir.h"

#include <GL/gl.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using Frame = std::vector<uint8_t>;

// Builds the status fields through describeStatus from a file name and a swatch only, so every
// test compares pixels made from what the real formatter writes rather than hand-filled strings.
StatusFields sampleStatus()
{
    StatusInput input;
    input.fileName = "sample.lnd";
    input.swatch = Rgb8{200, 160, 60};
    return describeStatus(input);
}

// Rows that the y of a pixel (GL window coordinates, bottom up) falls in, for a rectangle in
// client pixels (top down).
bool rowInside(int glRow, const PixelRect& rect, int viewHeight)
{
    // GL rows count up from the bottom and client rows down from the top, so GL row g is client
    // row viewHeight - 1 - g. In a view 480 high, GL row 0 is client row 479, the last row of a
    // status bar that ends at the bottom.
    const int row = viewHeight - 1 - glRow;
    return row >= rect.top && row < rect.top + rect.height;
}

class ReadoutsGl : public GlTest {
protected:
    // Identity projection and modelview give each test the same starting matrices, so pixel
    // comparisons between frames do not depend on what a previous test left in the shared context.
    void SetUp() override
    {
        GlTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // A full-size view with the cursor at a fixed point; only the clock varies here, and tests
    // that need another width copy the result and change viewWidth themselves.
    ReadoutInput input(double seconds = 0.0) const
    {
        ReadoutInput in;
        in.viewWidth = kWidth;
        in.viewHeight = kHeight;
        in.cursorX = 320;
        in.cursorY = 200;
        in.seconds = seconds;
        return in;
    }

    // Clears to the same colour as cleared() before each frame, so a frame with nothing drawn over
    // the scene matches cleared() exactly. The read comes from the back buffer because nothing is
    // swapped between drawing and reading. The readback is bottom-up, as GL stores it.
    Frame drawn(Readouts& readouts, const StatusFields& status, const std::vector<Notices::Shown>& notices = {},
                const std::vector<HelpRow>* help = nullptr, double seconds = 0.0)
    {
        glClearColor(0.0f, 0.3f, 0.6f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        readouts.runFrame(input(seconds), status, notices, help);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        Frame rgba(std::size_t(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // GL rows (bottom up) in which the two frames differ.
    static std::vector<int> differingRows(const Frame& a, const Frame& b)
    {
        // Alpha is left out of the comparison, so only visible colour counts. The inner break
        // records a row once at its first differing pixel, which leaves the result sorted upward:
        // front() is the lowest changed GL row and back() the highest.
        std::vector<int> rows;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = (std::size_t(y) * kWidth + x) * 4;
                if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
                    rows.push_back(y);
                    break;
                }
            }
        return rows;
    }

    // The bare scene: the clear colour with no readouts pass, the baseline for checking that
    // nothing outside a panel was touched.
    static Frame cleared()
    {
        Frame rgba(std::size_t(kWidth) * kHeight * 4);
        glClearColor(0.0f, 0.3f, 0.6f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
};

TEST_F(ReadoutsGl, AChangedFieldRedrawsTheStatusLineAndNothingElse)
{
    Readouts readouts;
    EXPECT_EQ(readouts.fontProblem(), "");
    StatusFields status = sampleStatus();
    const Frame before = drawn(readouts, status);
    // statusRect is in client coordinates, top-down, so top + height equal to the view height
    // means the bar sits flush with the bottom edge.
    const PixelRect bar = readouts.statusRect();
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.width, kWidth);
    EXPECT_EQ(bar.top + bar.height, kHeight);
    EXPECT_GT(bar.height, 10);
    EXPECT_LT(bar.height, 40);

    // Outside the line the scene shows through untouched.
    for (const int row : differingRows(before, cleared()))
        EXPECT_TRUE(rowInside(row, bar, kHeight)) << "row " << row;

    // Each in both its forms: the layout picks one for the view's width.
    const struct {
        const char* what;
        std::string StatusFields::*field;
        std::string StatusFields::*brief;
        const char* text;
    } changes[] = {
        {"radius", &StatusFields::radius, &StatusFields::radiusBrief, "Radius 54"},
        {"unsaved mark", &StatusFields::file, &StatusFields::file, "sample.lnd *"},
        {"cursor", &StatusFields::cursor, &StatusFields::cursorBrief, "Block 1, 2 \u00b7 Cell 3, 4 \u00b7 Height 5.0"},
    };
    for (const auto& change : changes) {
        // Both forms get the new text because the layout chooses one by the view's width, and the
        // test must see a change whichever it picks.
        StatusFields changed = status;
        changed.*change.brief = change.text;
        changed.*change.field = change.text;
        const std::vector<int> rows = differingRows(before, drawn(readouts, changed));
        EXPECT_FALSE(rows.empty()) << change.what;
        for (const int row : rows)
            EXPECT_TRUE(rowInside(row, bar, kHeight)) << change.what << ": row " << row;
    }
    // The same fields give the same pixels.
    EXPECT_TRUE(differingRows(before, drawn(readouts, status)).empty());
}

TEST_F(ReadoutsGl, TheMaterialChipShowsTheSwatchColour)
{
    Readouts readouts;
    StatusFields status = sampleStatus();
    status.chip = Rgb8{255, 0, 255};
    // The clear colour has no red, so pixels of exactly (255, 0, 255) can come only from the chip;
    // over 50 of them means a filled patch, not a stray edge.
    const Frame frame = drawn(readouts, status);
    int chipPixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &frame[(std::size_t(y) * kWidth + x) * 4];
            chipPixels += p[0] == 255 && p[1] == 0 && p[2] == 255;
        }
    EXPECT_GT(chipPixels, 50);
}

// The record count: in the warning colour in the last ten records, and in brief where the view
// is too narrow for the long forms even on two lines (then only the brief text shows on screen).
TEST_F(ReadoutsGl, TheRecordCountWarnsInItsOwnColourAndGoesBriefInANarrowView)
{
    Readouts readouts;
    // Counts pixels that are strongly red with little green or blue, the warning colour, over the
    // whole frame.
    const auto warningPixels = [](const Frame& frame) {
        int count = 0;
        for (std::size_t i = 0; i < frame.size(); i += 4)
            count += frame[i] > 200 && frame[i + 1] < 130 && frame[i + 2] < 120;
        return count;
    };
    StatusInput in;
    in.fileName = "sample.lnd";
    // 244 and 245 records sit on either side of the point where the warning starts, so the pair
    // catches the threshold from both sides.
    in.recordsHeld = 244;
    EXPECT_EQ(warningPixels(drawn(readouts, describeStatus(in))), 0);
    in.recordsHeld = 245;
    EXPECT_GT(warningPixels(drawn(readouts, describeStatus(in))), 20);

    const StatusFields status = describeStatus(in);
    for (const int width : {kWidth, 200}) {
        SCOPED_TRACE(width);
        // Draws with only the view width overridden but reads back the whole buffer. It sets no
        // clear colour, so it clears with whatever glClearColor last set, which drawn() did above.
        const auto frame = [&](const StatusFields& fields) {
            ReadoutInput narrow = input();
            narrow.viewWidth = width;
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            readouts.runFrame(narrow, fields, {}, nullptr);
            Frame rgba(std::size_t(kWidth) * kHeight * 4);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            return rgba;
        };
        const Frame before = frame(status);
        StatusFields longer = status;
        longer.records = "Records 246/255";
        StatusFields brief = status;
        brief.recordsBrief = "Rec 246/255";
        // What is drawn is the form the layout placed; the narrow view has the brief one.
        bool longPlaced = false;
        // Looks for the long records text among the placed fields; at full width it may or may not
        // fit, so the check that follows only demands that the 200-pixel view leaves it out.
        for (const PlacedField& field : readouts.layOutStatus(status, width).fields)
            longPlaced |= field.text == status.records;
        EXPECT_TRUE(width == kWidth || !longPlaced);
        // Changing only one form alters the frame exactly when that form is the one placed,
        // proving drawing follows the layout and not the field list.
        EXPECT_EQ(before != frame(longer), longPlaced) << "the long form shows";
        EXPECT_EQ(before != frame(brief), !longPlaced) << "the brief form shows";
    }
}

// What is drawn is what the layout placed: at 640 x 480 with O, L, linked editing and a mirror
// on, the status line takes two lines, and every pixel of text lies within its field's place.
TEST_F(ReadoutsGl, TheStatusLineDrawsEachFieldWithinItsPlaceOnTwoLines)
{
    Readouts readouts;
    StatusInput in;
    in.fileName = "sample.lnd";
    // Every flag on and a long cursor readout make enough fields that the full width needs two
    // lines, which the ASSERT requires before any pixel checks.
    in.modified = in.historyKept = in.overview = in.sculptLight = in.linked = true;
    in.mirror = MirrorMode::Point;
    in.profileName = "soft";
    in.ground.onLandscape = true;
    in.ground.blockColumn = 12;
    in.ground.blockRow = 7;
    in.ground.cellColumn = 3;
    in.ground.cellRow = 15;
    in.ground.height = 95.1f;
    in.undoDepth = 3;
    in.recordsHeld = 52;
    in.sharedBy = 4;
    const StatusFields status = describeStatus(in);
    const StatusLineLayout layout = readouts.layOutStatus(status, kWidth);
    ASSERT_EQ(layout.lines, 2);
    const Frame frame = drawn(readouts, status);
    const PixelRect bar = readouts.statusRect();
    EXPECT_EQ(bar.height, readouts.statusLineHeight(status, kWidth));

    // Takes a client row (top-down) and flips it to index the bottom-up readback.
    const auto pixel = [&](int x, int row) { return &frame[(std::size_t(kHeight - 1 - row) * kWidth + x) * 4]; };
    // A pixel just inside the bar's top-left corner stands for the bar's background colour.
    const uint8_t* background = pixel(1, bar.top + 1);
    std::vector<int> inked(layout.fields.size());
    for (int row = bar.top; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = pixel(x, row);
            // A summed channel difference under 24 counts as background, so faint shading near
            // glyph edges is not taken for ink.
            if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) < 24)
                continue;
            const int line = row < bar.top + bar.height / 2 ? 0 : 1;
            bool placed = false;
            for (std::size_t i = 0; i < layout.fields.size(); ++i) {
                const PlacedField& field = layout.fields[i];
                // One pixel of slack on each side allows for smoothed glyph edges; a pixel inside
                // two overlapping places counts for both.
                if (field.line == line && x >= field.left - 1.0f && x <= field.left + field.width + 1.0f) {
                    placed = true;
                    ++inked[i];
                }
            }
            EXPECT_TRUE(placed) << "ink at " << x << ", " << row << " outside every field";
        }
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        EXPECT_GT(inked[i], 10) << '"' << layout.fields[i].text << "\" is drawn";
}

TEST_F(ReadoutsGl, MessagesShowAboveTheStatusLineAndFadeAway)
{
    Readouts readouts;
    const StatusFields status = sampleStatus();
    const Frame plain = drawn(readouts, status);
    Notices notices;
    notices.post("Saved sample.lnd (1.1 MB)", 10.0);

    const std::vector<int> rows = differingRows(plain, drawn(readouts, status, notices.shownAt(10.0), nullptr, 10.0));
    ASSERT_FALSE(rows.empty());
    const PixelRect bar = readouts.statusRect();
    for (const int row : rows)
        EXPECT_GT(row, kHeight - 1 - bar.top) << "above the status line, not on it";
    EXPECT_LT(rows.back(), kHeight / 3) << "near the bottom of the view";

    // Fading: fewer changed pixels' worth of contrast; after three seconds nothing.
    EXPECT_FALSE(differingRows(plain, drawn(readouts, status, notices.shownAt(12.8), nullptr, 12.8)).empty());
    // Posted at 10.0 with a three-second life, the message is gone at 13.0 and the frame must
    // match the plain one.
    EXPECT_TRUE(differingRows(plain, drawn(readouts, status, notices.shownAt(13.0), nullptr, 13.0)).empty());
}

TEST_F(ReadoutsGl, AMessageWiderThanTheViewWrapsInsteadOfRunningOffIt)
{
    Readouts readouts;
    const StatusFields status = sampleStatus();
    const Frame plain = drawn(readouts, status);
    // Words, then a path too long for one line by itself.
    Notices notices;
    notices.post("Recovery copy not written: a temporary file cannot be created in its folder: Permission denied (in "
                 "/home/someone/.local/state/tellurix/" + std::string(120, 'x') + ")",
                 0.0);
    const Frame shown = drawn(readouts, status, notices.shownAt(0.0));

    const std::vector<int> rows = differingRows(plain, shown);
    ASSERT_FALSE(rows.empty());
    // rows is sorted, so back() - front() is the height of all changed rows; over 39 pixels means
    // at least three lines of about 13 pixels.
    EXPECT_GT(rows.back() - rows.front(), 3 * 13) << "three lines of text or more";
    // The last eight columns are compared pixel by pixel across the whole height; any change there
    // means text ran into the edge.
    int rightEdgeChanges = 0;  // the margin at the view's right edge stays clear
    for (int y = 0; y < kHeight; ++y)
        for (int x = kWidth - 8; x < kWidth; ++x) {
            const std::size_t i = (std::size_t(y) * kWidth + x) * 4;
            rightEdgeChanges += plain[i] != shown[i] || plain[i + 1] != shown[i + 1] || plain[i + 2] != shown[i + 2];
        }
    EXPECT_EQ(rightEdgeChanges, 0);
}

TEST_F(ReadoutsGl, TheHelpPanelListsItsRowsAndLeavesNoTrace)
{
    Readouts readouts;
    const StatusFields status = sampleStatus();
    const Frame plain = drawn(readouts, status);
    // With no help rows passed, the help rectangle has zero width.
    EXPECT_EQ(readouts.helpRect().width, 0);

    std::vector<HelpRow> rows = {{"Up", "brush radius up"}, {"Down", "brush radius down"}, {"H", "show or hide this help"}};
    const Frame withHelp = drawn(readouts, status, {}, &rows);
    const PixelRect panel = readouts.helpRect();
    EXPECT_GT(panel.width, 100);
    EXPECT_GT(panel.height, 3 * 14);
    // covers reports points the readouts occupy, where pointer input is not the scene's.
    EXPECT_TRUE(readouts.covers(panel.left + panel.width / 2, panel.top + panel.height / 2));
    const std::vector<int> changed = differingRows(plain, withHelp);
    ASSERT_FALSE(changed.empty());
    for (const int row : changed)
        EXPECT_TRUE(rowInside(row, panel, kHeight)) << "row " << row;

    // A row more makes the panel taller.
    rows.push_back({"V", "save as \u2026"});
    drawn(readouts, status, {}, &rows);
    EXPECT_GT(readouts.helpRect().height, panel.height);

    // Closed again: the frame is as before, and the pointer there belongs to the scene.
    EXPECT_TRUE(differingRows(plain, drawn(readouts, status)).empty());
    EXPECT_FALSE(readouts.covers(panel.left + panel.width / 2, panel.top + panel.height / 2));
    // A point two pixels above the bottom edge lies in the status bar, and one row above the bar's
    // top does not.
    EXPECT_TRUE(readouts.covers(5, kHeight - 2));
    EXPECT_FALSE(readouts.covers(5, readouts.statusRect().top - 1));
}

TEST_F(ReadoutsGl, LongHelpRunsIntoASecondColumnInsteadOfOffTheView)
{
    Readouts readouts;
    std::vector<HelpRow> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({"Key " + std::to_string(i), "does thing " + std::to_string(i)});
    drawn(readouts, sampleStatus(), {}, &rows);
    const PixelRect panel = readouts.helpRect();
    // Forty rows are more than one column holds, yet the panel must stay inside the view and above
    // the status bar.
    EXPECT_GE(panel.top, 0);
    EXPECT_LE(panel.top + panel.height, readouts.statusRect().top);
    EXPECT_GE(panel.left, 0);
    EXPECT_LE(panel.left + panel.width, kWidth);
}

TEST_F(ReadoutsGl, HelpThatDoesNotFitScrollsAndLongActionsWrapWithinTheView)
{
    Readouts readouts;
    std::vector<HelpRow> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({"Ctrl + Shift + " + std::to_string(i), "does a thing whose description runs on and on " +
                                                                  std::string(i % 7 == 0 ? 80 : 0, 'x')});
    const StatusFields status = sampleStatus();
    ReadoutInput in = input();
    // A first row of 0, a middle one and one far past the end; the panel clamps it to scrollRange,
    // so 1000 leaves the last row at the bottom of the shown rows.
    for (const int wanted : {0, 7, 1000}) {
        SCOPED_TRACE(wanted);
        in.helpFirstRow = wanted;
        readouts.runFrame(in, status, {}, &rows);
        const PixelRect panel = readouts.helpRect();
        EXPECT_GE(panel.left, 0);
        EXPECT_GE(panel.top, 0);
        EXPECT_LE(panel.left + panel.width, kWidth);
        EXPECT_LE(panel.top + panel.height, readouts.statusRect().top);
        const HelpView view = readouts.helpView();
        EXPECT_EQ(view.rowCount, 60);
        EXPECT_GT(view.scrollRange, 0) << "sixty rows do not fit 480 pixels";
        EXPECT_EQ(view.firstRow, std::min(wanted, view.scrollRange));
        EXPECT_GT(view.rowsShown, 10);
        if (wanted == 1000) {
            EXPECT_EQ(view.firstRow + view.rowsShown, 60) << "the end of the scroll shows the last row";
        }
    }
    // Rows that fit need no scrolling.
    rows.resize(5);
    in.helpFirstRow = 3;
    readouts.runFrame(in, status, {}, &rows);
    EXPECT_EQ(readouts.helpView().scrollRange, 0);
    EXPECT_EQ(readouts.helpView().firstRow, 0);
    EXPECT_EQ(readouts.helpView().rowsShown, 5);
}

TEST_F(ReadoutsGl, TheSceneGlStateIsLeftAsItWas)
{
    Readouts readouts;
    // A state unlike what the pass sets up, as a scene might leave it.
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 3.0, -4.0, 5.0, -6.0, 7.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glViewport(10, 20, 300, 200);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
    glPolygonMode(GL_FRONT, GL_LINE);
    glShadeModel(GL_FLAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);

    struct Snapshot {
        GLfloat projection[16], modelview[16], colour[4];
        GLint viewport[4], polygon[2], texture, shade, env, matrixMode, blendSrc, blendDst;
        GLboolean depth, cull, lighting, texturing, blend, scissor, vertexArray, colourArray, texCoordArray;
    };
    auto snapshot = [] {
        Snapshot s{};
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetIntegerv(GL_POLYGON_MODE, s.polygon);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        glGetIntegerv(GL_SHADE_MODEL, &s.shade);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.env);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        s.depth = glIsEnabled(GL_DEPTH_TEST);
        s.cull = glIsEnabled(GL_CULL_FACE);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.texturing = glIsEnabled(GL_TEXTURE_2D);
        s.blend = glIsEnabled(GL_BLEND);
        s.scissor = glIsEnabled(GL_SCISSOR_TEST);
        s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
        s.colourArray = glIsEnabled(GL_COLOR_ARRAY);
        s.texCoordArray = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
        return s;
    };
    const Snapshot before = snapshot();
    std::vector<HelpRow> rows = {{"H", "show or hide this help"}};
    Notices notices;
    notices.post("Nothing to undo", 0.0);
    // A message and a help row make the pass draw the status bar, a notice and the help panel, so
    // each of their state changes is covered.
    readouts.runFrame(input(), sampleStatus(), notices.shownAt(0.0), &rows);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const Snapshot after = snapshot();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(before.projection[i], after.projection[i]) << i;
        EXPECT_EQ(before.modelview[i], after.modelview[i]) << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(before.viewport[i], after.viewport[i]) << i;
        EXPECT_EQ(before.colour[i], after.colour[i]) << i;
    }
    // GL_POLYGON_MODE returns front and back modes; element 0 is the front one set to GL_LINE
    // above.
    EXPECT_EQ(after.polygon[0], GL_LINE);
    EXPECT_EQ(after.texture, GLint(texture));
    EXPECT_EQ(after.shade, GL_FLAT);
    EXPECT_EQ(after.env, GL_REPLACE);
    EXPECT_EQ(after.matrixMode, GL_MODELVIEW);
    EXPECT_EQ(after.blendSrc, GL_ONE);
    EXPECT_EQ(after.blendDst, GL_ZERO);
    EXPECT_TRUE(after.depth && after.cull && after.lighting && after.texturing);
    EXPECT_FALSE(after.blend || after.scissor);
    EXPECT_TRUE(after.vertexArray);
    EXPECT_FALSE(after.colourArray || after.texCoordArray);

    // Puts back ordinary state and the full viewport so later tests in the same context do not
    // inherit this scene's settings.
    glDisableClientState(GL_VERTEX_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    glViewport(0, 0, kWidth, kHeight);
}

TEST_F(ReadoutsGl, AFontThatCannotBeUsedGivesWayToTheBuiltInOne)
{
    TempDir dir;
    const std::string notAFont = dir.path() + "/DejaVuSans.ttf";
    // A file with a font's name but plain text inside, to hit the parse failure rather than the
    // read failure.
    std::ofstream(notAFont) << "this is not a font";
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {dir.path() + "/missing.ttf", "cannot be read"},
        {notAFont, "not a TrueType font"},
    };
    for (const auto& c : cases) {
        Readouts readouts(c.path);
        // The problem text must name the path, the cause and the fallback to the built-in font.
        EXPECT_NE(readouts.fontProblem().find(c.path), std::string::npos) << readouts.fontProblem();
        EXPECT_NE(readouts.fontProblem().find(c.problem), std::string::npos) << readouts.fontProblem();
        EXPECT_NE(readouts.fontProblem().find("built-in font"), std::string::npos) << readouts.fontProblem();
        StatusFields status = sampleStatus();
        const Frame before = drawn(readouts, status);
        status.radius = "Radius 99";
        status.radiusBrief = "r 99";
        // With the built-in font in use, a changed radius still changes pixels, so text is really
        // drawn.
        EXPECT_FALSE(differingRows(before, drawn(readouts, status)).empty()) << c.path;
    }
}

}  // namespace
