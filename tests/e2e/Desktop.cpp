/*
 * Runs the editor under test on a private Xvfb server and drives it with xdotool, judging progress
 * by the editor's own frame count rather than wall-clock sleeps. ChildProcess starts and reaps
 * long-lived programs, runCommand runs short tools and captures their output, and VirtualDesktop
 * starts the server, loads Xlib at run time for screenshots and close requests, and runs tools
 * against its display. FrameClock reads the counter file the editor rewrites each frame, and
 * settledScreenshot uses it to wait until the screen stops changing; every timeout is scaled by
 * slowdown(). EditorOnDesktop copies the sample data, writes a scripted file chooser, builds the
 * editor's environment and starts it, and only after start or startAnsweringQuestion has found the
 * window and its origin do the pointer, key and screenshot methods aim at the right place.
 */
#include "Desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The pointers borrow each string's storage, so the strings must outlive the result; the closing
// null is the end marker execvp needs.
std::vector<char*> pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (const std::string& s : strings)
        result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

// In the child: apply the environment, the directory and the output, then exec.
[[noreturn]] void execChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                            const std::string& workingDirectory, int outputFd)
{
    // This runs after fork, so these variables reach only the child and the program it execs.
    for (const auto& [name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    // Exit code 126 for an unusable directory and 127 for a failed exec let the parent tell these
    // failures apart through wait().
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
        _exit(126);
    if (outputFd >= 0) {
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
    }
    // Standard input comes from /dev/null so the child never reads from the test's terminal.
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0)
        dup2(devNull, STDIN_FILENO);
    std::vector<char*> args = pointers(argv);
    execvp(args[0], args.data());
    _exit(127);
}

}  // namespace

ChildProcess::~ChildProcess() { stop(); }

// The log is opened close-on-exec, so only the stdout and stderr copies made by dup2 in the child
// survive exec. If the open fails, out is -1 and the child keeps the test's own output. Returns
// false only when fork fails; ended_ is cleared so running() polls the new pid.
bool ChildProcess::start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         const std::string& workingDirectory, const std::string& outputPath)
{
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = fork();
    if (pid_ == 0)
        execChild(argv, env, workingDirectory, out);
    if (out >= 0)
        close(out);
    ended_ = false;
    return pid_ > 0;
}

// Reaps without blocking; once the child has been reaped its pid cannot be waited on again, so
// ended_ and status_ keep the answer for later calls and for wait().
bool ChildProcess::running() const
{
    if (pid_ <= 0 || ended_)
        return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_)
        ended_ = true;
    return !ended_;
}

// Polls every 20 ms. Returns -1 on timeout or when nothing was started, the exit code for a normal
// exit, and -2 for an end by signal; a server stopped by SIGTERM therefore gives -2.
int ChildProcess::wait(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ <= 0)
        return -1;
    if (WIFEXITED(status_))
        return WEXITSTATUS(status_);
    return -2;
}

// SIGTERM first, and SIGKILL only when wait still reports -1 after 5 s, i.e. the child is still
// running; a child that dies from SIGTERM gives -2 and is not killed again. The destructor calls
// this, so a started child is always reaped.
void ChildProcess::stop()
{
    if (!running())
        return;
    kill(pid_, SIGTERM);
    if (wait(5.0) == -1) {
        kill(pid_, SIGKILL);
        wait(5.0);
    }
}

