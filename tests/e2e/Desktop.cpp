#include "Desktop.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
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
    for (const auto& [name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
        _exit(126);
    if (outputFd >= 0) {
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
    }
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0)
        dup2(devNull, STDIN_FILENO);
    std::vector<char*> args = pointers(argv);
    execvp(args[0], args.data());
    _exit(127);
}

}  // namespace

ChildProcess::~ChildProcess() { stop(); }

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

bool ChildProcess::running()
{
    if (pid_ <= 0 || ended_)
        return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_)
        ended_ = true;
    return !ended_;
}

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
    close(outFds[1]);
    close(errFds[1]);
    // Both pipes are drained together, so a child that fills one while we wait on the other
    // cannot stall.
    pollfd ends[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
    std::string* into[2] = {&output, &errors};
    char buffer[65536];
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
    for (const pollfd& end : ends)
        if (end.fd >= 0)
            close(end.fd);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

VirtualDesktop::VirtualDesktop()
{
    // Xvfb picks a free display and writes its number to the descriptor we give it.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    const std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                           size, "-nolisten", "tcp"};
    if (!server_.start(argv, {}, "", "/dev/null")) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return;
    }
    close(pipeFds[1]);
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    char c;
    while (poll(&readable, 1, 20000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

VirtualDesktop::~VirtualDesktop() { server_.stop(); }

int VirtualDesktop::tool(const std::vector<std::string>& argv, std::string* output) const
{
    // Xvfb under load now and then drops a new connection at once; the tools then fail
    // before they did anything, and a moment later the same command connects.
    int code = -1;
    std::string out;
    std::string errors;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        out.clear();
        errors.clear();
        code = runCommand(argv, {{"DISPLAY", display_}}, out, errors);
        const bool notConnected = code != 0 && (errors.find("open display") != std::string::npos ||
                                                errors.find("open X server") != std::string::npos);
        if (!notConnected)
            break;
    }
    std::fputs(errors.c_str(), stderr);
    if (output)
        *output = std::move(out);
    return code;
}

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

std::vector<unsigned char> VirtualDesktop::screenshot() const
{
    std::string bytes;
    tool({"import", "-window", "root", "-depth", "8", "rgb:-"}, &bytes);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool VirtualDesktop::savePng(const std::string& path) const
{
    return tool({"import", "-window", "root", path}) == 0;
}

bool VirtualDesktop::closeWindow(const std::string& window) const
{
    // The test program does not link Xlib; it is loaded for this one message.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib)
        return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(xlib, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(xlib, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
        if (Display* x = openDisplay(display_.c_str())) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = std::stoul(window);
            event.xclient.message_type = internAtom(x, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(internAtom(x, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = sendEvent(x, event.xclient.window, False, NoEventMask, &event) != 0;
            flush(x);
            closeDisplay(x);
        }
    }
    dlclose(xlib);
    return sent;
}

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

const std::string kTitle = "Tellurix 1.0b SE";
// The editor's window: the program's name, then the file's ("Tellurix 1.0b SE — sample.lnd *").
const std::string kWindowTitle = "Tellurix 1.0b SE( .+)?";

std::string number(int value) { return std::to_string(value); }

}  // namespace

int slowdown()
{
#if defined(__SANITIZE_ADDRESS__)
    return 4;
#else
    return 1;
#endif
}

void settle(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds * slowdown()));
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
        const std::string state = readText("/proc/" + std::to_string(process.pid()) + "/wchan");
        firstAttempt += "attempt " + std::to_string(attempt + 1) + ": no window in time (windows named so: [" +
                        anyWindow + "], waiting in: " + state + "; it said: " + readText(logPath) + "); ";
        process.stop();
    }
    error = firstAttempt;
    return {};
}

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20 * slowdown());
    while (std::chrono::steady_clock::now() < deadline) {
        std::string found;
        desktop.tool({"xdotool", "search", "--onlyvisible", "--name", pattern}, &found);
        std::istringstream lines(found);
        for (std::string window; std::getline(lines, window);) {
            if (window.empty() || window == except)
                continue;
            if (desktop.tool({"xdotool", "windowfocus", "--sync", window}) == 0)
                return window;
        }
        settle(100);
    }
    return {};
}

EditorOnDesktop::EditorOnDesktop(const VirtualDesktop& desktop, const std::string& directory)
    : desktop_(desktop), directory_(directory)
{
}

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

int EditorOnDesktop::chooserQuestions() const
{
    const std::string asked = readText(file("asked.txt"));
    return asked.empty() ? 0 : std::stoi(asked);
}

std::map<std::string, std::string> EditorOnDesktop::environment(bool messageBoxes) const
{
    std::map<std::string, std::string> env = {
        {"DISPLAY", desktop_.display()}, {"XDG_STATE_HOME", stateDirectory()}, {"XDG_CONFIG_HOME", configDirectory()}};
    if (!messageBoxes)
        env["TELLURIX_NO_MESSAGE_BOXES"] = "1";
    if (std::filesystem::exists(file("chooser.sh")))
        env["TELLURIX_FILE_CHOOSER"] = file("chooser.sh");
    return env;
}

