// The unsaved-changes guard: which actions count as changes, and the question asked before
// the close box, the menu's quit or the menu's load would throw them away.
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/MainLoop.h"
#include "app/ScriptedHost.h"
#include "app/Strokes.h"
#include "landscape/SafeWrite.h"
#include "support/GlTest.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"
#include "tools/HeightTool.h"
#include "tools/TexturePaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

namespace {

using platform::Message;
using platform::SaveChangesAnswer;

// Each test starts from a two-by-one-block landscape written to island.lnd, loaded and started up,
// with a FileSession that names that file and a MainLoop that takes its messages and answers from
// a ScriptedHost, so passes run without a real window.
class UnsavedChanges : public GlTest {
public:
    // The closing test calls SetUp again for each combination, so it rebuilds everything except
    // the host: a new editor, reset input, the original bytes rewritten to disk, and a new session
    // and loop.
    void SetUp() override
    {
        GlTest::SetUp();
        editor = std::make_unique<EditorState>();
        editor->renderCache.window.resize(kWidth, kHeight);
        editor->renderCache.window.setupGlState();
        editor->dataDirectories.start = TELLURIX_BINARY_DIR;
        // The input is reset because a repeated SetUp would otherwise carry a quitPosted from the
        // previous combination into the next.
        input = InputState();
        original = fixtureLandscape({{0, 0, 100}, {1, 0, 100}, {0, 1, 100}, {1, 1, 100}}, 2, 1).bytes();
        // Rewriting the file gives every case the same original bytes, which the later checks
        // compare against to tell whether a save reached the disk.
        ASSERT_TRUE(writeFileBytes(path, original));
        std::string error;
        ASSERT_TRUE(editor->landscape.file.load(path, error)) << error;
        ASSERT_TRUE(startUp(*editor, error)) << error;
        // The session and loop hold references to the editor just made, so they are created after
        // it and remade whenever SetUp replaces it.
        session = std::make_unique<FileSession>(*editor, host);
        session->files().fileName = path;
        loop = std::make_unique<MainLoop>(*editor, input, *session, host);
    }

    // One frame of a tool on block 0, with the left button held or not.
    void stroke(bool paint, bool buttonHeld)
    {
        // The tool hits triangle 100 of block 0 at a quarter of the way along each side, the same
        // spot every time.
        EditorState& s = *editor;
        s.pick.hitCount = 1;
        s.pick.hitBlocks[0] = 0;
        s.pick.hitTriangles[0] = 100;
        s.pick.pickU = 0.25f;
        s.pick.pickV = 0.25f;
        s.pointer.leftButton = buttonHeld;
        s.tools.material = 1;
        BrushFrame frame;
        frame.apply = buttonHeld;
        s.lastEdit.clear();
        // A stroke is begun only while the button is held; a hovering frame also has apply off, so
        // it reaches the tool without any recorded stroke.
        if (buttonHeld)
            beginStroke(s);
        if (paint)
            applyTextureBrush(s.landscape, s.tools, s.pick, frame, &s.history, s.lastEdit);
        else
            applyHeightTool(s.landscape, s.tools, s.pick, frame, &s.history, s.lastEdit);
        // endStroke runs in both cases, with the button already released.
        s.pointer.leftButton = false;
        endStroke(s);
    }

    // Runs passes until the loop ends; true when it did.
    bool endsWithin(int passes)
    {
        // This returns on the first pass that reports Quit, so false means the loop went on
        // through every pass.
        for (int i = 0; i < passes; ++i)
            if (loop->runPass() == MainLoop::Pass::Quit)
                return true;
        return false;
    }

