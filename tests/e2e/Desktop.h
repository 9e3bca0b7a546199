// End-to-end harness: an X server of the test's own (Xvfb), the real editor started on it,
// and the desktop tools (xdotool, import) that drive and watch it like a user.
#pragma once

#include <sys/types.h>

#include <map>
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
    bool running();
    void stop();  // SIGTERM, then SIGKILL
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// Runs a command to its end and returns its exit code; stdout in `output`.
int runCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               std::string& output);

class VirtualDesktop {
public:
    VirtualDesktop();
    ~VirtualDesktop();
    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

    int tool(const std::vector<std::string>& argv, std::string* output = nullptr) const;
    // The window of process `pid` with the given title, or empty after `seconds`.
    std::string findWindow(pid_t pid, const std::string& title, double seconds) const;
    // The whole screen as RGB bytes.
    std::vector<unsigned char> screenshot() const;
    bool savePng(const std::string& path) const;
    // Asks the window to close, as the close box does (WM_DELETE_WINDOW).
    bool closeWindow(const std::string& window) const;

    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

private:
    ChildProcess server_;
    std::string display_;
};

// Number of bytes that differ between two screenshots.
std::size_t difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);
