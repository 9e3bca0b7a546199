// Termination signals: a logout, a closed terminal or Ctrl+C reach the program as a message it
// can act on, never as a question.
#pragma once

namespace platform {

// From now on SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) are the
// program's to handle (signals ignored at the start, as under nohup, stay ignored). The first
// such signal is reported once by pollMessage as a Terminate message, before any other, and
// from then on by terminationRequested(). A message box or file dialog open when it comes is
// closed at once and gives its cancel answer (the last button; no file), and none is shown
// afterwards. A second signal of the same kind ends the program the default way.
void catchTerminationSignals();

// True once one of the signals above came.
bool terminationRequested();

}  // namespace platform
