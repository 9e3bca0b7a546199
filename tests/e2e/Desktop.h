// End-to-end harness: an X server of the test's own (Xvfb), the real editor started on it,
// and the desktop tools (xdotool, import) that drive and watch it like a user.
#pragma once

#include <sys/types.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A child process with its own environment additions; stdout and stderr go to files.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& workingDirectory, const std::string& outputPath);
    // Exit code once it ended within `seconds`; -1 on a timeout, -2 when killed by a signal.
    int wait(double seconds);
    bool running() const;
    void stop();  // SIGTERM, then SIGKILL
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    mutable int status_ = 0;
    mutable bool ended_ = false;
};

// Runs a command to its end and returns its exit code; stdout in `output`, stderr in `errors`.
int runCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               std::string& output, std::string& errors);

class VirtualDesktop {
public:
    VirtualDesktop();
    ~VirtualDesktop();
    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

    // Runs a desktop tool (xdotool, import) on this display.
    int tool(const std::vector<std::string>& argv, std::string* output = nullptr) const;
    // The window of process `pid` with the given title, or empty after `seconds`.
    std::string findWindow(pid_t pid, const std::string& title, double seconds) const;
    // Where the window's client area lies on the screen (unchanged when it cannot be told).
    void windowOrigin(const std::string& window, int& left, int& top) const;
    // The whole screen as RGB bytes, read from the server directly (a few milliseconds, where
    // a screenshot program takes a tenth of a second); empty when it cannot be read.
    std::vector<unsigned char> screenshot() const;
    bool savePng(const std::string& path) const;
    // Asks the window to close, as the close box does (WM_DELETE_WINDOW).
    bool closeWindow(const std::string& window) const;

    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

private:
    ChildProcess server_;
    std::string display_;
    // The test's own connection to the server, through Xlib loaded at run time (the test
    // programs do not link it): made at the first use.
    struct Connection;
    mutable std::unique_ptr<Connection> connection_;
    Connection* connection() const;
};

// Number of bytes that differ between two screenshots.
std::size_t difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

// Helpers for driving the editor itself. In a namespace of their own, since the older test
// files have local functions of the same names.
namespace e2e {

// How many times longer the editor takes for a frame in this build: sanitizer builds draw
// several times slower, and a slow machine may say how much slower it is in
// TELLURIX_TEST_SLOWDOWN (a whole number). Every failure limit of a wait is stretched by this;
// no wait decides a result by its length.
int slowdown();

// Waits until `done()` is true, looking every few milliseconds; false when it is still false
// after `seconds` times the slowdown (a failure limit, far above what a loaded machine needs).
bool waitUntil(const std::function<bool()>& done, double seconds = 60.0);

// The editor's count of the frames it has presented, read from the file the program rewrites
// after every frame when TELLURIX_FRAME_COUNTER names it. Tests wait for frames, never for
// time: an input has been seen and drawn once a few frames have come since it was sent, and a
// program that is stalled draws none, so a still screen then is never taken for a settled one.
class FrameClock {
public:
    explicit FrameClock(std::string path) : path_(std::move(path)) {}
    // The file the program is to write (the value of TELLURIX_FRAME_COUNTER).
    const std::string& path() const { return path_; }
    // Frames presented so far; 0 before the first.
    long long now() const;
    // Forgets the count of an earlier run, so that a new process counts from 0.
    void reset() const;
    // Waits until `process` has presented frame `target`; false when it ended first or the
    // failure limit passed.
    bool waitFor(long long target, const ChildProcess& process) const;
    // Waits for `frames` more frames than have been presented now.
    bool waitFrames(int frames, const ChildProcess& process) const { return waitFor(now() + frames, process); }
    // Waits until the frames presented from now on have run `seconds` of the program's
    // animations (a turn of the chooser, say), which advance each frame by the frame's length
    // but by no more than kLongestAnimationStep, so that a stalled program skips no part of
    // them. The frames' lengths are told from when their counts appear.
    bool waitAnimation(double seconds, const ChildProcess& process) const;
    static constexpr double kLongestAnimationStep = 0.1;

private:
    std::string path_;
};

// Frames after an input until a frame has surely drawn it: the frame under way may have read
// its input before the event came, the next reads it (a release that came with its press is
// held back one more frame), and one more presents it.
constexpr int kInputFrames = 4;

// Frames between two screenshots that must be the same for the view to be at rest: an
// animation changes the picture in every frame.
constexpr int kStillFrames = 2;

// A screenshot once at least kInputFrames frames have been presented since the call and the
// screen is the same before and after kStillFrames more (animations that run on the clock,
// such as a turning menu or a fading message, have ended). Empty when the program ended or
// stalled past the failure limit.
std::vector<unsigned char> settledScreenshot(const VirtualDesktop& desktop, const FrameClock& frames,
                                             const ChildProcess& process);

// The text of a file, empty when it cannot be read.
std::string readText(const std::string& path);

// Starts `argv` in `process` (output to `logPath`) and waits for its visible window titled
// `title`. A start whose window does not show in time is tried once more, with what was seen
// of the first attempt kept, so that a rare stall under load is told apart from a program
// that cannot start. Returns the window, or empty with `error` saying what happened.
std::string startWithWindow(const VirtualDesktop& desktop, ChildProcess& process,
                            const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                            const std::string& directory, const std::string& logPath, const std::string& title,
                            std::string& error);

// Waits for a visible top-level window titled exactly `title` other than `except` (a message
// box of the editor carries the editor's own title) and gives it the keyboard focus. Returns
// the window, or empty after a timeout.
std::string focusMessageBox(const VirtualDesktop& desktop, const std::string& title, const std::string& except = {});

// The real editor on a virtual desktop, run in a directory of the test's own that holds
// copies of the sample data (Brushes.txt, Tellurix.dat, sample.lnd) from the build, with
// message boxes off (unless asked for) and a file chooser that answers its questions in turn
// from a list.
// Pointer positions are client pixels of the editor's window.
class EditorOnDesktop {
public:
    EditorOnDesktop(const VirtualDesktop& desktop, const std::string& directory);
    EditorOnDesktop(const EditorOnDesktop&) = delete;
    EditorOnDesktop& operator=(const EditorOnDesktop&) = delete;

