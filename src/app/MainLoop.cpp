#include "app/MainLoop.h"

#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/Recovery.h"
#include "app/Strokes.h"
#include "render/StatusModel.h"

#include <filesystem>

#include <climits>
#include <cstdlib>

using platform::Message;

const char* const kProgramName = "Tellurix 1.0b SE";

LoopHost::~LoopHost() = default;

std::string fullPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

namespace {

// A file's name as the editor's questions show it, in curly quotes.
std::string quotedName(const std::string& path)
{
    return "\u201C" + platform::displayText(path.substr(path.find_last_of('/') + 1)) + "\u201D";
}

}  // namespace

void SessionFiles::remember(const std::string& path, const FileStamp& stamp) { versions[fullPath(path)] = stamp; }

bool SessionFiles::changedOnDisk(const std::string& path) const
{
    const auto known = versions.find(fullPath(path));
    if (known == versions.end())
        return false;
    // A file deleted since is not in the way: the save makes it again.
    const std::optional<FileStamp> now = currentStamp(path);
    return now && *now != known->second;
}

void stepMenuBack(EditorState& state)
{
    MenuLevel& level = state.menu.level;
    switch (level) {
    case MenuLevel::Closed: level = MenuLevel::Top; break;
    case MenuLevel::Top: level = MenuLevel::Closed; break;
    case MenuLevel::ChooserMenu: level = MenuLevel::Top; break;
    case MenuLevel::BrushChooser:
    case MenuLevel::MaterialChooser: level = MenuLevel::ChooserMenu; break;
    }
}

void stepBack(EditorState& state)
{
    if (state.readouts.helpOpen)
        state.readouts.helpOpen = false;
    else
        stepMenuBack(state);
}

MainLoop::Pass MainLoop::runPass()
{
    Message message;
    if (host_.nextMessage(message)) {
        windowProcedure(state_, input_, message);
        return Pass::Continue;
    }
    if (input_.terminatePosted) {
        keepChangesForNextStart();
        return Pass::Quit;
    }
    if (input_.quitPosted) {
        if (mayCloseLandscape())
            return Pass::Quit;
        input_.quitPosted = false;  // the user kept the editor open
        return Pass::Continue;
    }
    if (!input_.windowActive) {
        host_.waitWhileInactive();
        // Changes made just before the window was minimised still get their copy.
        keepRecoveryCopy();
        return Pass::Continue;
    }
    if (consume(platform::kKeyEscape)) {
        stepBack(state_);
        return Pass::Continue;
    }
    host_.drawFrame();
    const bool quit = runCommands();
    if (!quit)
        keepRecoveryCopy();
    // The title follows loads, saves and edits; it is handed to the desktop only when it changes.
    updateWindowTitle(state_, kProgramName);
    host_.frameDone();
    return quit ? Pass::Quit : Pass::Continue;
}

int MainLoop::run()
{
    while (runPass() == Pass::Continue) {
    }
    return 0;
}

bool MainLoop::consume(int key)
{
    if (!input_.keyDown[key])
        return false;
    input_.keyDown.set(key, false);
    return true;
}

void MainLoop::runLoadRequest()
{
    if (!mayCloseLandscape()) {
        state_.menu.loadRequested = false;
        state_.pointer.leftButton = false;
        return;
    }
    files_.dialogTitle = std::string(kProgramName) + " - Load";
    std::string chosen;
    const bool picked = host_.openDialog(files_.dialogTitle, files_.fileName, chosen);
    state_.menu.loadRequested = false;
    state_.pointer.leftButton = false;
    if (!picked)
        return;
    state_.menu.level = MenuLevel::Closed;
    std::string copyPath;
    const OpenChoice choice = recovery_ ? recovery_->chooseOnOpen(chosen, host_, copyPath) : OpenChoice::File;
    if (choice == OpenChoice::Nothing)
        return;
    const bool recovered = choice == OpenChoice::Recovered;
    std::string error;
    FileStamp opened;
    if (!loadAnother(state_, recovered ? copyPath : chosen, error, &opened)) {
        host_.showMessage("Error", error);
        return;
    }
    files_.fileName = chosen;
    state_.fileName = chosen;
    files_.saveFileName.clear();
    files_.versions.clear();
    if (recovered) {
        // The file on disk stays as it was until a save, which checks it against this stamp.
        if (const std::optional<FileStamp> stamp = currentStamp(chosen))
            files_.remember(chosen, *stamp);
        state_.history.markUnsaved();
    } else {
        files_.remember(chosen, opened);
    }
    if (recovery_) {
        recovery_->discard();  // the copy of the landscape that was closed
        if (recovered) {
            recovery_->adopt(copyPath, state_.history.revision());
            state_.readouts.post(recoveredNotice(chosen));
        }
    }
}

