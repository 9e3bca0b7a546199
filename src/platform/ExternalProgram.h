// The external programs the desktop's boxes and dialogs are shown with (zenity, or a file
// chooser named by the user): started, read and waited for as modal windows of the editor.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ProgramRun {
    enum class Outcome {
        Ended,       // the program ran and ended by itself
        NotStarted,  // it could not be started; see startError
        Abandoned,   // a termination signal came: the program was ended, or never started
    };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;    // for Ended: the exit status, or -1 when a signal ended it
    std::string output;   // what it wrote on stdout, without the newlines at its end
    int startError = 0;   // for NotStarted: errno of the failed start
};

// Runs `arguments` (the program looked up on PATH) with stdin from /dev/null and stdout
// captured, in a process group of its own, and waits for it to end. The main window is
// modal meanwhile: what it received (presses, clicks, close requests) is dropped once the
// program ends. A termination signal ends the program and whatever it started at once;
// after one, nothing is started. The program is killed when the calling thread ends, so a
// box never outlives an editor that was killed outright.
ProgramRun runModalProgram(const std::vector<std::string>& arguments);

}  // namespace platform