    // Copies the sample data into the directory; false with `error` when a copy fails.
    bool copySampleData(std::string& error);

    // Makes the file chooser answer its n-th question with the n-th of `answers` and any
    // further question with a cancel.
    void answerChooser(const std::vector<std::string>& answers);
    // How many questions the chooser was asked.
    int chooserQuestions() const;
    // The arguments the chooser was given for its n-th question (counted from 1).
    std::vector<std::string> chooserArguments(int question) const;

    // Starts the editor on `landscape` (a name in the directory), waits for its window,
    // gives it the keyboard focus, parks the pointer over the sky at the window's top left
    // and waits until the view stands still. False with `error` when any of it fails.
    bool start(const std::string& landscape, std::string& error, bool messageBoxes = false);
    // The same with `landscape` given to the editor as it is written (a relative name is
    // taken from the directory, where the editor runs).
    bool startNaming(const std::string& landscape, std::string& error, bool messageBoxes = false);
    // Starts the editor on `landscape` with message boxes, waits for the question it asks
    // before its window shows, answers it with the xdotool keys `answer` ("Return", "Tab
    // Return"), then goes on as start() does. Empty `answer`: the question is left open and
    // the window not waited for.
    bool startAnsweringQuestion(const std::string& landscape, const std::vector<std::string>& answer,
                                std::string& error);
    // The editor keeps what it writes between runs (recovery copies) here: a folder of the
    // test's own, never the user's.
    std::string stateDirectory() const { return file("state"); }
    // And what it remembers of the user's settings (settings.ini in its tellurix folder), so
    // that each test starts from the defaults.
    std::string configDirectory() const { return file("config"); }
    // The editor's next message box, focused; empty when none shows in time.
    std::string focusMessageBox() const;

    // The editor's frames; waitFrames(n) waits for n more, false when the editor ended or
    // stalled past the failure limit.
    const FrameClock& frames() const { return frames_; }
    bool waitFrames(int count) const { return frames_.waitFrames(count, process_); }
    bool waitAnimation(double seconds) const { return frames_.waitAnimation(seconds, process_); }

    // The view once the frames since the call have drawn every input sent before it and the
    // screen has come to rest (see e2e::settledScreenshot); empty when the editor ended or
    // stalled.
    std::vector<unsigned char> settledScreenshot() const;
    // The settled view, once it differs from `before`: the input sent last shows. Empty when
    // the settled view is still `before` after kChangeFrames frames.
    std::vector<unsigned char> settledChangeFrom(const std::vector<unsigned char>& before) const;
    static constexpr int kChangeFrames = 30;

    void moveTo(int x, int y) const;
    // Moves the pointer to (x, y) in `steps` motion events with a frame drawn after each, so
    // that frames see the pointer on its way.
    void dragTo(int fromX, int fromY, int toX, int toY, int steps) const;
    // xdotool key names ("ctrl", "v") and buttons (1 left, 2 middle, 3 right).
    void key(const std::string& name) const;
    void keyDown(const std::string& name) const;
    void keyUp(const std::string& name) const;
    void buttonDown(int button) const;
    void buttonUp(int button) const;

    // Presses the left button, waits for `frames` frames and lets it go: a stroke of that
    // many frames (give or take one, as the press and the release each reach the frame under
    // way or the next), on any machine. False when the frames did not come.
    bool holdLeftButton(int frames) const;

    // One click of the height brush in the middle of the view, seen on screen: the footprint
    // follows the pointer there and the stroke changes the view. False with `error` otherwise.
    bool clickStroke(std::string& error) const;

    // Waits for `path` to exist; false when the editor ended first or after the failure limit.
    bool waitForFile(const std::string& path) const;

    // Screen pixel of a client pixel, and the window's client origin on the screen.
    int left() const { return left_; }
    int top() const { return top_; }
    // The RGB of client pixel (x, y) in a screenshot.
    std::array<int, 3> clientPixel(const std::vector<unsigned char>& screenshot, int x, int y) const;
    const std::string& window() const { return window_; }
    ChildProcess& process() { return process_; }
    // Path of the editor's standard output and error, and their text so far.
    std::string logPath() const { return directory_ + "/editor.log"; }
    std::string log() const { return readText(logPath()); }
    std::string file(const std::string& name) const { return directory_ + "/" + name; }

    static constexpr int kClientWidth = 640;
    static constexpr int kClientHeight = 480;
    // The status line's rows at the bottom of the client area (two lines of text at 640 x 480,
    // with room).
    static constexpr int kStatusLineRows = 44;

private:
    std::map<std::string, std::string> environment(bool messageBoxes) const;
    // Gives the window the focus, parks the pointer and waits for the view to settle.
    bool prepareWindow(std::string& error);
    // Whether the client area in `screenshot` holds more than one colour: the editor drew.
    bool showsAFrame(const std::vector<unsigned char>& screenshot) const;

    const VirtualDesktop& desktop_;
    std::string directory_;
    ChildProcess process_;
    FrameClock frames_{directory_ + "/frames"};
    std::string window_;
    int left_ = 0;
    int top_ = 0;
};

}  // namespace e2e
