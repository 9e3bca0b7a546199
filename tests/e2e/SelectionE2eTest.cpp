// The selection tool driven end to end: the real program on the sample, keys and the pointer
// sent by xdotool, the result judged from the file it saves through a scripted file chooser.
#include "SampleSession.h"
#include "landscape/HeightGrid.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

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
    int left = kHeightmapSide, right = -1, top = kHeightmapSide, bottom = -1;
    for (int z = 0; z < kHeightmapSide; ++z)
        for (int x = 0; x < kHeightmapSide; ++x)
            if (was.holds(x, z) && was.at(x, z) != now.at(x, z)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, z);
                bottom = std::max(bottom, z);
            }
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
    std::map<std::pair<int, int>, uint16_t> heightAt;
    for (int c = 0; c < kMapSide; ++c)
        for (int a = 0; a < kMapSide; ++a)
            if (const int entry = after.header->blockMap[kMapSide * c + a]; entry != 0)
                for (int k = 0; k < kCellsPerBlock; ++k) {
                    const uint16_t height = after.blockRecords[entry - 1].cells[k].height;
                    const auto [it, first] = heightAt.emplace(std::make_pair(16 * a + k % 17, 16 * c + k / 17), height);
                    EXPECT_TRUE(first || it->second == height) << "the copies of sample " << it->first.first << ", "
                                                               << it->first.second << " parted";
                }
}
