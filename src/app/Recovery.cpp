/*
 * Names, moves and writes recovery copies of the open landscape, and phrases what the user is told
 * about them. RecoveryKeeper keeps the session's state: `ownCopy_` and `copiedRevision_` say which
 * copy is on disk and which history revision it holds, `due_` says when the next copy is due, and
 * `leftCopy_` holds an earlier session's copy that was left in place. afterFrame decides each
 * frame whether writeCopy runs, and discard removes the copy again. On open, inspect weighs a copy
 * against the file's stamp and a trial load, and moves old or broken copies to kept/. chooseOnOpen
 * then asks about a good copy, and adopt takes it on as the session's own.
 */
#include "app/Recovery.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/ProgramName.h"
#include "landscape/Landscape.h"
#include "landscape/SafeWrite.h"

#include <cstdio>
#include <optional>

namespace {

// Longest name given to a copy, with room left for the safe write's temporary names
// (".NAME.saving-XXXXXX") and the date added when a copy is set aside, within the 255 bytes
// a file name may have.
constexpr std::size_t kLongestName = 200;

// Folds each byte of the text into a 64-bit value, xor then multiply. recoveryFileName uses it
// only to tell apart long paths whose kept ends are alike.
uint64_t fnv1a(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// With no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A moment as the questions show it: "13 December 2026 14:05".
std::string shownTime(std::time_t time)
{
    std::tm local{};
    char text[64] = "";
    // If the local time cannot be had, the text stays empty and the message shows no time.
    if (::localtime_r(&time, &local))
        std::strftime(text, sizeof text, "%-d %B %Y %H:%M", &local);
    return text;
}

// Seconds decide first and nanoseconds only break a tie. Equal stamps are not newer, so a copy
// stamped the same as its file is set aside.
bool newer(const FileStamp& a, const FileStamp& b)
{
    if (a.modifiedSeconds != b.modifiedSeconds)
        return a.modifiedSeconds > b.modifiedSeconds;
    return a.modifiedNanoseconds > b.modifiedNanoseconds;
}

// Moves the copy into the kept/ folder beside it under a name with the time it was moved,
// so that it is neither offered again nor lost. Returns where it went, or empty with `error`.
std::string moveAside(const std::string& copyPath, const std::string& directory, std::string& error)
{
    const std::string kept = directory + "/kept";
    std::string failed;
    if (!makeFolders(kept, failed, error)) {
        error = failed + ": " + error;
        return {};
    }
    // If the local time fails, the stamp stays empty, and the name becomes "NAME-.lnd".
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = baseName(copyPath);
    // The ".lnd" is split off only when it ends the name, so the stamp goes before it. "a.lnd"
    // becomes "a-STAMP.lnd", then "a-STAMP-1.lnd" when that name is taken.
    const std::size_t dot = name.rfind(".lnd");
    const std::string extension = dot != std::string::npos && dot + 4 == name.size() ? ".lnd" : "";
    name.resize(name.size() - extension.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = kept + "/" + name + "-" + stamp + (attempt ? "-" + std::to_string(attempt) : "") +
                                   extension;
        // Names already in use are skipped. A rename that fails ends the search at once instead of
        // trying the next name.
        if (pathEntry(target).kind != PathEntry::Kind::Missing)
            continue;
        if (renameUnlessTaken(copyPath, target, error))
            return target;
        return {};
    }
    error = "too many copies kept already";
    return {};
}

// The safe write's message about `path` ("PATH: cannot save, REASON") reduced to its reason;
// a message about another file stays whole.
std::string reasonOf(const std::string& error, const std::string& path)
{
    // For example, "/s/c: cannot save, disk full" about "/s/c" gives "disk full". An empty path,
    // or a message about another file, comes back whole.
    const std::string named = path + ": ";
    if (path.empty() || error.compare(0, named.size(), named) != 0)
        return error;
    const std::string reason = error.substr(named.size());
    const std::string cannotSave = "cannot save, ";
    return reason.compare(0, cannotSave.size(), cannotSave) == 0 ? reason.substr(cannotSave.size()) : reason;
}

}  // namespace

std::string recoveryFileName(const std::string& absolutePath)
{
    std::string name;
    // Each '%' and '/' becomes an escape that holds no '/', so the mapping can be undone.
    // "/a%b.lnd" gives "%2Fa%25b.lnd".
    for (const char c : absolutePath) {
        if (c == '%')
            name += "%25";
        else if (c == '/')
            name += "%2F";
        else
            name += c;
    }
    if (name.size() <= kLongestName)
        return name;
    char hash[20];
    // 16 hex digits and '-' take 17 characters. The last 183 characters of the escaped name bring
    // the total to exactly kLongestName.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(absolutePath)));
    return std::string(hash) + "-" + name.substr(name.size() - (kLongestName - 17));
}

std::string recoveryQuestion(const std::string& file, std::time_t copyTime)
{
    return "Unsaved changes to " + quotedFileName(file) + " from " + shownTime(copyTime) + " were recovered. Open them?";
}

std::string recoveredNotice(const std::string& file)
{
    return "Recovered changes to " + fileDisplayName(file) + ", not saved yet";
}

RecoveryKeeper::RecoveryKeeper(std::string directory, Clock::duration delay)
    : directory_(std::move(directory)), delay_(delay)
{
}

std::string RecoveryKeeper::copyPathFor(const std::string& path) const
{
    // Because the path is made absolute, relative and absolute opens of one file share a copy.
    return directory_ + "/" + recoveryFileName(fullPath(path));
}

void RecoveryKeeper::afterFrame(EditorState& state, const std::string& openFile, Clock::time_point now)
{
    if (!enabled())
        return;
    // A failed background write is reported before the stroke check, so it is said even while the
    // user is still drawing.
    if (const std::string error = writer_.takeError(); !error.empty())
        reportNotWritten(state, reasonOf(error, ownCopy_), "in " + directory_, ownCopy_);
    if (state.stroke.active)
        return;
    if (!state.history.modified()) {
        // Undone back to what is on disk: nothing to recover.
        due_.reset();
        if (!ownCopy_.empty())
            discard();
        return;
    }
    const std::string copy = copyPathFor(openFile);
    // A different open file gives a different copy path, so this skips only when the same file
    // already has this revision on disk.
    if (copy == ownCopy_ && state.history.revision() == copiedRevision_) {
        due_.reset();
        return;
    }
    // The timer starts at the first frame with uncopied changes, and later edits do not push it
    // back. With a 2 s delay and a first change at time t, the copy is written at the first frame
    // after t + 2 s that has no stroke under way.
    if (!due_)
        due_ = now + delay_;
    if (now < *due_)
        return;
    writeCopy(state, openFile);
}

void RecoveryKeeper::writeCopy(EditorState& state, const std::string& openFile)
{
    due_.reset();
    const std::string copy = copyPathFor(openFile);
    std::string failed, reason;
    if (!makeFolders(directory_, failed, reason)) {
        reportNotWritten(state, reason, failed, failed);
        return;
    }
    // A copy of another file, left after a save-as or an open, goes first, so the session keeps
    // one copy at a time.
    if (!ownCopy_.empty() && ownCopy_ != copy)
        discard();
    // An earlier session's copy at this same path is moved to kept/ before it is overwritten.
    if (copy == leftCopy_)
        setAsideLeftCopy(copy);
    // The writer's spare buffer is reused, so a copy does not need a new allocation each time.
    std::vector<uint8_t> bytes = writer_.takeSpare();
    copyLandscapeFileBytes(state.landscape, bytes);
    writer_.write(copy, std::move(bytes));
    ownCopy_ = copy;
    // The revision is noted when the bytes are handed over, not when the write ends. Errors come
    // back through takeError on a later frame.
    copiedRevision_ = state.history.revision();
}

void RecoveryKeeper::reportNotWritten(EditorState& state, const std::string& reason, const std::string& shownPlace,
                                      const std::string& fullPlace)
{
    const std::string said = "Recovery copy not written: " + reason;
    const std::string full = fullPlace.empty() ? said : said + " (" + fullPlace + ")";
    // A repeat is judged on the full text with the full path, so the same failure for another copy
    // is still said.
    if (full == lastWriteError_)
        return;
    lastWriteError_ = full;
    state.readouts.post(said + " (" + shownPlace + ")");
    std::fprintf(stderr, "%s: %s\n", kProgramName, full.c_str());
}

void RecoveryKeeper::discard()
{
    // The writer is cancelled before the file is removed, and copiedRevision_ is reset to 0. Any
    // later modified revision then counts as uncopied.
    writer_.cancel();
    if (!ownCopy_.empty())
        removeFile(ownCopy_);
    ownCopy_.clear();
    copiedRevision_ = 0;
    due_.reset();
}

void RecoveryKeeper::finishWrites() { writer_.waitUntilIdle(); }

void RecoveryKeeper::setAsideLeftCopy(const std::string& copyPath)
{
    std::string error;
    // A failed move is only printed on standard error. leftCopy_ is cleared either way, so the
    // move is tried once.
    if (moveAside(copyPath, directory_, error).empty())
        std::fprintf(stderr, "%s: %s: %s\n", kProgramName, copyPath.c_str(), error.c_str());
    leftCopy_.clear();
}

RecoveryFound RecoveryKeeper::inspect(const std::string& file)
{
    RecoveryFound found;
    if (!enabled())
        return found;
    const std::string copy = copyPathFor(file);
    // Temporaries that an interrupted safe write left beside the copy are cleared before the copy
    // is examined.
    removeStaleTemporaries(copy);
    const PathEntry copyEntry = pathEntry(copy);
    const std::optional<FileStamp> fileStamp = currentStamp(file);
    // No copy, a copy that could not be examined, or a file with no stamp gives Kind::None, and
    // the file opens as usual.
    if (copyEntry.kind == PathEntry::Kind::Missing || copyEntry.kind == PathEntry::Kind::Unexamined || !fileStamp)
        return found;
    found.copyPath = copy;
    found.copyTime = std::time_t(copyEntry.stamp.modifiedSeconds);

    std::string problem;
    if (!newer(copyEntry.stamp, *fileStamp)) {
        problem = "Unsaved changes to " + quotedFileName(file) + " from " + shownTime(found.copyTime) +
                  " are older than the file and were not opened.";
    } else {
        LandscapeFile probe;
        std::string error;
        // A newer copy is offered only if it is a regular file and loads. Any other kind of entry
        // fails with an empty error, which the next line fills in.
        if (copyEntry.kind == PathEntry::Kind::RegularFile && probe.load(copy, error)) {
            found.kind = RecoveryFound::Kind::Offered;
            return found;
        }
        if (error.empty())
            error = copy + ": not a regular file";
        problem = "Unsaved changes to " + quotedFileName(file) + " from " + shownTime(found.copyTime) +
                  " were recovered but cannot be opened: " + error + ".";
    }
    found.kind = RecoveryFound::Kind::SetAside;
    std::string error;
    const std::string kept = moveAside(copy, directory_, error);
    // If the move fails, the report says where the copy stays and why, instead of where it went.
    found.report = kept.empty() ? problem + " They stay in " + copy + " (" + error + ")."
                                : problem + " They were kept in " + kept + ".";
    return found;
}

OpenChoice RecoveryKeeper::chooseOnOpen(const std::string& file, LoopHost& host, std::string& copyPath)
{
    const RecoveryFound found = inspect(file);
    switch (found.kind) {
    case RecoveryFound::Kind::None:
        return OpenChoice::File;
    case RecoveryFound::Kind::SetAside:
        host.showMessage(kProgramName, found.report);
        return OpenChoice::File;
    case RecoveryFound::Kind::Offered:
        break;
    }
    // leftCopy_ remembers the copy, so writeCopy sets it aside before it writes a copy of its own
    // at the same path.
    if (!host.canAsk()) {
        // Nobody to ask: the file opens as it is and the copy waits for a run that can ask.
        host.showMessage(kProgramName, "Unsaved changes to " + quotedFileName(file) + " from " +
                                           shownTime(found.copyTime) + " were recovered and stay in " +
                                           found.copyPath + "; the file opens without them.");
        leftCopy_ = found.copyPath;
        return OpenChoice::File;
    }
    switch (host.askChoice(kProgramName, recoveryQuestion(file, found.copyTime),
                           {"Open Recovered", "Discard", "Cancel"})) {
    case 0:
        copyPath = found.copyPath;
        return OpenChoice::Recovered;
    case 1:
        removeFile(found.copyPath);
        return OpenChoice::File;
    // Cancel, and any other answer such as a closed box, opens nothing.
    default:
        return OpenChoice::Nothing;
    }
}

void RecoveryKeeper::adopt(const std::string& copyPath, uint64_t revision)
{
    // Giving the revision makes afterFrame see nothing to copy until the history moves past the
    // state that was opened. leftCopy_ is cleared because the copy is now the session's own.
    ownCopy_ = copyPath;
    copiedRevision_ = revision;
    leftCopy_.clear();
    due_.reset();
}
