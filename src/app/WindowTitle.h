// The window title: the program's name, then the landscape's file name and a mark for unsaved
// changes, as desktop programs show them ("Tellurix 1.0b SE — sample.lnd *"). It is handed to
// the desktop only when it changes, not every frame.
#pragma once

#include <functional>
#include <string>

// "Tellurix 1.0b SE — sample.lnd *"; the program's name alone when there is no file.
std::string windowTitle(const std::string& programName, const std::string& filePath, bool modified);

class WindowTitle {
public:
    WindowTitle() = default;
    explicit WindowTitle(std::function<void(const std::string&)> setTitle) : setTitle_(std::move(setTitle)) {}

    // Sets `title` unless it is the one set last.
    void show(const std::string& title);

    const std::string& current() const { return current_; }

private:
    std::function<void(const std::string&)> setTitle_;
    std::string current_;
    bool shown_ = false;
};
