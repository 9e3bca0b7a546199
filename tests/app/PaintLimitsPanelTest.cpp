// The mask panel in the running editor, driven by the editor's own messages: P shows it, a
// value typed into a field sets that limit (and the keys typed run no command), the check box
// takes a limit off again, the status line names the limits in force, a height tool's stroke
// keeps to them, the pointer over the panel neither picks nor edits, and Escape closes it.
#include "PanelLoopFixture.h"

#include "support/LimitsPanelLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PaintLimitsPanelGl : public PanelLoopTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        startLoopOn(544.0f, -500.0f);
    }

    void type(const std::string& text)
    {
        platform::Message message;
        message.type = platform::Message::Type::Text;
        text.copy(message.text, sizeof message.text - 1);
        host.messages.push_back(message);
        frame();
    }

    const LimitsPanelPlaces& places() const { return editor->readouts.layer->limitsPlaces(); }
};

TEST_F(PaintLimitsPanelGl, ATypedSlopeLimitsPaintingAndTheKeysTypedRunNoCommand)
{
    tap('P');
    frame();  // a panel that sizes itself shows from its second frame
    ASSERT_TRUE(editor->readouts.limitsOpen);
    const PixelRect field = places().fields[LimitsPanelFields::kLeastSlopeLimit];
    ASSERT_GT(field.width, 0);
    // Where the end-to-end tests click.
    EXPECT_TRUE(field.contains(e2e::kLeastSlopeField.x, e2e::kLeastSlopeField.y))
        << "the least slope field lies at " << field.left << ", " << field.top << ", " << field.width << " x "
        << field.height;

    clickAt(field);
    ASSERT_TRUE(editor->readouts.layer->takesKeyboard());
    // Select what the field holds, type over it, and take it with Return; the 4 typed and the
    // C pressed go to the field, not to the tool keys.
    host.key(platform::kKeyControl, true);
    tap('A');
    host.key(platform::kKeyControl, false);
    tap('4');
    tap('C');
    type("34.5");
    tap(platform::kKeyReturn);
    EXPECT_FALSE(editor->readouts.layer->takesKeyboard());
    EXPECT_EQ(editor->tools.tool, Tool::RaiseLower);
    ASSERT_TRUE(editor->tools.mask.ground.leastSlope.has_value());
    EXPECT_EQ(*editor->tools.mask.ground.leastSlope, 34.5);
    EXPECT_FALSE(editor->tools.mask.ground.limitsHeight());

    EXPECT_EQ(describeStatus(statusInput(*editor)).limits, "Only slope \u2265 34.5\u00b0") << "every brush keeps to the mask";
    tap('4');
    EXPECT_EQ(describeStatus(statusInput(*editor)).limits, "") << "the ramp lays its road whatever the ground";
    tap('C');
    EXPECT_EQ(describeStatus(statusInput(*editor)).limits, "Only slope \u2265 34.5\u00b0");

    // The check box takes the limit off, and gives it back with its value.
    const CursorPoint box = middle(places().boxes[LimitsPanelFields::kLeastSlopeLimit]);
    clickAt(box);
    EXPECT_FALSE(editor->tools.mask.masksAnything());
    clickAt(box);
    EXPECT_EQ(editor->tools.mask.ground.leastSlope, 34.5);

    tap(platform::kKeyEscape);
    EXPECT_FALSE(editor->readouts.limitsOpen);
    EXPECT_TRUE(editor->tools.mask.ground.leastSlope.has_value()) << "closing the panel keeps the limits";
}

// A lowest height above every hill keeps a raise off the ground; taken off, the raise lifts it.
TEST_F(PaintLimitsPanelGl, AHeightLimitKeepsARaiseOffTheGroundBelowIt)
{
    tap('P');
    frame();
    clickAt(places().fields[LimitsPanelFields::kLowestHeightLimit]);
    host.key(platform::kKeyControl, true);
    tap('A');
    host.key(platform::kKeyControl, false);
    type("2000");
    tap(platform::kKeyReturn);
    ASSERT_EQ(editor->tools.mask.ground.lowestHeight, 2000.0);
    const CursorPoint box = middle(places().boxes[LimitsPanelFields::kLowestHeightLimit]);
    tap(platform::kKeyEscape);
    ASSERT_FALSE(editor->readouts.limitsOpen);

    const auto strokeInTheMiddle = [this] {
        cursor = {kWidth / 2, kHeight / 2};
        frame();
        ASSERT_GT(editor->pick.hitCount, 0);
        button(true);
        for (int n = 0; n < 4; ++n)
            frame();
        button(false);
    };
    const std::vector<float> untouched = vertexHeights();
    strokeInTheMiddle();
    EXPECT_TRUE(vertexHeights() == untouched);

    tap('P');
    frame();
    clickAt(box);
    ASSERT_FALSE(editor->tools.mask.masksAnything());
    tap(platform::kKeyEscape);
    strokeInTheMiddle();
    EXPECT_FALSE(vertexHeights() == untouched);
}

