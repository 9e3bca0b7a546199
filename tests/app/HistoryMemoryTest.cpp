// The edit history on the large sample: a whole-map rules pass after three strokes stays one
// small step among the others, and undoing all four gives back the file byte for byte, with the
// process's peak resident memory through the pass and the undos kept near what the editor held
// before them.
#include "EditorFixture.h"

#include "ScriptedHost.h"
#include "platform/ProcessMemory.h"
#include "app/EditorSequences.h"
#include "app/KeyTable.h"
#include "app/Strokes.h"
#include "support/TempDir.h"

#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>


namespace {

class Commands : public CommandHost {
public:
    explicit Commands(LoopHost& host) : host_(host) {}
    void saveAs() override {}
    void save() override {}
    void compact() override {}
    LoopHost& desktop() override { return host_; }

private:
    LoopHost& host_;
};

// Starts the resident peak (VmHWM) again from what is resident now; false where the kernel
// does not allow it.
bool resetResidentPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

class HistoryMemoryGl : public EditorTest {
protected:
    TempDir dir;
    InputState input;
    ScriptedHost host;
    Commands commands{host};
};

TEST_F(HistoryMemoryGl, AWholeMapRulesPassOnTheLargeSampleIsSmallAndUndoesToTheFile)
{
    const std::string path = binaryDir() + "/large.lnd";
    std::string error;
    ASSERT_TRUE(editor->landscape.file.load(path, error)) << error;
    ASSERT_TRUE(startUp(*editor, error)) << error;
    editor->fileName = path;
    editor->cursorSource = [] { return CursorPoint{320, 240}; };
    editor->tools.linkedEditing = true;  // a full map has no records to give
    runFrame(*editor);
    finishDeferredWork();  // as the editor's rests do

    for (const auto& [column, row] : {std::pair{4, 5}, {16, 16}, {27, 9}}) {
        centreViewOn(column, row);
        stroke(4);
    }
    ASSERT_EQ(editor->history.undoDepth(), 3u);
    const std::size_t strokesBytes = editor->history.memoryUsed();
    // What the editor holds with the strokes drawn: the pass and the undos may add 30 % at most.
    const bool peakFromNow = resetResidentPeak();
    const long floorKiB = platform::processStatusKiB("VmRSS");

    std::ofstream(dir.file("rules.txt")) << "1 height 0 400\n3\n";
    editor->rules.path = dir.file("rules.txt");
    editor->pointer.shift = true;
    input.keyDown.set('R', true);
    input.keyDown.modifiersAtPress['R'] = uint8_t(kModShift);
    runKeyCommands(*editor, input.keyDown, commands);
    editor->pointer.shift = false;
    ASSERT_TRUE(host.shownMessages.empty()) << host.shownMessages.front();
    ASSERT_EQ(editor->history.undoDepth(), 4u)
        << "every earlier step is kept; the history holds " << editor->history.memoryUsed() << " bytes";
    EXPECT_LE(editor->history.memoryUsed() - strokesBytes, std::size_t(16) << 20);

    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(undoStroke(*editor));
    EXPECT_FALSE(editor->history.canUndo());
    ASSERT_TRUE(saveLandscape(*editor, dir.file("undone.lnd"), error)) << error;
    EXPECT_TRUE(readFileBytes(dir.file("undone.lnd")) == readFileBytes(path));

    // The address sanitizer keeps freed memory in quarantine and shadows the rest, so resident
    // memory says nothing about the history there.
    if (peakFromNow && !kSanitized) {
        EXPECT_LE(platform::processStatusKiB("VmHWM"), floorKiB * 13 / 10) << "floor " << floorKiB << " KiB";
    }
}

}  // namespace
