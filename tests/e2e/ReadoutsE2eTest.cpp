// The readouts of the real program on a virtual desktop: Up redraws the status line and
// nothing else, H shows the help panel and H again takes it away, a click on the status line
// leaves the saved file as it was, and the window title marks unsaved changes until a save.
#include "SampleSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Screen = std::vector<unsigned char>;

struct Session : e2e::SampleSession {
    void start()
    {
        ASSERT_NO_FATAL_FAILURE(prepare());
        editor.answerChooser({dir.file("saved.lnd"), dir.file("again.lnd")});
        std::string error;
        ASSERT_TRUE(editor.start("sample.lnd", error)) << error;
    }

    // Client pixels (x, y) at which the two screenshots differ.
    std::vector<std::pair<int, int>> changes(const Screen& a, const Screen& b) const
    {
        std::vector<std::pair<int, int>> changed;
        for (int y = 0; y < VirtualDesktop::kHeight; ++y)
            for (int x = 0; x < VirtualDesktop::kWidth; ++x) {
                const std::size_t i = (std::size_t(y) * VirtualDesktop::kWidth + x) * 3;
                if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
                    changed.emplace_back(x - editor.left(), y - editor.top());
            }
        return changed;
    }

    std::string title() const
    {
        std::string name;
        desktop.tool({"xdotool", "getwindowname", editor.window()}, &name);
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        return name;
    }

    // Waits for the window title to become `expected`; the title it had last.
    std::string waitForTitle(const std::string& expected) const
    {
        std::string now;
        e2e::waitUntil([&] {
            now = title();
            return now == expected;
        });
        return now;
    }

};

bool onStatusLine(const std::pair<int, int>& pixel)
{
    return pixel.first >= 0 && pixel.first < e2e::EditorOnDesktop::kClientWidth &&
           pixel.second >= e2e::EditorOnDesktop::kClientHeight - e2e::EditorOnDesktop::kStatusLineRows &&
           pixel.second < e2e::EditorOnDesktop::kClientHeight;
}

}  // namespace

TEST(Readouts, UpRedrawsTheStatusLineAndNothingElse)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.start());
    // The pointer on the status line, where the brush shows no footprint whose size would follow
    // the radius.
    session.editor.moveTo(320, e2e::EditorOnDesktop::kClientHeight - 8);
    const Screen before = session.editor.settledScreenshot();
    session.editor.key("Up");
    const Screen after = session.editor.settledChangeFrom(before);
    ASSERT_FALSE(after.empty()) << "the radius did not show";
    for (const auto& pixel : session.changes(before, after))
        ASSERT_TRUE(onStatusLine(pixel)) << "changed at " << pixel.first << ", " << pixel.second;
}

TEST(Readouts, HShowsTheHelpAndHAgainTakesItAway)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.start());
    auto& editor = session.editor;
    const Screen before = editor.settledScreenshot();
    editor.key("h");
    const Screen help = editor.settledChangeFrom(before);
    ASSERT_FALSE(help.empty()) << "H showed nothing";
    int inPanel = 0;
    for (const auto& pixel : session.changes(before, help))
        inPanel += !onStatusLine(pixel);
    EXPECT_GT(inPanel, 20000) << "the panel covers much of the view";

    editor.key("h");
    const Screen closed = editor.settledChangeFrom(help);
    ASSERT_FALSE(closed.empty()) << "H again did not take the panel away";
    // The view is as before; only the status line lost its hint "H: help".
    const auto changed = session.changes(before, closed);
    EXPECT_FALSE(changed.empty());
    for (const auto& pixel : changed)
        ASSERT_TRUE(onStatusLine(pixel)) << "left over at " << pixel.first << ", " << pixel.second;

    // Escape closes the panel too, before it would open the menu.
    editor.key("h");
    const Screen helpAgain = editor.settledChangeFrom(closed);
    ASSERT_FALSE(helpAgain.empty());
    editor.key("Escape");
    const Screen escaped = editor.settledChangeFrom(helpAgain);
    ASSERT_FALSE(escaped.empty());
    EXPECT_EQ(difference(escaped, closed), 0u) << "Escape opened the menu instead of closing the help";
}

TEST(Readouts, AClickOnTheStatusLineChangesNothingInTheSavedFile)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.start());
    auto& editor = session.editor;
    // Saved once before the click, since a save writes the border attributes that a load
    // derives, and a file made elsewhere may lack them.
    editor.key("v");
    ASSERT_TRUE(editor.waitForFile(session.dir.file("saved.lnd"))) << editor.log();
    ASSERT_EQ(session.waitForTitle("Tellurix 1.0b SE \u2014 saved.lnd"), "Tellurix 1.0b SE \u2014 saved.lnd");

    const int statusY = e2e::EditorOnDesktop::kClientHeight - 8;
    // The ground reaches under the status line in this view: only the line keeps the brush off.
    editor.moveTo(320, statusY);
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames));
    editor.buttonDown(1);
    ASSERT_TRUE(editor.waitFrames(2 * e2e::kInputFrames));
    // Held on, and on to the landscape: the press still belongs to the status line.
    editor.dragTo(320, statusY, 320, 240, 10);
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames));
    editor.buttonUp(1);
    editor.moveTo(5, 5);
    ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames));
    EXPECT_EQ(session.title(), "Tellurix 1.0b SE \u2014 saved.lnd") << "the click edited the landscape";

    editor.key("v");
    ASSERT_TRUE(editor.waitForFile(session.dir.file("again.lnd"))) << editor.log();
    EXPECT_EQ(session.waitForTitle("Tellurix 1.0b SE \u2014 again.lnd"), "Tellurix 1.0b SE \u2014 again.lnd");
    EXPECT_EQ(readFileBytes(session.dir.file("again.lnd")), readFileBytes(session.dir.file("saved.lnd")));
}

TEST(Readouts, TheTitleMarksUnsavedChangesUntilTheyAreSaved)
{
    Session session;
    ASSERT_NO_FATAL_FAILURE(session.start());
    auto& editor = session.editor;
    EXPECT_EQ(session.title(), "Tellurix 1.0b SE \u2014 sample.lnd");

    const Screen parked = editor.settledScreenshot();
    editor.moveTo(320, 240);
    ASSERT_FALSE(editor.settledChangeFrom(parked).empty()) << "the brush did not follow the pointer";
    ASSERT_TRUE(editor.holdLeftButton(e2e::SampleSession::kShortStroke));
    EXPECT_EQ(session.waitForTitle("Tellurix 1.0b SE \u2014 sample.lnd *"), "Tellurix 1.0b SE \u2014 sample.lnd *");

    editor.key("v");
    ASSERT_TRUE(editor.waitForFile(session.dir.file("saved.lnd"))) << editor.log();
    EXPECT_EQ(session.waitForTitle("Tellurix 1.0b SE \u2014 saved.lnd"), "Tellurix 1.0b SE \u2014 saved.lnd");
    EXPECT_NE(readFileBytes(session.dir.file("saved.lnd")), session.original) << "the stroke was saved";
}