    TempDir dir;
    std::string path = dir.file("island.lnd");
    std::vector<uint8_t> original;
    std::unique_ptr<EditorState> editor;
    InputState input;
    ScriptedHost host;
    std::unique_ptr<FileSession> session;
    std::unique_ptr<MainLoop> loop;
};

TEST_F(UnsavedChanges, StrokesCountAsChangesViewActionsDoNot)
{
    EXPECT_FALSE(editor->history.modified()) << "after start-up";
    const struct {
        const char* action;
        std::function<void(UnsavedChanges&)> run;
        bool changes;
    } cases[] = {
        {"height brush held", [](UnsavedChanges& t) { t.stroke(false, true); }, true},
        {"texture brush held", [](UnsavedChanges& t) { t.stroke(true, true); }, true},
        {"height brush hovering", [](UnsavedChanges& t) { t.stroke(false, false); }, false},
        {"texture brush hovering", [](UnsavedChanges& t) { t.stroke(true, false); }, false},
        {"key commands that only change the view",
         [](UnsavedChanges& t) {
             // The result of endsWithin is not checked here; only the history mark after these
             // keys matters.
             for (const int key : {int('S'), int('B'), int('W'), int('C'), int('I'), int('M'), int('T'), int('Q'),
                                   int(platform::kKeyUp)})
                 t.host.key(key);
             t.endsWithin(12);
         },
         false},
        {"camera moves",
         [](UnsavedChanges& t) {
             t.editor->camera.yaw += 30.0f;
             t.editor->camera.panX -= 500.0f;
             runFrame(*t.editor);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Marking the state as saved before each case means modified() reflects that case's action
        // alone, not the strokes of earlier cases.
        editor->history.markSaved();
        c.run(*this);
        EXPECT_EQ(editor->history.modified(), c.changes);
    }
}

TEST_F(UnsavedChanges, ASuccessfulSaveOrLoadClearsTheMarkAFailedOneKeepsIt)
{
    std::string error;
    stroke(false, true);
    {
        // The fault is confined to this block, so the rename fails only for this save and the next
        // save writes normally.
        ScopedWriteFault fault(WriteStep::rename, EIO);
        EXPECT_FALSE(saveLandscape(*editor, path, error));
    }
    EXPECT_TRUE(editor->history.modified()) << "a failed save";
    EXPECT_TRUE(saveLandscape(*editor, dir.file("copy.lnd"), error)) << error;
    EXPECT_FALSE(editor->history.modified()) << "saved under another name";

    stroke(true, true);
    // A 3000-byte file of sevens is something loadAnother refuses, which leaves the edited
    // landscape in place.
    ASSERT_TRUE(writeFileBytes(dir.file("damaged.lnd"), std::vector<uint8_t>(3000, 7)));
    EXPECT_FALSE(loadAnother(*editor, dir.file("damaged.lnd"), error));
    EXPECT_TRUE(editor->history.modified()) << "a refused load keeps the edited landscape";
    EXPECT_TRUE(loadAnother(*editor, path, error)) << error;
    EXPECT_FALSE(editor->history.modified()) << "another landscape loaded";
}

// Each way of closing the landscape, with each answer to the question.
TEST_F(UnsavedChanges, ClosingAsksFirstAndOnlyASaveOrDontSaveLetsItClose)
{
    // The loops below give three triggers times five answers, fifteen combinations.
    enum class Trigger { closeBox, menuQuit, menuLoad };
    enum class Answer { cancel, dontSave, saveChosen, saveCancelled, saveFails };
    const char* const triggerNames[] = {"close box", "menu quit", "menu load"};
    const char* const answerNames[] = {"Cancel", "Don't Save", "Save", "Save, never named, dialog cancelled",
                                       "Save, the save fails"};

    for (const Trigger trigger : {Trigger::closeBox, Trigger::menuQuit, Trigger::menuLoad}) {
        for (const Answer answer : {Answer::cancel, Answer::dontSave, Answer::saveChosen, Answer::saveCancelled,
                                    Answer::saveFails}) {
            SCOPED_TRACE(std::string(triggerNames[int(trigger)]) + ", " + answerNames[int(answer)]);
            // The stroke makes the landscape modified; the host is replaced after it, so the
            // recorded questions, dialogs and messages start empty for this combination.
            SetUp();
            stroke(false, true);
            host = ScriptedHost();

            switch (answer) {
            case Answer::cancel: host.saveAnswers = {SaveChangesAnswer::Cancel}; break;
            case Answer::dontSave: host.saveAnswers = {SaveChangesAnswer::DontSave}; break;
            case Answer::saveCancelled:
                // Only a landscape that was never named asks where to save.
                session->files().fileName.clear();
                host.saveAnswers = {SaveChangesAnswer::Save};
                host.dialogAnswers = {std::nullopt};
                break;
            case Answer::saveChosen:
            case Answer::saveFails:
                // Saved to the open file, with no dialog.
                host.saveAnswers = {SaveChangesAnswer::Save};
                break;
            }
            // The load's own open dialog, when it comes to that, is cancelled.
            host.dialogAnswers.push_back(std::nullopt);

            switch (trigger) {
            case Trigger::closeBox: {
                Message close;
                close.type = Message::Type::Close;
                host.messages.push_back(close);
                break;
            }
            case Trigger::menuQuit: editor->menu.level = MenuLevel::Top; editor->menu.quitRequested = true; break;
            case Trigger::menuLoad: editor->menu.level = MenuLevel::Top; editor->menu.loadRequested = true; break;
            }

            bool ended = false;
            {
                // Only for the failing save does the sync step fail with EIO; the fault ends with
                // the block, before any check reads the file.
                std::optional<ScopedWriteFault> fault;
                if (answer == Answer::saveFails)
                    fault.emplace(WriteStep::sync, EIO);
                ended = endsWithin(3);
            }

            // Every combination asks the save-changes question exactly once.
            ASSERT_EQ(host.questions.size(), 1u);
            // A landscape without a name is shown under a different name, so its question text is
            // not compared.
            if (answer != Answer::saveCancelled) {
                EXPECT_EQ(host.questions[0], "Tellurix 1.0b SE|Save changes to \u201Cisland.lnd\u201D before closing?");
            }
            const bool asked = std::find(host.dialogTitles.begin(), host.dialogTitles.end(),
                                         "Tellurix 1.0b SE - Save As") != host.dialogTitles.end();
            EXPECT_EQ(asked, answer == Answer::saveCancelled);
            const bool saved = answer == Answer::saveChosen;
            // Only Don't Save or a successful Save may let the landscape close: for a failed save
            // mayClose is false, and one error message is expected.
            const bool mayClose = answer == Answer::dontSave || saved;
            // The menu's load never ends the loop. Its own Load dialog opens only when closing was
            // allowed, and since that dialog is cancelled the editor stays running.
            if (trigger == Trigger::menuLoad) {
                const bool opened = host.dialogTitles.size() > 0 &&
                                    host.dialogTitles.back() == "Tellurix 1.0b SE - Load";
                EXPECT_EQ(opened, mayClose);
                EXPECT_FALSE(editor->menu.loadRequested);
                EXPECT_FALSE(ended);
            } else {
                EXPECT_EQ(ended, mayClose);
                EXPECT_FALSE(editor->menu.quitRequested && !ended);
                EXPECT_FALSE(input.quitPosted && !ended);
            }
            // Only a successful save changes the file on disk; cancelling, Don't Save and a failed
            // save leave the original bytes.
            if (saved)
                EXPECT_NE(readFileBytes(path), original);
            else
                EXPECT_EQ(readFileBytes(path), original);
            EXPECT_EQ(editor->history.modified(), !saved);
            EXPECT_EQ(host.shownMessages.size(), answer == Answer::saveFails ? 1u : 0u);
            // No temporary or copied file is left beside island.lnd, not even after the failed
            // sync.
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"island.lnd"});

            // An Exposed message has to lead to further frames, which shows that the refused close
            // left the editor drawing.
            if (!ended && trigger != Trigger::menuLoad) {
                // Kept open: the editor goes on, and draws again once its window shows anew
                // (an editor with nothing to draw rests).
                const int frames = host.frames;
                Message exposed;
                exposed.type = Message::Type::Exposed;
                host.messages.push_back(exposed);
                EXPECT_FALSE(endsWithin(3));
                EXPECT_GT(host.frames, frames);
            }
            // Unloading here releases this combination's landscape before the next SetUp replaces
            // the editor.
            unload(*editor);
        }
    }
}

// Undoing back to the saved state leaves nothing to ask about; redoing past it asks again.
TEST_F(UnsavedChanges, UndoToTheSavedStateClosesWithoutAQuestionRedoAsksAgain)
{
    Message close;
    close.type = Message::Type::Close;
    stroke(false, true);
    // Undoing the only stroke returns the history to its saved state, so the close that follows
    // ends the loop without asking.
    ASSERT_TRUE(undoStroke(*editor));
    host.messages.push_back(close);
    EXPECT_TRUE(endsWithin(3));
    EXPECT_TRUE(host.questions.empty());

    ASSERT_TRUE(redoStroke(*editor));
    // quitPosted is reset so that the earlier close does not carry into the run after the redo.
    input.quitPosted = false;
    host.saveAnswers = {SaveChangesAnswer::Cancel};
    host.messages.push_back(close);
    EXPECT_FALSE(endsWithin(3));
    EXPECT_EQ(host.questions.size(), 1u);
}

// With no changes, the close box ends the loop without a question, but the menu's quit still asks
// its yes-or-no question and ends once it is answered yes.
TEST_F(UnsavedChanges, WithoutChangesTheCloseBoxEndsSilentlyAndQuitAsksItsOwnQuestion)
{
    Message close;
    close.type = Message::Type::Close;
    host.messages.push_back(close);
    EXPECT_TRUE(endsWithin(3));
    EXPECT_TRUE(host.questions.empty());

    editor->menu.quitRequested = true;
    host.yesNoAnswers = {true};
    input.quitPosted = false;
    EXPECT_TRUE(endsWithin(2));
    EXPECT_EQ(host.questions, std::vector<std::string>{"Quit?|Are you sure you want to quit?"});
}

}  // namespace
