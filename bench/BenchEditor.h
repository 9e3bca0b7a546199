// The editor as the frame benchmarks run it: an offscreen GL context of the view's size, a
// landscape after its start-up, the cursor held in the middle of the view.
#pragma once

#include <memory>

struct EditorState;

// The editor on the landscape at `path` after its start-up and one frame, in a `width` x
// `height` view; null after a failure, which is printed.
std::unique_ptr<EditorState> startBenchEditor(const char* path, int width, int height);
