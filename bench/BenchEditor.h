// The editor as the frame benchmarks run it: an offscreen GL context of the view's size, a
// landscape after its start-up, the cursor held in the middle of the view.
#pragma once

#include <memory>
#include <string>

struct EditorState;

// An editor on a new offscreen GL context of `width` x `height`, its data files taken from
// the build directory, its GL state set up for the view, nothing loaded; null with `error`
// set when no GL context could be made.
std::unique_ptr<EditorState> makeBenchEditor(int width, int height, std::string& error);

// The editor on the landscape at `path` after its start-up and one frame, in a `width` x
// `height` view; null after a failure, which is printed.
std::unique_ptr<EditorState> startBenchEditor(const char* path, int width, int height);
