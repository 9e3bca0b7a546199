// Adding and taking off map squares: new squares continue their neighbours' edges, taking a
// square off again gives back the file byte for byte, and refusals leave nothing half done.
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeSummary.h"
#include "landscape/MapSquares.h"
#include "landscape/NewLandscape.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

namespace {

// Rolling ground over an L of three squares, its border words settled as a load leaves them.
std::vector<uint8_t> rollingImage()
{
    // Heights are a linear slope plus (x * z) % 23, so the ground is not a plane; for example, x =
    // 16 and z = 2 gives 200 + 112 + 6 + 9 = 327.
    std::vector<uint8_t> image = fieldLandscape({{3, 3}, {4, 3}, {3, 4}}, [](int x, int z) {
                                     return uint16_t(200 + 7 * x + 3 * z + (x * z) % 23);
                                 }).bytes();
    // The byte-for-byte comparison after removal in the first test relies on this image already
    // being settled, since the removed image is compared with it directly.
    settleBorderWords(image);
    return image;
}

// ASSERT_TRUE inside a void helper only ends the helper, so every caller wraps load in
// ASSERT_NO_FATAL_FAILURE to stop the test when loading fails.
void load(LandscapeFile& file, const std::vector<uint8_t>& image)
{
    std::string error;
    ASSERT_TRUE(loadImage(file, image, error)) << error;
}

// Each case adds squares to a fresh copy, reloads the grown image, checks that its seams match and
// that settling changes nothing, then removes the same squares from the reloaded file.
TEST(MapSquares, AddedSquaresCloseTheirSeamsAndTakingThemOffGivesBackTheFile)
{
    struct Case {
        const char* name;
        std::vector<MapSquare> squares;
    };
    // (5,3) touches (4,3) along an edge; (4,4) has edge neighbours (4,3) and (3,4) and corner
    // neighbour (3,3); (5,2) meets (4,3) only diagonally; the row adds squares that touch only
    // earlier new ones; (2,2) and (3,2) lie at lower coordinates than any existing block.
    const Case cases[] = {
        {"beside one block", {{5, 3}}},
        {"in the corner of the L, three neighbours", {{4, 4}}},
        {"touching at a corner only", {{5, 2}}},
        {"a row, each next to the one before", {{5, 3}, {6, 3}, {7, 3}}},
        {"above and left of the origin block", {{2, 2}, {3, 2}}},
    };
    const std::vector<uint8_t> original = rollingImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new LandscapeFile per case keeps squares added in one case out of the next.
        LandscapeFile file;
        ASSERT_NO_FATAL_FAILURE(load(file, original));
        SquaresChange added;
        std::string error;
        ASSERT_TRUE(addSquares(file, c.squares, {}, "f.lnd", added, error)) << error;
        EXPECT_EQ(added.squaresAdded, int(c.squares.size()));

        LandscapeFile grown;
        ASSERT_NO_FATAL_FAILURE(load(grown, added.image));
        EXPECT_TRUE(seamMismatches(grown).empty());
        // Settling a copy and comparing it with the image shows that the added image already has
        // the border words a load would give it.
        std::vector<uint8_t> settled = added.image;
        settleBorderWords(settled);
        EXPECT_TRUE(settled == added.image) << "a load would stitch nothing more";

        SquaresChange removed;
        ASSERT_TRUE(removeSquares(grown, c.squares, "f.lnd", removed, error)) << error;
        // Removing must drop exactly the records the addition created, otherwise the image could
        // not return to the original size and bytes.
        EXPECT_EQ(removed.recordsDropped, added.recordsAdded);
        EXPECT_TRUE(removed.image == original) << "byte for byte";
    }
}

