// Message boxes and questions, shown with zenity (the desktop's dialog tool, as the file
// dialogs are) so that the platform owns the box's process: a termination signal ends it at
// once. Where zenity cannot be run, SDL's own box stands in.
#include "platform/ExternalProgram.h"
#include "platform/Platform.h"
#include "platform/SdlDesktop.h"
#include "platform/Signals.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// zenity's own exit status for an error of its own, such as no display.
constexpr int kToolFailed = 128;

void writeToStderr(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", displayText(caption).c_str(), displayText(text).c_str());
    std::fflush(stderr);
}

const char* iconName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Error: return "dialog-error";
    case BoxKind::Warning: return "dialog-warning";
    case BoxKind::Information: break;
    }
    return "dialog-information";
}

// A box with the buttons `labels`, left to right: Return chooses the first (it holds the
// focus) and Escape the last. The index chosen, or `fallback` when the box is closed without
// a button, cannot be shown (`shown` false) or is ended by a termination signal.
int showBox(BoxKind kind, const std::string& caption, const std::string& text, const std::vector<std::string>& labels,
            int fallback, bool& shown)
{
    shown = false;
    if (terminationRequested() || labels.empty() || !displayAvailable())
        return fallback;
    const std::string shownCaption = displayText(caption);
    const std::string shownText = displayText(text);
    std::vector<std::string> arguments = {"zenity", "--question", "--switch", "--no-wrap", "--no-markup",
                                          std::string("--icon-name=") + iconName(kind), "--title=" + shownCaption,
                                          "--text=" + shownText};
    for (const std::string& label : labels)
        arguments.push_back("--extra-button=" + label);
    const ProgramRun run = runModalProgram(arguments);
    switch (run.outcome) {
    case ProgramRun::Outcome::Abandoned:
        shown = true;
        return fallback;
    case ProgramRun::Outcome::Ended:
        if (run.exitCode < 0 || run.exitCode >= kToolFailed)
            break;
        // The button's label is printed; nothing when the box was closed otherwise.
        shown = true;
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (run.output == labels[i])
                return int(i);
        return fallback;
    case ProgramRun::Outcome::NotStarted:
        break;
    }
    return showSdlBox(kind, shownCaption, shownText, labels, fallback, shown);
}

int showBox(BoxKind kind, const std::string& caption, const std::string& text, const std::vector<std::string>& labels,
            int fallback)
{
    bool shown = false;
    return showBox(kind, caption, text, labels, fallback, shown);
}

}  // namespace

// Scripted runs (tests, automation) can turn the boxes off; the texts still reach stderr.
bool messageBoxesWanted()
{
    const char* off = std::getenv("TELLURIX_NO_MESSAGE_BOXES");
    return !(off && *off);
}

void showMessage(const std::string& caption, const std::string& text)
{
    writeToStderr(caption, text);
    if (messageBoxesWanted())
        showMessageBox(caption, text);
}

bool showMessageBox(const std::string& caption, const std::string& text)
{
    bool shown = false;
    showBox(BoxKind::Error, caption, text, {"OK"}, 0, shown);
    return shown;
}

bool askYesNo(const std::string& caption, const std::string& text)
{
    writeToStderr(caption, text);
    if (!messageBoxesWanted())
        return false;
    return showBox(BoxKind::Information, caption, text, {"Yes", "No"}, 1) == 0;
}

SaveChangesAnswer askSaveChanges(const std::string& caption, const std::string& text)
{
    writeToStderr(caption, text);
    if (!messageBoxesWanted())
        return SaveChangesAnswer::DontSave;
    switch (showBox(BoxKind::Warning, caption, text, {"Save", "Don't Save", "Cancel"}, 2)) {
    case 0: return SaveChangesAnswer::Save;
    case 1: return SaveChangesAnswer::DontSave;
    default: return SaveChangesAnswer::Cancel;  // closed without a button
    }
}

int askChoice(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons)
{
    writeToStderr(caption, text);
    const int last = static_cast<int>(buttons.size()) - 1;
    if (!messageBoxesWanted() || last < 0)
        return last;
    return showBox(BoxKind::Warning, caption, text, buttons, last);
}

}  // namespace platform
