// The squares tool driven end to end: the real program on the sample, keys and the pointer sent
// by xdotool, the result judged from the files it saves through a scripted file chooser.
#include "SampleSession.h"
#include "landscape/LandscapeFile.h"
#include "landscape/MapSquares.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SquaresSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }
};

// The squares whose map entry is set in `after` and not in `before`.
std::vector<MapSquare> newSquares(const LandscapeFile& before, const LandscapeFile& after)
{
    std::vector<MapSquare> squares;
    for (int square = 0; square < kMaxBlocks; ++square)
        if (before.header->blockMap[square] == 0 && after.header->blockMap[square] != 0)
            squares.push_back({square % kMapSide, square / kMapSide});
    return squares;
}

}  // namespace

// In the overview the sample's 15 x 15 squares fill the height of the view, so the pointer
// right of their middle row is over the empty square beside the land's right edge. Key 0 and a
// click there add the square that tellurix extend adds, and one undo takes it back.
TEST_F(SquaresSession, KeyZeroAndAClickBesideTheLandAddTheSquareExtendAdds)
{
    const std::string before = dir.file("before.lnd");
    const std::string added = dir.file("added.lnd");
    const std::string undone = dir.file("undone.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({before, added, undone}));
    LandscapeFile opened;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(before, opened));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("o"));
    ASSERT_NO_FATAL_FAILURE(pressAndSee("0"));
    ASSERT_NO_FATAL_FAILURE(pointAt(552, 230));
    int green = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::array<int, 3> rgb = editor.clientPixel(view, x, y);
            green += rgb[1] > 200 && rgb[0] < 120 && rgb[2] < 140 ? 1 : 0;
        }
    EXPECT_GT(green, 40) << "no green outline of the square to add";

    ASSERT_TRUE(editor.holdLeftButton(2)) << editor.log();
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "the click changed nothing on screen";
    LandscapeFile grown;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(added, grown));
    const std::vector<MapSquare> squares = newSquares(opened, grown);
    ASSERT_EQ(squares.size(), 1u);
    EXPECT_EQ(squares[0].column, 24) << "the square right of the land";
    SquaresChange change;
    std::string error;
    ASSERT_TRUE(addSquares(opened, squares, {}, "before.lnd", change, error)) << error;
    EXPECT_TRUE(change.image == readFileBytes(added)) << "not the square tellurix extend adds";

    editor.key("ctrl+z");
    view = editor.settledChangeFrom(view);
    ASSERT_FALSE(view.empty()) << "the undo changed nothing on screen";
    LandscapeFile restored;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(undone, restored));
    EXPECT_TRUE(readFileBytes(undone) == readFileBytes(before)) << "one undo did not take the square back";
}