// Returns the tool's exit code, -1 when a pipe cannot be made, or -2 for an end by signal. Output
// is appended to output and errors, not replacing what they hold. The pipes are close-on-exec, but
// the dup2 copies on stdout and stderr stay open across exec.
int runCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               std::string& output, std::string& errors)
{
    int outFds[2];
    int errFds[2];
    if (pipe2(outFds, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(errFds, O_CLOEXEC) != 0) {
        close(outFds[0]);
        close(outFds[1]);
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(outFds[1], STDOUT_FILENO);
        dup2(errFds[1], STDERR_FILENO);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args = pointers(argv);
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent must drop its write ends, or a read would never see end of file after the child
    // exits and the loop below would not end.
    close(outFds[1]);
    close(errFds[1]);
    // Both pipes are drained together, so a child that fills one while we wait on the other
    // cannot stall.
    pollfd ends[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
    std::string* into[2] = {&output, &errors};
    char buffer[65536];
    // open counts the pipes still being read; a read of 0 or a failure other than EINTR retires
    // that end by setting its fd to -1, which poll then ignores. poll waits without a timeout.
    for (int open = 2; open > 0;) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(ends[i].fd);
                ends[i].fd = -1;
                --open;
            }
        }
    }
    // Ends still open here are those left when poll failed with something other than EINTR.
    for (const pollfd& end : ends)
        if (end.fd >= 0)
            close(end.fd);
    int status = 0;
    // Repeats on EINTR so the child is always reaped and its status is read.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// On any failure display_ stays empty, and connection() then refuses to connect. The pipe is not
// close-on-exec, so Xvfb inherits the write end whose number it is given.
VirtualDesktop::VirtualDesktop()
{
    // Xvfb picks a free display and writes its number to the descriptor we give it.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    // -noreset: a server resets when its last client leaves, and drops the connections that
    // come while it does; between two programs of a test there may be no client for a moment.
    // -r: no auto-repeat, which would turn one key sent by a tool that stalls for a moment
    // between press and release into several presses.
    const std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                           size, "-nolisten", "tcp", "-noreset", "-r"};
    if (!server_.start(argv, {}, "", "/dev/null")) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return;
    }
    // Dropping our write end lets the read below end when Xvfb exits without writing.
    close(pipeFds[1]);
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    char c;
    // Reads one byte at a time up to the newline, each wait limited to 20 s; if Xvfb writes "1\n",
    // display_ becomes ":1".
    while (poll(&readable, 1, 20000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

// Xlib, loaded at run time, and one connection to the desktop's server.
struct VirtualDesktop::Connection {
    void* library = nullptr;
    Display* display = nullptr;
    // Filled by open() through dlsym; each stays null until its symbol is found.
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;

    // The display is closed before the library is unloaded, because closeDisplay lives in that
    // library.
    ~Connection()
    {
        if (display)
            closeDisplay(display);
        if (library)
            dlclose(library);
    }

    template <typename F>
    bool find(F& function, const char* name)
    {
        // dlsym returns a data pointer, so the cast is needed to call it with F's signature.
        function = reinterpret_cast<F>(dlsym(library, name));
        return function != nullptr;
    }

    bool open(const std::string& name)
    {
        // Loaded locally, so Xlib's symbols are not made visible to other libraries. If any symbol
        // is missing, open fails, and the destructor still unloads what was loaded.
        library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library || !find(openDisplay, "XOpenDisplay") || !find(closeDisplay, "XCloseDisplay") ||
            !find(internAtom, "XInternAtom") || !find(sendEvent, "XSendEvent") || !find(flush, "XFlush") ||
            !find(getImage, "XGetImage"))
            return false;
        display = openDisplay(name.c_str());
        return display != nullptr;
    }
};

VirtualDesktop::~VirtualDesktop()
{
    // The Xlib connection is closed while its server still runs, before the server is stopped.
    connection_.reset();
    server_.stop();
}

VirtualDesktop::Connection* VirtualDesktop::connection() const
{
    // Made on first use; a failed open is thrown away, so the next call tries again.
    if (!connection_ && ok()) {
        auto made = std::make_unique<Connection>();
        if (made->open(display_))
            connection_ = std::move(made);
    }
    return connection_.get();
}

// Runs a tool against this desktop's display; its stderr goes to the test's stderr, and its stdout
// is handed back only when output is given.
int VirtualDesktop::tool(const std::vector<std::string>& argv, std::string* output) const
{
    std::string out;
    std::string errors;
    const int code = runCommand(argv, {{"DISPLAY", display_}}, out, errors);
    std::fputs(errors.c_str(), stderr);
    if (output)
        *output = std::move(out);
    return code;
}

// Polls xdotool every 100 ms. The title goes into the pattern unescaped, so it acts as an extended
// regular expression, anchored to the whole name. Returns the first matching window id as decimal
// text, or empty at the deadline.
std::string VirtualDesktop::findWindow(pid_t pid, const std::string& title, double seconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string found;
        tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^" + title + "$"},
             &found);
        std::istringstream lines(found);
        std::string first;
        if (std::getline(lines, first) && !first.empty())
            return first;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// Takes X= and Y= from xdotool's shell-style output; left and top keep their old values when a
// line is missing.
void VirtualDesktop::windowOrigin(const std::string& window, int& left, int& top) const
{
    std::string geometry;
    tool({"xdotool", "getwindowgeometry", "--shell", window}, &geometry);
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0)
            left = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0)
            top = std::stoi(line.substr(2));
    }
}