bool EditorOnDesktop::start(const std::string& landscape, std::string& error, bool messageBoxes)
{
    window_ = startWithWindow(desktop_, process_, {TELLURIX_BINARY_DIR "/tellurix", file(landscape)},
                              environment(messageBoxes), directory_, logPath(), kWindowTitle, error);
    return !window_.empty() && prepareWindow(error);
}

bool EditorOnDesktop::startAnsweringQuestion(const std::string& landscape, const std::vector<std::string>& answer,
                                             std::string& error)
{
    window_.clear();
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 * slowdown());
    while ((window_.empty() || window_ == box) && std::chrono::steady_clock::now() < deadline)
        window_ = desktop_.findWindow(process_.pid(), kWindowTitle, 1.0);
    if (window_.empty() || window_ == box) {
        error = "no window after the answer; the editor said: " + log();
        return false;
    }
    return prepareWindow(error);
}

bool EditorOnDesktop::prepareWindow(std::string& error)
{
    desktop_.windowOrigin(window_, left_, top_);
    if (desktop_.tool({"xdotool", "windowfocus", "--sync", window_}) != 0) {
        error = "cannot give the editor's window the focus";
        return false;
    }
    moveTo(5, 5);
    // While the landscape's textures are built the window shows the clear colour alone, and
    // may stand still long enough to look settled; the view is ready once a frame of the
    // landscape and its status line has been drawn.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 * slowdown());
    while (!showsAFrame(desktop_.screenshot())) {
        if (std::chrono::steady_clock::now() > deadline) {
            error = "the window showed nothing but its clear colour; the editor said: " + log();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (settledScreenshot().empty()) {
        error = "the view did not settle; the editor said: " + log();
        return false;
    }
    return true;
}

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

std::array<int, 3> EditorOnDesktop::clientPixel(const std::vector<unsigned char>& screenshot, int x, int y) const
{
    const std::size_t i = (std::size_t(top_ + y) * VirtualDesktop::kWidth + std::size_t(left_ + x)) * 3;
    return {screenshot[i], screenshot[i + 1], screenshot[i + 2]};
}

std::string EditorOnDesktop::focusMessageBox() const { return e2e::focusMessageBox(desktop_, kTitle, window_); }

std::vector<unsigned char> EditorOnDesktop::settledScreenshot() const
{
    std::vector<unsigned char> last = desktop_.screenshot();
    int same = 0;
    for (int attempt = 0; attempt < 400 && same < 2; ++attempt) {
        settle(100);
        std::vector<unsigned char> next = desktop_.screenshot();
        same = difference(next, last) == 0 ? same + 1 : 0;
        last = std::move(next);
    }
    return same == 2 ? last : std::vector<unsigned char>();
}

std::vector<unsigned char> EditorOnDesktop::settledChangeFrom(const std::vector<unsigned char>& before) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20 * slowdown());
    while (difference(desktop_.screenshot(), before) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return settledScreenshot();
}

void EditorOnDesktop::moveTo(int x, int y) const
{
    desktop_.tool({"xdotool", "mousemove", "--window", window_, number(x), number(y)});
}

void EditorOnDesktop::dragTo(int fromX, int fromY, int toX, int toY, int steps) const
{
    for (int step = 1; step <= steps; ++step) {
        moveTo(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
        settle(30);
    }
}

void EditorOnDesktop::key(const std::string& name) const { desktop_.tool({"xdotool", "key", name}); }
void EditorOnDesktop::keyDown(const std::string& name) const { desktop_.tool({"xdotool", "keydown", name}); }
void EditorOnDesktop::keyUp(const std::string& name) const { desktop_.tool({"xdotool", "keyup", name}); }
void EditorOnDesktop::buttonDown(int button) const { desktop_.tool({"xdotool", "mousedown", number(button)}); }
void EditorOnDesktop::buttonUp(int button) const { desktop_.tool({"xdotool", "mouseup", number(button)}); }

bool EditorOnDesktop::holdLeftButton(int milliseconds, int changes) const
{
    const auto start = std::chrono::steady_clock::now();
    const auto least = start + std::chrono::milliseconds(milliseconds * slowdown());
    const auto deadline = start + std::chrono::seconds(60 * slowdown());
    std::vector<unsigned char> last = desktop_.screenshot();
    buttonDown(1);
    int seen = 0;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if ((seen >= changes && now >= least) || now > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<unsigned char> next = desktop_.screenshot();
        seen += difference(next, last) != 0 ? 1 : 0;
        last = std::move(next);
    }
    buttonUp(1);
    return seen >= changes;
}

bool EditorOnDesktop::clickStroke(std::string& error) const
{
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

bool EditorOnDesktop::waitForFile(const std::string& path) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 * slowdown());
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace e2e
