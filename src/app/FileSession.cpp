#include "app/FileSession.h"

#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/MergeConflicts.h"
#include "app/ProgramName.h"
#include "app/RecoveredChanges.h"
#include "app/Recovery.h"
#include "app/Strokes.h"
#include "render/StatusModel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why `path` cannot be read as a landscape, or empty when it can be opened. Opened without
// waiting, so that a FIFO is refused at once instead of holding the start for ever.
std::string openProblem(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st {};
    std::string problem;
    if (::fstat(fd, &st) != 0)
        problem = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        problem = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        problem = "not a regular file";
    ::close(fd);
    return problem;
}

// The folder that holds `path`, made absolute.
std::string folderOf(const std::string& path)
{
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    return failure ? std::string() : absolute.parent_path().string();
}

// Where a dialog starts: `name` in `folder` when a folder is remembered (a trailing slash alone
// opens the folder), else `fallback`.
std::string dialogStart(const std::string& folder, const std::string& name, const std::string& fallback)
{
    if (folder.empty())
        return fallback;
    return folder + "/" + std::filesystem::path(name).filename().string();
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

bool FileSession::chooseAtStart(const std::string& file, bool offerRecovery, int& exitCode)
{
    files_.dialogTitle = std::string(kProgramName) + " - Load";
    if (file.empty()) {
        if (!host_.openDialog(files_.dialogTitle, dialogStart(files_.openFolder, "", ""), files_.fileName)) {
            exitCode = 0;
            return false;
        }
        files_.openFolder = folderOf(files_.fileName);
    } else {
        files_.fileName = file;
    }
    for (;;) {
        // A file that cannot be opened is reported where the user sees it: on stderr and in a
        // box, and then the open dialog offers another. Scripted runs without boxes, and runs
        // where no box can be shown, stop at once.
        for (std::string problem = openProblem(files_.fileName); !problem.empty();
             problem = openProblem(files_.fileName)) {
            const std::string message = files_.fileName + ": " + problem;
            std::fprintf(stderr, "%s\n", message.c_str());
            std::fflush(stderr);
            if (!host_.showBox("Error", message)) {
                exitCode = 1;
                return false;
            }
            if (!host_.openDialog(files_.dialogTitle, files_.fileName, files_.fileName)) {
                exitCode = 1;
                return false;
            }
            files_.openFolder = folderOf(files_.fileName);
        }
        // The benchmark measures the file itself and asks nothing; without a keeper there is
        // no copy to offer.
        if (!offerRecovery || !recovery_)
            break;
        const OpenChoice choice = recovery_->chooseOnOpen(files_.fileName, host_, recoveredCopy_);
        if (choice != OpenChoice::Nothing)
            break;
        recoveredCopy_.clear();
        if (!host_.openDialog(files_.dialogTitle, files_.fileName, files_.fileName)) {
            exitCode = 0;
            return false;
        }
        files_.openFolder = folderOf(files_.fileName);
    }
    state_.fileName = files_.fileName;
    return true;
}

bool FileSession::loadAtStart(std::string& error)
{
    FileStamp opened;
    // Recovered changes are replayed over the file once the editor has started, so that one
    // undo gives the file back; a file that no longer loads gives way to the copy whole.
    replayCopy_ = !recoveredCopy_.empty() && state_.landscape.file.load(files_.fileName, error, &opened);
    if (replayCopy_) {
        files_.remember(files_.fileName, opened);
        return true;
    }
    const std::string& source = recoveredCopy_.empty() ? files_.fileName : recoveredCopy_;
    if (state_.landscape.file.load(source, error, &opened)) {
        // Opened from a recovery copy, the file on disk stays as it was until a save, which
        // checks it against its stamp now.
        if (recoveredCopy_.empty())
            files_.remember(files_.fileName, opened);
        else if (const std::optional<FileStamp> stamp = currentStamp(files_.fileName))
            files_.remember(files_.fileName, *stamp);
        return true;
    }
    return false;
}

void FileSession::adoptRecoveredCopy()
{
    if (recoveredCopy_.empty())
        return;
    if (!(replayCopy_ && replayRecoveredChanges(state_, recoveredCopy_)) && !loadRecoveredWhole(recoveredCopy_))
        return;
    if (recovery_)
        recovery_->adopt(recoveredCopy_, state_.history.revision());
    state_.readouts.post(recoveredNotice(files_.fileName));
}

bool FileSession::loadRecoveredWhole(const std::string& copyPath)
{
    std::string error;
    if (!loadAnother(state_, copyPath, error)) {
        host_.showMessage("Error", error);
        return false;
    }
    // No state the history names is the file on disk.
    state_.history.markUnsaved();
    return true;
}

void FileSession::end()
{
    if (recovery_)
        recovery_->discard();
}

bool FileSession::openAnother()
{
    if (!mayCloseLandscape())
        return false;
    files_.dialogTitle = std::string(kProgramName) + " - Load";
    std::string chosen;
    if (!host_.openDialog(files_.dialogTitle, dialogStart(files_.openFolder, "", files_.fileName), chosen))
        return false;
    files_.openFolder = folderOf(chosen);
    std::string copyPath;
    const OpenChoice choice = recovery_ ? recovery_->chooseOnOpen(chosen, host_, copyPath) : OpenChoice::File;
    if (choice == OpenChoice::Nothing)
        return true;
    const bool recovered = choice == OpenChoice::Recovered;
    std::string error;
    FileStamp opened;
    // Recovered changes are replayed over their file when it loads, else the copy loads whole.
    const bool fileLoaded = loadAnother(state_, chosen, error, &opened);
    if (!fileLoaded && !recovered) {
        host_.showMessage("Error", error);
        return true;
    }
    if (recovered && !(fileLoaded && replayRecoveredChanges(state_, copyPath)) && !loadRecoveredWhole(copyPath))
        return true;
    files_.fileName = chosen;
    state_.fileName = chosen;
    openConflictList(state_, chosen);
    files_.saveFileName.clear();
    files_.versions.clear();
    if (recovered) {
        // The file on disk stays as it was until a save, which checks it against this stamp.
        if (const std::optional<FileStamp> stamp = currentStamp(chosen))
            files_.remember(chosen, *stamp);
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
    return true;
}

bool FileSession::saveWithDialog(const std::string& title)
{
    files_.dialogTitle = title;
    const std::string current = files_.saveFileName.empty() ? files_.fileName : files_.saveFileName;
    std::string initial = dialogStart(files_.saveFolder, current, current);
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
    // The folder is remembered for the next dialog only where a file was really written.
    if (writeTo(chosen))
        files_.saveFolder = folderOf(chosen);
    return true;
}

bool FileSession::writeTo(const std::string& path)
{
    std::string error;
    FileStamp written;
    if (!saveLandscape(state_, path, error, &written)) {
        host_.showMessage("Error", error);
        return false;
    }
    // Only a file that was written becomes the name later questions and dialogs offer.
    files_.saveFileName = path;
    state_.fileName = path;
    files_.remember(path, written);
    if (recovery_)
        recovery_->discard();
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    const std::string name = fileDisplayName(path);
    state_.readouts.post(sizeError ? "Saved " + name : savedNotice(name, bytes));
    return true;
}

FileSession::Target FileSession::confirmTarget(const std::string& path)
{
    const std::string caption = kProgramName;
    if (isReadOnlyFile(path)) {
        const int answer = host_.askChoice(caption, quotedFileName(path) + " is read-only", {"Save As\u2026", "Cancel"});
        return answer == 0 ? Target::ChooseAnother : Target::Cancel;
    }
    if (files_.changedOnDisk(path)) {
        switch (host_.askChoice(caption, quotedFileName(path) + " was changed on disk since it was opened. Overwrite it?",
                                {"Overwrite", "Save As\u2026", "Cancel"})) {
        case 0: return Target::Save;
        case 1: return Target::ChooseAnother;
        default: return Target::Cancel;
        }
    }
    return Target::Save;
}

bool FileSession::mayCloseLandscape()
{
    if (!endStrokeAndCheckUnsaved(state_))
        return true;
    // Named as the save dialog will offer it: the last file saved, else the one loaded.
    switch (host_.askSaveChanges(kProgramName, "Save changes to " + quotedFileName(openFile()) + " before closing?")) {
    case platform::SaveChangesAnswer::DontSave:
        // The changes are given up, their copy with them; if the landscape stays open after
        // all (a load that fails), the next frames write a new one.
        if (recovery_)
            recovery_->discard();
        return true;
    case platform::SaveChangesAnswer::Save:
        // A cancelled dialog or a failed save (already reported) keeps the landscape open.
        return saveToOpenFile() && !endStrokeAndCheckUnsaved(state_);
    case platform::SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void FileSession::keepChangesForNextStart()
{
    if (recovery_ && recovery_->enabled() && endStrokeAndCheckUnsaved(state_)) {
        recovery_->writeCopy(state_, openFile());
        recovery_->finishWrites();
    }
}

void FileSession::keepRecoveryCopy()
{
    if (recovery_)
        recovery_->afterFrame(state_, openFile(), RecoveryKeeper::Clock::now());
}

const std::string& FileSession::openFile() const
{
    return files_.saveFileName.empty() ? files_.fileName : files_.saveFileName;
}

bool FileSession::saveToOpenFile()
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
