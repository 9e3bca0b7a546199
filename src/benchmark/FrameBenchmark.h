// The benchmark mode of the program (--benchmark-frames N FILE): the real start-up in the
// real window, then frames of the real frame driver against a bare replay of the same
// display lists, start-up against a bare upload and compile, and the peak resident memory.
#pragma once

#include "benchmark/StartupLog.h"

#include <string>

struct EditorState;

// Runs with the landscape loaded and started: draws the first frame (ending the start-up),
// `frames` frames with the default camera and `frames` with the whole map in view, each
// beside frames that draw every list and a bare replay, then the bare floors, and prints the
// figures to standard output. The camera is put back afterwards. Returns the exit code, 0.
int runFrameBenchmark(EditorState& editor, const std::string& file, int frames, StartupLog& startup);