// Returns the whole screen as packed RGB, row by row, kWidth·kHeight·3 bytes. It is empty when
// there is no connection or no image, and for any pixel format other than 32-bit 0xRRGGBB.
std::vector<unsigned char> VirtualDesktop::screenshot() const
{
    Connection* x = connection();
    if (!x)
        return {};
    // DefaultRootWindow is a macro reading the Display structure, so it needs no symbol from the
    // loaded library.
    XImage* image = x->getImage(x->display, DefaultRootWindow(x->display), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<unsigned char> rgb;
    // The server's 24-bit screen: four bytes a pixel, the channels where the masks say.
    if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
        image->blue_mask == 0xFF) {
        rgb.reserve(std::size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const unsigned char*>(image->data) + std::size_t(y) * image->bytes_per_line;
            for (int column = 0; column < kWidth; ++column) {
                uint32_t pixel;
                std::memcpy(&pixel, row + std::size_t(column) * 4, 4);
                // Each pixel is taken as a 32-bit value and swapped when the image's byte order is
                // most significant first, before the shifts pick red, green and blue.
                if (image->byte_order == MSBFirst)
                    pixel = __builtin_bswap32(pixel);
                rgb.push_back(static_cast<unsigned char>(pixel >> 16));
                rgb.push_back(static_cast<unsigned char>(pixel >> 8));
                rgb.push_back(static_cast<unsigned char>(pixel));
            }
        }
    }
    // XDestroyImage is a macro that calls the image's own destroy function, so it also works
    // without Xlib being linked.
    XDestroyImage(image);
    return rgb;
}

bool VirtualDesktop::savePng(const std::string& path) const
{
    // Uses ImageMagick's import to write the root window; true only when the tool exits with 0.
    return tool({"import", "-window", "root", path}) == 0;
}

