/*
 * Builds the window title from the program's name, the file's display name and an unsaved mark,
 * and passes it on only when it changes.
 */
#include "app/WindowTitle.h"

#include "app/FileNames.h"

std::string windowTitle(const std::string& programName, const std::string& filePath, bool modified)
{
    const std::string name = fileDisplayName(filePath);
    if (name.empty())
        return programName;
    return programName + " \u2014 " + name + (modified ? " *" : "");
}

void WindowTitle::show(const std::string& title)
{
    // The shown_ flag lets a first empty title still reach the desktop, though it equals the empty
    // current_.
    if (shown_ && title == current_)
        return;
    current_ = title;
    shown_ = true;
    if (setTitle_)
        setTitle_(title);
}