bool MainLoop::saveWithDialog(const std::string& title)
{
    files_.dialogTitle = title;
    std::string initial = files_.saveFileName.empty() ? files_.fileName : files_.saveFileName;
    std::string chosen;
    for (;;) {
        if (!host_.saveDialog(files_.dialogTitle, initial, chosen))
            return false;
        const Target target = confirmTarget(chosen);
        if (target == Target::Save)
            break;
        if (target == Target::Cancel)
            return false;
        initial = chosen;
    }
    writeTo(chosen);
    return true;
}

void MainLoop::writeTo(const std::string& path)
{
    std::string error;
    FileStamp written;
    if (!saveLandscape(state_, path, error, &written)) {
        host_.showMessage("Error", error);
        return;
    }
    // Only a file that was written becomes the name later questions and dialogs offer.
    files_.saveFileName = path;
    state_.fileName = path;
    files_.remember(path, written);
    if (recovery_)
        recovery_->discard();
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    state_.readouts.post(sizeError ? "Saved " + fileNameOf(path) : savedNotice(path, bytes));
}

MainLoop::Target MainLoop::confirmTarget(const std::string& path)
{
    const std::string caption = kProgramName;
    if (isReadOnlyFile(path)) {
        const int answer = host_.askChoice(caption, quotedName(path) + " is read-only", {"Save As\u2026", "Cancel"});
        return answer == 0 ? Target::ChooseAnother : Target::Cancel;
    }
    if (files_.changedOnDisk(path)) {
        switch (host_.askChoice(caption, quotedName(path) + " was changed on disk since it was opened. Overwrite it?",
                                {"Overwrite", "Save As\u2026", "Cancel"})) {
        case 0: return Target::Save;
        case 1: return Target::ChooseAnother;
        default: return Target::Cancel;
        }
    }
    return Target::Save;
}

bool MainLoop::mayCloseLandscape()
{
    if (!landscapeModified(state_))
        return true;
    // Named as the save dialog will offer it: the last file saved, else the one loaded.
    const std::string& current = openFile();
    const std::string name = platform::displayText(current.substr(current.find_last_of('/') + 1));
    switch (host_.askSaveChanges(kProgramName, "Save changes to \"" + name + "\" before closing?")) {
    case platform::SaveChangesAnswer::DontSave:
        // The changes are given up, their copy with them; if the landscape stays open after
        // all (a load that fails), the next frames write a new one.
        if (recovery_)
            recovery_->discard();
        return true;
    case platform::SaveChangesAnswer::Save:
        // A cancelled dialog or a failed save (already reported) keeps the landscape open.
        return saveToOpenFile() && !landscapeModified(state_);
    case platform::SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void MainLoop::runSaveAsRequest()
{
    state_.menu.saveAsRequested = false;
    if (saveWithDialog(std::string(kProgramName) + " - Save as"))
        state_.menu.level = MenuLevel::Closed;
    state_.pointer.leftButton = false;
}

void MainLoop::saveAs() { saveWithDialog(std::string(kProgramName) + " - Save As"); }

void MainLoop::save() { saveToOpenFile(); }

void MainLoop::keepRecoveryCopy()
{
    if (recovery_)
        recovery_->afterFrame(state_, openFile(), RecoveryKeeper::Clock::now());
}

void MainLoop::keepChangesForNextStart()
{
    if (recovery_ && recovery_->enabled() && landscapeModified(state_)) {
        recovery_->writeCopy(state_, openFile());
        recovery_->finishWrites();
    }
}

const std::string& MainLoop::openFile() const
{
    return files_.saveFileName.empty() ? files_.fileName : files_.saveFileName;
}

bool MainLoop::saveToOpenFile()
{
    const std::string target = openFile();
    if (target.empty())
        return saveWithDialog(std::string(kProgramName) + " - Save As");
    // A file that became read-only or was changed by someone else is asked about first.
    switch (confirmTarget(target)) {
    case Target::Save:
        writeTo(target);
        return true;
    case Target::ChooseAnother:
        return saveWithDialog(std::string(kProgramName) + " - Save As");
    case Target::Cancel:
        break;
    }
    return false;
}

bool MainLoop::runCommands()
{
    EditorState& s = state_;
    bool quit = false;

    if (s.menu.quitRequested) {
        // Unsaved changes are asked about instead of the plain question.
        const bool confirmed = landscapeModified(s) ? mayCloseLandscape()
                                                    : host_.askYesNo("Quit?", "Are you sure you want to quit?");
        if (confirmed)
            quit = true;
        else
            s.menu.quitRequested = false;
    }
    if (s.menu.loadRequested)
        runLoadRequest();
    if (s.menu.saveAsRequested)
        runSaveAsRequest();
    // A stroke that could not change a square says why once its button is up.
    if (!s.pendingNotice.empty()) {
        const std::string notice = std::move(s.pendingNotice);
        s.pendingNotice.clear();
        host_.showMessage(kProgramName, notice);
    }

    runKeyCommands(s, input_.keyDown, *this);
    return quit;
}