TEST_F(PaintLimitsPanelGl, ThePointerOverThePanelNeitherPicksNorEdits)
{
    frame();
    ASSERT_GT(editor->pick.hitCount, 0);
    tap('P');
    frame();
    const PixelRect panel = places().panel;
    ASSERT_GT(panel.width, 0);
    cursor = {panel.left + panel.width - 4, panel.top + panel.height - 4};
    frame();
    EXPECT_EQ(editor->pick.hitCount, 0);

    const std::vector<float> untouched = vertexHeights();
    button(true);
    frame();
    // Pressed on the panel and dragged on to the landscape: still no stroke.
    cursor = {kWidth / 2, kHeight / 2};
    frame();
    frame();
    button(false);
    EXPECT_TRUE(vertexHeights() == untouched);
    EXPECT_EQ(editor->history.undoDepth(), 0u);
}

}  // namespace

// The road's options are in the panel while the road tool is chosen: a ticked grade, painting
// and a river reach the tool's settings and the status line, and another tool hides them.
TEST_F(PaintLimitsPanelGl, TheRoadSectionShowsWithTheRoadToolAndSetsItsOptions)
{
    tap('P');
    frame();
    EXPECT_EQ(places().road.height, 0) << "no road section for the height brush";
    const int heightBrushPanel = places().panel.height;
    tap('9');
    frame();
    ASSERT_GT(places().road.height, 0);
    EXPECT_GT(places().panel.height, heightBrushPanel);

    const CursorPoint grade = middle(places().gradeBox);
    const CursorPoint paint = middle(places().paintBox);
    const CursorPoint river = middle(places().riverBox);
    clickAt(grade);
    clickAt(paint);
    EXPECT_EQ(editor->tools.road.gradeDegrees, 8.0f);
    EXPECT_TRUE(editor->tools.road.paint);
    EXPECT_EQ(describeStatus(statusInput(*editor)).tool, "Road: grade \u2264 8\u00b0, painted");
    clickAt(river);
    EXPECT_EQ(editor->tools.road.riverDepth, 8.0f);
    EXPECT_EQ(describeStatus(statusInput(*editor)).tool, "River: 8 deep, grade \u2264 8\u00b0, painted");
    clickAt(grade);
    EXPECT_EQ(editor->tools.road.gradeDegrees, 0.0f) << "unticked, the grade is off";
    EXPECT_EQ(editor->history.undoDepth(), 0u) << "the clicks on the panel laid nothing";
    EXPECT_TRUE(editor->roadDraft.points.empty()) << "the clicks on the panel laid no points";

    tap('1');
    frame();
    EXPECT_EQ(places().road.height, 0);
    EXPECT_EQ(editor->tools.road.riverDepth, 8.0f) << "the options stay for the next road";
}

// With the selection tool the paste settings take the natural brushes' rows, so the panel
// still fits the default 640 x 480 view; its mode buttons set the paste mode and lay nothing.
TEST_F(PaintLimitsPanelGl, ThePasteSectionShowsWithTheSelectionToolAndFitsTheDefaultView)
{
    tap('P');
    tap('U');
    frame();
    ASSERT_GT(places().pasteModes[1].height, 0) << "the paste section is shown";
    const LimitsPanelPlaces& shown = places();
    ASSERT_EQ(editor->renderCache.window.viewportHeight, 480);
    EXPECT_LE(shown.panel.top + shown.panel.height, 480);
    EXPECT_EQ(shown.road.height, 0);
    const CursorPoint raiseOnly = middle(shown.pasteModes[1]);
    clickAt(raiseOnly);
    EXPECT_EQ(editor->tools.paste.mode, StampMode::Max);
    EXPECT_EQ(editor->history.undoDepth(), 0u) << "the click on the panel laid nothing";

    tap('1');
    frame();
    EXPECT_EQ(places().pasteModes[1].height, 0) << "no paste section for the height brush";
    EXPECT_EQ(editor->tools.paste.mode, StampMode::Max) << "the mode stays for the next paste";
}
