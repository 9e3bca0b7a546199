// The selection tool driven end to end: the real program on the sample, keys and the pointer
// sent by xdotool, the result judged from the file it saves through a scripted file chooser.
#include "SampleSession.h"
#include "SavedGround.h"
#include "landscape/HeightGrid.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SelectionSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }
};

}  // namespace

// U and a drag select ground, Ctrl+C copies it, Ctrl+V and '.' paste it turned a quarter
// clockwise under the pointer, a click lays it: the saved file holds the copied heights turned
// at the new place, nothing else changed, and every copy of a seam sample agrees.
TEST_F(SelectionSession, ACopyPastedTurnedByAQuarterIsSavedAsTheTurnedHeights)
{
    const std::string before = dir.file("before.lnd");
    const std::string pasted = dir.file("pasted.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({before, pasted}));
    LandscapeFile opened;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(before, opened));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("u"));
    ASSERT_NO_FATAL_FAILURE(pointAt(250, 330));
    editor.buttonDown(1);
    editor.dragTo(250, 330, 300, 290, 8);
    editor.buttonUp(1);
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "the drag showed no selection";
    ASSERT_NO_FATAL_FAILURE(pressAndSee("ctrl+c"));
    ASSERT_NO_FATAL_FAILURE(pointAt(420, 240));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("ctrl+v"));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("period"));
    editor.buttonDown(1);
    editor.buttonUp(1);
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "the click laid nothing";

    LandscapeFile after;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(pasted, after));
    const HeightGrid was = heightGridOfFile(opened);
    const HeightGrid now = heightGridOfFile(after);
    const auto [left, right, top, bottom] = e2e::changedSamples(was, now);
    ASSERT_GE(right, 0) << "the paste changed no height";
    const int width = right - left + 1, depth = bottom - top + 1;
    ASSERT_GT(width, 3);
    ASSERT_GT(depth, 3);

    // The copy is depth x width samples somewhere on the ground as it was; turned a quarter
    // clockwise its sample (c, r) lies at (right - r, top + c). Only the copy's place is known
    // by the pointer, so the whole map is searched for it.
    int found = 0;
    for (int sz = 0; sz + width <= kHeightmapSide; ++sz)
        for (int sx = 0; sx + depth <= kHeightmapSide; ++sx) {
            bool same = true;
            for (int r = 0; r < width && same; ++r)
                for (int c = 0; c < depth && same; ++c)
                    same = was.holds(sx + c, sz + r) && was.at(sx + c, sz + r) == now.at(right - r, top + c);
            found += same;
        }
    EXPECT_GE(found, 1) << "the pasted samples " << left << " ... " << right << " by " << top << " ... " << bottom
                        << " are not the turned copy of one place";

    // Every record cell that stands for a map sample holds the same height.
    e2e::expectSeamCopiesAgree(after);
}
