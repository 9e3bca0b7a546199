/*
 * Builds editors for the frame benchmarks on an offscreen GL context. makeBenchEditor makes the
 * context and an empty editor that swaps it and has its GL state set for the view.
 * startBenchEditor then fixes the cursor at the view's middle, loads the landscape, runs start-up
 * and draws one frame.
 */
#include "BenchEditor.h"

#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "platform/OffscreenGl.h"

#include <cstdio>
#include <string>

std::unique_ptr<EditorState> makeBenchEditor(int width, int height, std::string& error)
{
    if (!platform::createOffscreenGl(width, height, error))
        return nullptr;
    auto editor = std::make_unique<EditorState>();
    editor->dataDirectories.start = TELLURIX_BINARY_DIR;
    editor->swapSource = [] { platform::swapOffscreenGl(); };
    editor->renderCache.window.resize(width, height);
    editor->renderCache.window.setupGlState();
    return editor;
}

std::unique_ptr<EditorState> startBenchEditor(const char* path, int width, int height)
{
    std::string error;
    auto editor = makeBenchEditor(width, height, error);
    if (!editor) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return nullptr;
    }
    // The cursor never moves, so every frame picks at the same spot: (640, 512) for a 1280 x 1024
    // view.
    editor->cursorSource = [width, height] { return CursorPoint{width / 2, height / 2}; };
    if (!editor->landscape.file.load(path, error) || !startUp(*editor, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    // Taken from the fixed cursor before the first frame, so that frame starts with the pointer
    // already where readCursor reports it.
    editor->pointer.lastCursor = editor->readCursor();
    runFrame(*editor);
    return editor;
}