TEST(MapSquares, NewSquareTakesItsNeighboursEdgeAndBlendsIntoFlatGround)
{
    LandscapeFile file;
    // One block at (0,0) is flat at 40 except column x == 16, its east edge, which rises as 100 +
    // 10z; that column is shared with the new square (1,0).
    ASSERT_NO_FATAL_FAILURE(load(file, fieldLandscape({{0, 0}}, [](int x, int z) {
                                     return uint16_t(x == 16 ? 100 + 10 * z : 40);
                                 }).bytes()));
    SquaresChange change;
    std::string error;
    ASSERT_TRUE(addSquares(file, {{1, 0}}, {.height = 900}, "f.lnd", change, error)) << error;
    LandscapeFile grown;
    ASSERT_NO_FATAL_FAILURE(load(grown, change.image));
    // blockMap is indexed kMapSide * row + column, so index 1 is square (1,0); entries count
    // records from 1, hence the - 1.
    const BlockRecord& added = grown.blockRecords[grown.header->blockMap[1] - 1];
    for (int j = 0; j < kCellsPerSide; ++j) {
        // Cells are indexed column + kCellsPerSide * row, so kCellsPerSide * j is column 0 of row
        // j, the column shared with x == 16 of block (0,0); + 8 is column 8.
        EXPECT_EQ(added.cells[kCellsPerSide * j].height, 100 + 10 * j) << "shared column, row " << j;
        EXPECT_EQ(added.cells[kCellsPerSide * j + 8].height, 900) << "flat inside, row " << j;
    }
    // Between the edge and the flat inside the ground rises without a step back.
    for (int i = 1; i < 8; ++i)
        EXPECT_GE(added.cells[i].height, added.cells[i - 1].height);
}

TEST(MapSquares, RefusalsSayWhyAndChangeNothing)
{
    struct Case {
        const char* name;
        bool add;
        std::vector<MapSquare> squares;
        const char* message;
    };
    // Column 32 lies past the map; (3,3) is already an L square; (9,9) touches no block; removing
    // all three squares would leave none; (8,8) has no block to remove.
    const Case cases[] = {
        {"off the map", true, {{32, 3}}, "f.lnd: square 32,3 is off the map"},
        {"already a block", true, {{3, 3}}, "f.lnd: square 3,3 already has a block"},
        {"not next to the landscape", true, {{9, 9}}, "f.lnd: square 9,9 is not next to the landscape"},
        {"taking every square off", false, {{3, 3}, {4, 3}, {3, 4}}, "would leave no block"},
        {"taking off a square without a block", false, {{8, 8}}, "none of the squares has a block"},
    };
    // All cases run on the same loaded file, and each must leave change.image empty and put its
    // message somewhere in error.
    LandscapeFile file;
    ASSERT_NO_FATAL_FAILURE(load(file, rollingImage()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SquaresChange change;
        std::string error;
        const bool done = c.add ? addSquares(file, c.squares, {}, "f.lnd", change, error)
                                : removeSquares(file, c.squares, "f.lnd", change, error);
        EXPECT_FALSE(done);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(change.image.empty());
    }
}

TEST(MapSquares, ANewSquareNeedsARecordUnlessOneHoldsTheSameBytes)
{
    // 255 records at height 300, one raised; square (31, 7) shares the first.
    LandscapeFile file;
    // fullRecordsLandscape is used as the preceding comment describes; the new square at height
    // 700 matches no existing record's bytes, so it would need a 256th record.
    ASSERT_NO_FATAL_FAILURE(load(file, fullRecordsLandscape(1, 300, 3, 900).bytes()));
    SquaresChange change;
    std::string error;
    EXPECT_FALSE(addSquares(file, {{20, 8}}, {.height = 700}, "full.lnd", change, error));
    EXPECT_NE(error.find("full.lnd: the new squares need 1 block record more than a map can name (255)"),
              std::string::npos)
        << error;
    EXPECT_TRUE(change.image.empty());
}

TEST(MapSquares, SquaresLeftAloneAreThoseWithNoNeighbourAfterARemoval)
{
    LandscapeFile file;
    ASSERT_NO_FATAL_FAILURE(
        load(file, fieldLandscape({{0, 0}, {1, 0}, {2, 0}, {3, 1}}, [](int, int) { return uint16_t(50); }).bytes()));
    // squaresLeftAlone lists squares that would have no neighbour once the given ones are gone:
    // removing (1,0) isolates (0,0), while (2,0) still touches (3,1) diagonally.
    const std::vector<MapSquare> alone = squaresLeftAlone(file, {{1, 0}});
    ASSERT_EQ(alone.size(), 1u) << "(2, 0) keeps (3, 1) across a corner";
    EXPECT_EQ(alone[0].column, 0);
    // Removing (0,0) leaves (1,0), (2,0) and (3,1) still joined through edges and a corner.
    EXPECT_TRUE(squaresLeftAlone(file, {{0, 0}}).empty());
    // Removing three squares leaves only (3,1), and a single remaining square is not reported.
    EXPECT_TRUE(squaresLeftAlone(file, {{0, 0}, {1, 0}, {2, 0}}).empty()) << "a last square is never alone";
}

}  // namespace