// Sends the WM_DELETE_WINDOW message a window manager sends when a window's close button is
// pressed. The window id is xdotool's decimal text, and stoul throws if it is not a number.
bool VirtualDesktop::closeWindow(const std::string& window) const
{
    Connection* x = connection();
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = x->internAtom(x->display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x->internAtom(x->display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = x->sendEvent(x->display, event.xclient.window, False, NoEventMask, &event) != 0;
    // Xlib buffers requests; without the flush the message might not reach the server before the
    // test goes on.
    x->flush(x->display);
    return sent;
}

// Counts differing bytes. Vectors of different lengths count as wholly different by the longer
// length, so an empty and a full screenshot never compare equal, while two empty ones give 0.
std::size_t difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

namespace e2e {

namespace {

// Matched exactly by focusMessageBox, which escapes it; kWindowTitle below also accepts the
// file-name suffix.
const std::string kTitle = "Tellurix 1.0b SE";
// The editor's window: the program's name, then the file's ("Tellurix 1.0b SE — sample.lnd *").
const std::string kWindowTitle = "Tellurix 1.0b SE( .+)?";

std::string number(int value) { return std::to_string(value); }

}  // namespace

// A factor of 4 under AddressSanitizer, times the environment variable; an unset, unparsable or
// below-1 value counts as 1. An ASan build with the variable set to 3 gives 12.
int slowdown()
{
#if defined(__SANITIZE_ADDRESS__)
    const int build = 4;
#else
    const int build = 1;
#endif
    const char* machine = std::getenv("TELLURIX_TEST_SLOWDOWN");
    const int factor = machine ? std::atoi(machine) : 1;
    return build * std::max(factor, 1);
}

bool waitUntil(const std::function<bool()>& done, double seconds)
{
    // The deadline is stretched by slowdown(); done is polled every 5 ms and is checked once more
    // after the deadline before the wait gives up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * slowdown());
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A missing, empty or unreadable counter file reads as 0.
long long FrameClock::now() const
{
    // The program rewrites the whole count in one write; a read that met a write half done
    // would disagree with the next one, so two reads in a row must agree.
    const auto read = [this] {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 0LL;
        char text[32] = {};
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        return got > 0 ? std::atoll(text) : 0LL;
    };
    long long last = read();
    // Reads again until two reads in a row agree.
    for (long long next = read(); next != last; next = read())
        last = next;
    return last;
}

// Removing the file makes the count start from 0 for the next process; start() calls this before
// launching.
void FrameClock::reset() const { std::filesystem::remove(path_); }

bool FrameClock::waitFor(long long target, const ChildProcess& process) const
{
    // Stops waiting early if the process ends, but still returns false unless the target count was
    // reached.
    return waitUntil([&] { return now() >= target || !process.running(); }) && now() >= target;
}

bool FrameClock::waitAnimation(double seconds, const ChildProcess& process) const
{
    // The frame under way when the call came may have begun long before; it counts for nothing.
    long long seen = now();
    auto seenAt = std::chrono::steady_clock::now();
    bool first = true;
    double animated = 0.0;
    return waitUntil([&] {
        const long long count = now();
        if (count > seen) {
            const auto at = std::chrono::steady_clock::now();
            const double each = std::chrono::duration<double>(at - seenAt).count() / double(count - seen);
            // The first interval is skipped because it began at the call, not at a frame boundary.
            if (!first)
                animated += double(count - seen) * std::min(each, kLongestAnimationStep);
            first = false;
            seen = count;
            seenAt = at;
        }
        return animated >= seconds || !process.running();
    }) && animated >= seconds;
}

// Waits kInputFrames so pending input is handled, then screenshots every kStillFrames until two in
// a row are equal. Returns empty if the process ends, a frame wait fails, or 200 looks pass
// without agreement.
std::vector<unsigned char> settledScreenshot(const VirtualDesktop& desktop, const FrameClock& frames,
                                             const ChildProcess& process)
{
    if (!frames.waitFrames(kInputFrames, process))
        return {};
    std::vector<unsigned char> last = desktop.screenshot();
    // A turn of the menu or a fading message lasts well under a second; 200 looks are more
    // than any of them needs at any frame rate.
    for (int look = 0; look < 200; ++look) {
        if (!frames.waitFrames(kStillFrames, process))
            return {};
        std::vector<unsigned char> next = desktop.screenshot();
        if (!next.empty() && difference(next, last) == 0)
            return next;
        last = std::move(next);
    }
    return {};
}

// A missing file gives an empty string.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tries to start the program twice, stopping it between attempts. Each attempt gets 30 s times
// slowdown(), searched in 1 s slices so an early exit is noticed. The first attempt's diagnostics
// are kept and reported either with success or in error.
std::string startWithWindow(const VirtualDesktop& desktop, ChildProcess& process,
                            const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                            const std::string& directory, const std::string& logPath, const std::string& title,
                            std::string& error)
{
    std::string firstAttempt;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!process.start(argv, env, directory, logPath)) {
            error = "cannot start " + argv.front();
            return {};
        }
        std::string window;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30 * slowdown());
        while (window.empty() && process.running() && std::chrono::steady_clock::now() < deadline)
            window = desktop.findWindow(process.pid(), title, 1.0);
        if (!window.empty()) {
            if (!firstAttempt.empty())
                std::fprintf(stderr, "started on the second attempt; %s\n", firstAttempt.c_str());
            return window;
        }
        if (!process.running()) {
            error = firstAttempt + "the program ended before its window showed; it said: " + readText(logPath);
            return {};
        }
        std::string anyWindow;
        desktop.tool({"xdotool", "search", "--name", title}, &anyWindow);
        // Linux's wchan names the kernel function the process is blocked in, showing where it
        // hangs.
        const std::string state = readText("/proc/" + std::to_string(process.pid()) + "/wchan");
        firstAttempt += "attempt " + std::to_string(attempt + 1) + ": no window in time (windows named so: [" +
                        anyWindow + "], waiting in: " + state + "; it said: " + readText(logPath) + "); ";
        process.stop();
    }
    error = firstAttempt;
    return {};
}

// Each regex metacharacter in the title is escaped so the name matches literally. Windows equal to
// except are skipped. Returns the first window that takes the focus, or empty when waitUntil's
// time runs out.
std::string focusMessageBox(const VirtualDesktop& desktop, const std::string& title, const std::string& except)
{
    // xdotool takes the name as an extended regular expression.
    std::string pattern = "^";
    for (char c : title) {
        if (std::strchr(".^$*+?()[]{}|\\", c))
            pattern += '\\';
        pattern += c;
    }
    pattern += '$';
    std::string focused;
    waitUntil([&] {
        std::string found;
        desktop.tool({"xdotool", "search", "--onlyvisible", "--name", pattern}, &found);
        std::istringstream lines(found);
        for (std::string window; std::getline(lines, window);) {
            if (window.empty() || window == except)
                continue;
            if (desktop.tool({"xdotool", "windowfocus", "--sync", window}) == 0) {
                focused = window;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // xdotool is not free
        return false;
    });
    return focused;
}

EditorOnDesktop::EditorOnDesktop(const VirtualDesktop& desktop, const std::string& directory)
    : desktop_(desktop), directory_(directory)
{
}

// copy_file without options fails when the destination already exists, so this works once per
// directory.
bool EditorOnDesktop::copySampleData(std::string& error)
{
    for (const char* name : {"Brushes.txt", "Tellurix.dat", "sample.lnd"}) {
        std::error_code failure;
        std::filesystem::copy_file(std::string(TELLURIX_BINARY_DIR) + "/" + name, file(name), failure);
        if (failure) {
            error = std::string("cannot copy ") + name + " from the build directory: " + failure.message();
            return false;
        }
    }
    return true;
}

// Must run before start(), since environment() passes the chooser only when chooser.sh exists.
// Each run of the script bumps a count in asked.txt and prints the answer on that line; a missing
// or empty line exits with 1.
void EditorOnDesktop::answerChooser(const std::vector<std::string>& answers)
{
    std::ofstream list(file("answers.txt"));
    for (const std::string& answer : answers)
        list << answer << '\n';
    list.close();
    // A line past the list's end is empty, and an empty answer is a cancel.
    const std::string path = file("chooser.sh");
    std::ofstream script(path);
    script << "#!/bin/sh\n"
           << "cd '" << directory_ << "' || exit 1\n"
           << "n=$(( $(cat asked.txt 2>/dev/null || echo 0) + 1 ))\n"
           << "echo $n > asked.txt\n"
           << "answer=$(sed -n \"${n}p\" answers.txt)\n"
           << "[ -n \"$answer\" ] || exit 1\n"
           << "printf '%s\\n' \"$answer\"\n";
    script.close();
    ::chmod(path.c_str(), 0755);
}

// How many times the chooser script was run; 0 before its first run.
int EditorOnDesktop::chooserQuestions() const
{
    const std::string asked = readText(file("asked.txt"));
    return asked.empty() ? 0 : std::stoi(asked);
}

// The editor's state goes into a directory of this test's own, and the frame counter into
// frames_'s file. Message boxes are turned off unless asked for.
std::map<std::string, std::string> EditorOnDesktop::environment(bool messageBoxes) const
{
    std::map<std::string, std::string> env = {{"DISPLAY", desktop_.display()},
                                              {"XDG_STATE_HOME", stateDirectory()},
                                              {"TELLURIX_FRAME_COUNTER", frames_.path()}};
    if (!messageBoxes)
        env["TELLURIX_NO_MESSAGE_BOXES"] = "1";
    if (std::filesystem::exists(file("chooser.sh")))
        env["TELLURIX_FILE_CHOOSER"] = file("chooser.sh");
    return env;
}

// The counter is reset before the launch, so counts left from an earlier run cannot satisfy a
// wait.
bool EditorOnDesktop::start(const std::string& landscape, std::string& error, bool messageBoxes)
{
    frames_.reset();
    window_ = startWithWindow(desktop_, process_, {TELLURIX_BINARY_DIR "/tellurix", file(landscape)},
                              environment(messageBoxes), directory_, logPath(), kWindowTitle, error);
    return !window_.empty() && prepareWindow(error);
}

// The question box shows before the main window, so this looks for the box first and sends the
// keys to it. With no answer it returns true with window_ empty and the box still open.
bool EditorOnDesktop::startAnsweringQuestion(const std::string& landscape, const std::vector<std::string>& answer,
                                             std::string& error)
{
    window_.clear();
    frames_.reset();
    if (!process_.start({TELLURIX_BINARY_DIR "/tellurix", file(landscape)}, environment(true), directory_,
                        logPath())) {
        error = "the editor did not start";
        return false;
    }
    const std::string box = e2e::focusMessageBox(desktop_, kTitle);
    if (box.empty()) {
        error = "no question showed; the editor said: " + log();
        return false;
    }
    if (answer.empty())
        return true;
    for (const std::string& name : answer)
        key(name);
    // The box carries the editor's name too, and may still be seen for a moment.
    waitUntil([&] {
        window_ = desktop_.findWindow(process_.pid(), kWindowTitle, 1.0);
        return (!window_.empty() && window_ != box) || !process_.running();
    });
    if (window_.empty() || window_ == box) {
        error = "no window after the answer; the editor said: " + log();
        return false;
    }
    return prepareWindow(error);
}

// The origin found here is what clientPixel relies on. The pointer is parked at (5, 5) in the
// window before frames are judged.
bool EditorOnDesktop::prepareWindow(std::string& error)
{
    desktop_.windowOrigin(window_, left_, top_);
    if (desktop_.tool({"xdotool", "windowfocus", "--sync", window_}) != 0) {
        error = "cannot give the editor's window the focus";
        return false;
    }
    moveTo(5, 5);
    // While the landscape's textures are built the window shows the clear colour and a
    // progress bar; the view is ready once a frame of the landscape has been drawn.
    while (!showsAFrame(desktop_.screenshot())) {
        // Each failed look waits one frame; if the process ends, the wait fails and so does the
        // start.
        if (!waitFrames(1)) {
            error = "the window showed nothing but its clear colour; the editor said: " + log();
            return false;
        }
    }
    if (settledScreenshot().empty()) {
        error = "the view did not settle; the editor said: " + log();
        return false;
    }
    return true;
}

// True once any client pixel differs from the top-left one. A screenshot shorter than the full
// screen, such as an empty one, counts as no frame.
bool EditorOnDesktop::showsAFrame(const std::vector<unsigned char>& screenshot) const
{
    if (screenshot.size() < std::size_t(VirtualDesktop::kWidth) * VirtualDesktop::kHeight * 3)
        return false;
    const std::array<int, 3> first = clientPixel(screenshot, 0, 0);
    for (int y = 0; y < kClientHeight; ++y)
        for (int x = 0; x < kClientWidth; ++x)
            if (clientPixel(screenshot, x, y) != first)
                return true;
    return false;
}

// The index is row-major in packed RGB; with left_ 10 and top_ 20, pixel (0, 0) starts at byte
// (20·kWidth + 10)·3.
std::array<int, 3> EditorOnDesktop::clientPixel(const std::vector<unsigned char>& screenshot, int x, int y) const
{
    const std::size_t i = (std::size_t(top_ + y) * VirtualDesktop::kWidth + std::size_t(left_ + x)) * 3;
    return {screenshot[i], screenshot[i + 1], screenshot[i + 2]};
}

std::string EditorOnDesktop::focusMessageBox() const { return e2e::focusMessageBox(desktop_, kTitle, window_); }

std::vector<unsigned char> EditorOnDesktop::settledScreenshot() const
{
    return e2e::settledScreenshot(desktop_, frames_, process_);
}

// Returns the first settled screenshot that differs from before, or empty when the process ends or
// kChangeFrames frames pass without a change; if the count reads 100, the last frame allowed is
// 100 + kChangeFrames.
std::vector<unsigned char> EditorOnDesktop::settledChangeFrom(const std::vector<unsigned char>& before) const
{
    const long long last = frames_.now() + kChangeFrames;
    for (;;) {
        std::vector<unsigned char> view = settledScreenshot();
        if (view.empty() || difference(view, before) != 0)
            return view;
        if (frames_.now() >= last)
            return {};
    }
}

void EditorOnDesktop::moveTo(int x, int y) const
{
    // Coordinates are relative to the editor's window.
    desktop_.tool({"xdotool", "mousemove", "--window", window_, number(x), number(y)});
}

// Moves in equal steps with integer division, starting after the start point; from (200, 320) to
// (440, 260) in 12 steps, step 1 lands at (220, 315) and step 12 exactly at the end. Two frames
// between moves let the editor see each position.
void EditorOnDesktop::dragTo(int fromX, int fromY, int toX, int toY, int steps) const
{
    for (int step = 1; step <= steps; ++step) {
        moveTo(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
        waitFrames(2);
    }
}

// The key goes to whichever window has the focus.
void EditorOnDesktop::key(const std::string& name) const { desktop_.tool({"xdotool", "key", name}); }
void EditorOnDesktop::keyDown(const std::string& name) const { desktop_.tool({"xdotool", "keydown", name}); }
void EditorOnDesktop::keyUp(const std::string& name) const { desktop_.tool({"xdotool", "keyup", name}); }
void EditorOnDesktop::buttonDown(int button) const { desktop_.tool({"xdotool", "mousedown", number(button)}); }
void EditorOnDesktop::buttonUp(int button) const { desktop_.tool({"xdotool", "mouseup", number(button)}); }

// The button is released even when the frame wait fails; the result tells whether the frames
// passed.
bool EditorOnDesktop::holdLeftButton(int frames) const
{
    buttonDown(1);
    const bool held = waitFrames(frames);
    buttonUp(1);
    return held;
}

bool EditorOnDesktop::clickStroke(std::string& error) const
{
    // A reference taken without the footprint lets the next change show that the brush follows the
    // pointer.
    moveTo(5, 5);  // over the sky, where no footprint shows
    const std::vector<unsigned char> parked = settledScreenshot();
    moveTo(kClientWidth / 2, kClientHeight / 2);
    const std::vector<unsigned char> pointed = settledChangeFrom(parked);
    if (pointed.empty()) {
        error = "the brush did not follow the pointer";
        return false;
    }
    buttonDown(1);
    buttonUp(1);
    if (settledChangeFrom(pointed).empty()) {
        error = "the stroke changed nothing on screen";
        return false;
    }
    return true;
}

// True when the file exists, even if the program has ended since writing it.
bool EditorOnDesktop::waitForFile(const std::string& path) const
{
    waitUntil([&] { return std::filesystem::exists(path) || !process_.running(); });
    return std::filesystem::exists(path);
}

}  // namespace e2e
