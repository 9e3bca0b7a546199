// The open and save dialogs, shown by an external file chooser (zenity, or the command
// named by TELLURIX_FILE_CHOOSER). The chooser prints the chosen path and exits with 0;
// anything else is a cancel, and so is a termination signal while it is open.
#include "platform/FileDialogs.h"

#include "platform/ExternalProgram.h"
#include "platform/Platform.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

bool fileDialog(const std::string& title, const std::string& initial, bool save, FileKind kind, std::string& chosen)
{
    const char* custom = std::getenv("TELLURIX_FILE_CHOOSER");
    const std::string program = custom && *custom ? custom : "zenity";
    std::vector<std::string> arguments = {program, "--file-selection", "--title=" + title};
    switch (kind) {
    case FileKind::Landscape: arguments.push_back("--file-filter=Moonvale Landscape (*.lnd) | *.lnd"); break;
    case FileKind::MaterialRules:
        arguments.push_back("--file-filter=Material rules (*.txt) | *.txt");
        arguments.push_back("--file-filter=All files | *");
        break;
    case FileKind::Picture:
        arguments.push_back("--file-filter=Pictures | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.bmp *.tga *.gif");
        arguments.push_back("--file-filter=All files | *");
        break;
    }
    if (!initial.empty()) {
        // The chooser takes a relative name from the folder it starts in, not from the file's
        // own folder: an absolute name opens it where the file is.
        std::error_code failed;
        const std::filesystem::path absolute = std::filesystem::absolute(initial, failed);
        arguments.push_back("--filename=" + (failed ? initial : absolute.string()));
    }
    if (save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }

    const ProgramRun run = runModalProgram(arguments);
    switch (run.outcome) {
    case ProgramRun::Outcome::Ended:
        if (run.exitCode != 0 || run.output.empty())
            return false;
        chosen = run.output;
        return true;
    case ProgramRun::Outcome::Abandoned:
        return false;
    case ProgramRun::Outcome::NotStarted:
        break;
    }
    const int startError = run.startError;
    std::string text = "The file chooser \"" + program + "\" could not be started (" +
                       std::strerror(startError) + ").";
    if (custom && *custom)
        text += " Check the command named by TELLURIX_FILE_CHOOSER.";
    else
        text += " Install it with: apt-get install zenity";
    showMessage(title, text);
    return false;
}

}  // namespace

bool openFileDialog(const std::string& title, const std::string& initial, std::string& chosen, FileKind kind)
{
    return fileDialog(title, initial, false, kind, chosen);
}

bool saveFileDialog(const std::string& title, const std::string& initial, std::string& chosen)
{
    return fileDialog(title, initial, true, FileKind::Landscape, chosen);
}

}  // namespace platform
