// The message and frame loop: messages before frames, no frame while minimised, Escape
// steps the menu back, and after each frame the menu's requests and the key commands run
// in a fixed order. What concerns the open file (opening, saving, the questions before
// either) it hands to the file session. Everything it needs from the desktop goes through
// LoopHost, so a test can script a whole session.
#pragma once

#include "app/KeyTable.h"
#include "app/WindowProc.h"
#include "render/StatusModel.h"

#include <algorithm>

class FileSession;
class LoopHost;
struct EditorState;

// Escape: opens the menu, or closes its deepest open level (stepMenuBackFrom).
void stepMenuBack(EditorState& state);

// Escape as the loop handles it: the help panel closes first, then the paint limits panel,
// then the ground panel; without them, stepMenuBack.
void stepBack(EditorState& state);

// A rest's piece of the deferred block textures takes about this long, so that input is seen
// between the pieces; a piece between two frames takes at most a quarter of the frame before
// it (a frame and its piece stay well within 1.5 frames), and never longer than a rest's piece
// (the first frame, which makes the textures it draws, is long).
constexpr double kDeferredSecondsPerRest = 0.008;
inline double deferredSecondsAfterFrame(double frameSeconds)
{
    return std::min(0.25 * frameSeconds, kDeferredSecondsPerRest);
}

class MainLoop : private CommandHost {
public:
    MainLoop(EditorState& state, InputState& input, FileSession& session, LoopHost& host)
        : state_(state), input_(input), session_(session), host_(host)
    {
    }

    enum class Pass { Continue, Quit };

    // One pass: a waiting message is dispatched; otherwise, while the window is active,
    // either Escape is handled, or a frame is drawn and the commands run, or, when nothing
    // changed since the last frame and nothing moves (FramePacing.h), the pass sleeps until
    // input comes or a timer needs a look.
    Pass runPass();

    // Passes until the window is closed, a quit is confirmed or a termination signal came
    // (unsaved changes then stay in the recovery copy); returns the exit code (0).
    int run();

private:
    bool runCommands();  // true when the user confirmed quitting
    void rest();
    void saveAs() override;
    void save() override;
    LoopHost& desktop() override { return host_; }
    void compact() override;
    void runLoadRequest();
    void runSaveAsRequest();
    void runGroundPanelRequest();
    bool consume(int key);

    EditorState& state_;
    InputState& input_;
    FileSession& session_;
    LoopHost& host_;
    // Frames still owed to a message or a command that came after the last frame began. A
    // change is drawn twice: the text layer lays out a panel that just appeared in one frame
    // and shows it at its size in the next.
    static constexpr int kFramesPerChange = 2;
    int framesOwed_ = kFramesPerChange;
    void changed() { framesOwed_ = kFramesPerChange; }
    StatusInput drawnStatus_;  // what the status line of the last frame said
};
