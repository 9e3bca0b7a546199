// Recovery copies: while a landscape has unsaved changes, a copy of the whole file as a save
// would write it is kept in the user's state folder, a few seconds behind the last stroke, so
// that a crash, a kill or a power cut loses at most those seconds. Opening a file that has a
// copy newer than itself offers the copy; an older or damaged copy is set aside and reported.
#pragma once

#include "landscape/BackgroundWriter.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

struct EditorState;
class LoopHost;

// The copy's file name for the landscape file at `absolutePath`: the path with '%' and '/'
// written as %25 and %2F, so that two files never share a copy; a path too long for a file
// name gives its hash and its end instead.
std::string recoveryFileName(const std::string& absolutePath);

// What opening a file found in the recovery folder.
struct RecoveryFound {
    enum class Kind {
        None,      // no copy
        Offered,   // a copy newer than the file that loads: the user is asked about it
        SetAside,  // a copy older than the file or damaged: moved to kept/, see `report`
    };
    Kind kind = Kind::None;
    std::string copyPath;
    std::time_t copyTime = 0;  // when the copy was written
    std::string report;        // for SetAside: what was wrong and where the copy went
};

// What the editor opens for a file the user chose.
enum class OpenChoice {
    File,       // the file itself
    Recovered,  // its recovery copy, as unsaved changes to the file
    Nothing,    // the user cancelled
};

class RecoveryKeeper {
public:
    using Clock = std::chrono::steady_clock;

    // Copies go to `directory` (made when first needed, readable by the user alone); an empty
    // directory turns recovery off. A copy is taken `delay` after the first frame that shows
    // changes no copy holds, or at the end of the stroke under way then.
    explicit RecoveryKeeper(std::string directory, Clock::duration delay = std::chrono::seconds(2));

    bool enabled() const { return !directory_.empty(); }
    const std::string& directory() const { return directory_; }
    // Where the copy of the landscape file `path` goes (the path made absolute first).
    std::string copyPathFor(const std::string& path) const;

    // After every frame of the editing loop. With unsaved changes that no copy holds and no
    // stroke under way, takes the copy once it is due (on this thread: heights written back,
    // the image copied) and hands it to the background writer. Without unsaved changes, the
    // copy this session wrote goes. A copy that cannot be written is said once, reason first:
    // in the view, naming the recovery folder (the copy's own name is the landscape's whole
    // path, too long for a narrow view), and on standard error with the copy's full path.
    void afterFrame(EditorState& state, const std::string& openFile, Clock::time_point now);

    // Takes the copy now and hands it to the background writer, whatever is due (afterFrame
    // calls it when the copy is due; the benchmark mode calls it to keep writes running).
    void writeCopy(EditorState& state, const std::string& openFile);

    // The landscape was saved, closed without saving or replaced: the copy this session wrote
    // or opened is removed, after any write of it still running.
    void discard();

    // Waits for a write under way, for tests and the end of the program.
    void finishWrites();

    // Looks for a copy of `file`. A copy no newer than the file, or one that fails the
    // landscape checks, is moved aside and reported, never used.
    RecoveryFound inspect(const std::string& file);

    // Opening `file`: a copy that inspect() offers is asked about ("Open Recovered", "Discard",
    // "Cancel"); Discard deletes it. Where no question can be shown the file opens and the copy
    // stays, to be set aside before this session writes a copy of its own. A set-aside copy is
    // reported. `copyPath` receives the copy to open for OpenChoice::Recovered.
    OpenChoice chooseOnOpen(const std::string& file, LoopHost& host, std::string& copyPath);

    // The landscape now shown was opened from `copyPath`: that copy stands for its unsaved
    // changes until a newer one is written.
    void adopt(const std::string& copyPath, uint64_t revision);

    uint64_t finishedWrites() const { return writer_.finishedWrites(); }

private:
    void setAsideLeftCopy(const std::string& copyPath);
    // "Recovery copy not written: REASON (PLACE)": in the view with `shownPlace`, on standard
    // error with `fullPlace`; the same failure again is not repeated.
    void reportNotWritten(EditorState& state, const std::string& reason, const std::string& shownPlace,
                          const std::string& fullPlace);

    std::string directory_;
    Clock::duration delay_;
    BackgroundWriter writer_;
    std::string ownCopy_;       // the copy this session wrote or opened; empty when none
    std::string leftCopy_;      // a copy of an earlier session left in place at open
    uint64_t copiedRevision_ = 0;  // the revision ownCopy_ holds
    std::optional<Clock::time_point> due_;
    std::string lastWriteError_;  // the failure said last, so that it is said once
};

// "Unsaved changes to “NAME” from DATE were recovered. Open them?"
std::string recoveryQuestion(const std::string& file, std::time_t copyTime);

// What the view says once recovered changes are open: "Recovered changes to NAME, not saved yet".
std::string recoveredNotice(const std::string& file);
