// Copy, cut and paste of ground: a paste turned and mirrored against a plainly turned copy on
// seeded random ground, the paste modes against a table, seams across block edges and
// corners, the hole a cut leaves, the refusals, and pastes and stamps laid at their mirror
// images keeping symmetric ground symmetric.
#include "landscape/BlockGeometry.h"
#include "landscape/CellHeights.h"
#include "landscape/Heightmap.h"
#include "landscape/Landscape.h"
#include "landscape/Png.h"
#include "landscape/SplitMix64.h"
#include "support/LandscapeFixtures.h"
#include "tools/EditHistory.h"
#include "tools/GroundCopy.h"
#include "tools/MapHeights.h"
#include "tools/ToolsFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives every sample of the landscape the height `at` says, through the area edit path.
void shapeGround(Landscape& landscape, const std::function<uint16_t(int x, int z)>& at)
{
    // Reading the current heightmap first gives the vector its full size; every entry is then
    // overwritten, so the old heights only set the layout. Routing the result through
    // mapHeightWrites and applyHeightWrites shapes the ground the way a real area edit would.
    Heightmap map = heightmapOfGeometry(landscape.geometry);
    // Row-major layout, z * kHeightmapSide + x. heightAt and the tests read samples back with the
    // same index.
    for (int z = 0; z < kHeightmapSide; ++z)
        for (int x = 0; x < kHeightmapSide; ++x)
            map.heights[std::size_t(z) * kHeightmapSide + std::size_t(x)] = at(x, z);
    EditResult result;
    // ASSERT_TRUE in a void helper only ends this function. The calling test still records the
    // failure, so the ground is never silently left unshaped.
    ASSERT_TRUE(applyHeightWrites(landscape, mapHeightWrites(landscape.geometry, map.heights), false, nullptr, result));
}

uint16_t heightAt(const Landscape& landscape, int x, int z)
{
    // The whole heightmap is rebuilt on every call. This is simple but costly inside the 49 x 49
    // loops below.
    return heightmapOfGeometry(landscape.geometry).heights[std::size_t(z) * kHeightmapSide + std::size_t(x)];
}

int materialAt(const Landscape& landscape, int x, int z)
{
    // Rectangles are inclusive at both ends. {x, z, x, z} copies exactly one sample, and {12, 3,
    // 20, 8} copies 9 x 6 samples. So the single entry of materials is the material at (x, z).
    const GroundCopy one = copyGround(landscape, {{x, z, x, z}});
    return one.materials.front();
}

// Every copy of every grid point holds the same height.
void expectSeamsClosed(const Landscape& landscape)
{
    // The comparison is exact float equality, so a seam must match bit for bit and not merely
    // within a tolerance.
    for (const auto& [point, copies] : gridHeights(landscape))
        for (const float copy : copies)
            ASSERT_EQ(copy, copies.front()) << "grid point " << point.first << "," << point.second;
}

// A grid of values turned plainly: mirrored by columns, then turned clockwise a quarter at a
// time, new[r][c] = old[depth - 1 - c][r].
std::vector<uint16_t> turnedPlainly(std::vector<uint16_t> values, int& width, int& depth, const PasteTurn& turn)
{
    // Mirroring reverses each row of `width` values in place, before any turn.
    if (turn.mirrored)
        for (int r = 0; r < depth; ++r)
            std::reverse(values.begin() + r * width, values.begin() + (r + 1) * width);
    // Each quarter swaps width and depth. For example, 9 x 6 becomes 6 x 9, and new row 0 is old
    // column 0 read from the bottom up: a clockwise turn.
    for (int q = 0; q < turn.quarters; ++q) {
        std::vector<uint16_t> next(values.size());
        const int newWidth = depth, newDepth = width;
        for (int r = 0; r < newDepth; ++r)
            for (int c = 0; c < newWidth; ++c)
                next[std::size_t(r * newWidth + c)] = values[std::size_t((depth - 1 - c) * width + r)];
        values = next;
        // width and depth are reference parameters, so the caller gets the turned size for
        // indexing the result.
        width = newWidth;
        depth = newDepth;
    }
    return values;
}

// Three by three blocks, 49 x 49 squares of samples from 0 to 48.
std::unique_ptr<Landscape> nineBlocks()
{
    return loadLandscape(toolsLandscape({{0, 0, 100}, {1, 0, 100}, {2, 0, 100}, {0, 1, 100}, {1, 1, 100},
                                         {2, 1, 100}, {0, 2, 100}, {1, 2, 100}, {2, 2, 100}}));
}

TEST(GroundCopy, APasteTurnedAndMirroredEqualsThePlainlyTurnedCopyAndKeepsSeamsClosed)
{
    // All eight combinations of four quarter turns, with and without a mirror.
    for (int quarters = 0; quarters < 4; ++quarters)
        for (const bool mirrored : {false, true}) {
            SCOPED_TRACE(testing::Message() << quarters << " quarter turns" << (mirrored ? ", mirrored" : ""));
            // A fresh landscape for each combination, so no paste leaks into the next case.
            auto landscape = nineBlocks();
            ASSERT_TRUE(landscape);
            // A fixed seed keeps failures repeatable. Heights stay below 2000.
            SplitMix64 random(11);
            shapeGround(*landscape, [&](int, int) { return uint16_t(random.next() % 2000); });
            const std::vector<uint16_t> ground = heightmapOfGeometry(landscape->geometry).heights;
            // 9 x 6 samples across the seam between blocks (0, 0) and (1, 0).
            const GroundCopy copy = copyGround(*landscape, {{12, 3, 20, 8}});
            ASSERT_EQ(copy.width, 9);
            ASSERT_EQ(copy.depth, 6);
            // Unturned, the paste covers columns 14 ... 22 and rows 13 ... 18. Turned once, it
            // covers columns 14 ... 19 and rows 13 ... 21. Either way it crosses the block edges
            // at column 16 and row 16.
            const PastePlace place{.left = 14, .top = 13, .turn = {quarters, mirrored}};
            EditResult heights, cells;
            std::string error;
            ASSERT_TRUE(applyPaste(*landscape, copy, place, false, nullptr, heights, cells, error)) << error;

            // width and depth come back turned with the reference, so the inside test and its
            // index use the pasted size.
            int width = copy.width, depth = copy.depth;
            const std::vector<uint16_t> reference = turnedPlainly(copy.heights, width, depth, place.turn);
            const std::vector<uint16_t> after = heightmapOfGeometry(landscape->geometry).heights;
            for (int z = 0; z < 49; ++z)
                for (int x = 0; x < 49; ++x) {
                    const std::size_t at = std::size_t(z) * kHeightmapSide + std::size_t(x);
                    // Samples outside the pasted rectangle must still hold the ground as shaped,
                    // untouched by the paste.
                    const bool inside = x >= 14 && x < 14 + width && z >= 13 && z < 13 + depth;
                    const uint16_t expected =
                        inside ? reference[std::size_t((z - 13) * width + (x - 14))] : ground[at];
                    ASSERT_EQ(after[at], expected) << "sample " << x << "," << z << (inside ? " inside" : " outside");
                }
            expectSeamsClosed(*landscape);
        }
}

TEST(GroundCopy, PasteModesCombineTheCopyWithTheGroundAsTheTableSays)
{
    struct Case {
        StampMode mode;
        uint16_t copied;    // the copy's middle sample; its other samples are 100
        uint16_t ground;    // where it lands
        uint16_t expected;
        bool takesMaterial;
    };
    // The Add rows fit adding the copied sample's rise over the copy's other samples. 300 on 500
    // gives 500 + 200 = 700, 100 adds nothing, and 2000 would give 2400 but stops at 2048. Under
    // Max and Min, the material moves only where the copy's height wins.
    const Case cases[] = {
        {StampMode::Replace, 300, 500, 300, true}, {StampMode::Replace, 100, 500, 100, true},
        {StampMode::Add, 300, 500, 700, true},     {StampMode::Add, 100, 500, 500, true},
        {StampMode::Add, 2000, 500, 2048, true},   {StampMode::Max, 300, 500, 500, false},
        {StampMode::Max, 900, 500, 900, true},     {StampMode::Min, 300, 500, 300, true},
        {StampMode::Min, 900, 500, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", copied " << c.copied);
        auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}}));
        ASSERT_TRUE(landscape);
        // Copy sample (4, 4) is the middle of the 3 x 3 copy. Pasted at left 11, top 8, it lands
        // on (12, 9). Every landing sample has x > 8, so the ground there is c.ground.
        shapeGround(*landscape, [&](int x, int z) { return uint16_t(x == 4 && z == 4 ? c.copied : x > 8 ? c.ground : 100); });
        // The material 5 under the copy, 0 (the fixture's) where it lands.
        for (int z = 3; z <= 5; ++z)
            for (int x = 3; x <= 5; ++x)
                recordOfBlock(landscape->file, landscape->geometry, 0).cells[cellIndex(x, z)].attributes =
                    uint16_t((recordOfBlock(landscape->file, landscape->geometry, 0).cells[cellIndex(x, z)].attributes &
                              ~0xFu) | 5u);
        const GroundCopy copy = copyGround(*landscape, {{3, 3, 5, 5}});
        // Read before the paste, so the cases where the copy loses can expect the landing sample's
        // own material.
        const int materialBefore = materialAt(*landscape, 12, 9);
        EditResult heights, cells;
        std::string error;
        ASSERT_TRUE(applyPaste(*landscape, copy, {.left = 11, .top = 8, .turn = {}, .mode = c.mode}, false, nullptr, heights,
                               cells, error))
            << error;
        EXPECT_EQ(heightAt(*landscape, 12, 9), c.expected);
        EXPECT_EQ(materialAt(*landscape, 12, 9), c.takesMaterial ? 5 : materialBefore);
        expectSeamsClosed(*landscape);
    }
}

TEST(GroundCopy, ASoftEdgeBlendsThePasteInAlongTheProfile)
{
    auto landscape = loadLandscape(toolsLandscape({{0, 0, 0}}));
    ASSERT_TRUE(landscape);
    // Columns 0 ... 7 are raised to 1000 and the rest lie at 0. The 7 x 7 copy from 0 ... 6 is
    // therefore flat 1000.
    shapeGround(*landscape, [](int x, int) { return uint16_t(x < 8 ? 1000 : 0); });
    const GroundCopy copy = copyGround(*landscape, {{0, 0, 6, 6}});
    // The paste covers columns 9 ... 15 and rows 5 ... 11 of ground at 0, so each result below is
    // the blend weight times 1000, rounded.
    PastePlace place{.left = 9, .top = 5, .turn = {}, .softEdge = 3.0f};
    for (int ring = 0; ring < 10; ++ring)
        place.profile[ring] = 1.0f - float(ring) / 9.0f;
    EditResult heights, cells;
    std::string error;
    ASSERT_TRUE(applyPaste(*landscape, copy, place, false, nullptr, heights, cells, error)) << error;
    // The outermost ring takes a third, the next two thirds, the rest all of the paste.
    EXPECT_EQ(heightAt(*landscape, 9, 8), 333);
    EXPECT_EQ(heightAt(*landscape, 10, 8), 667);
    EXPECT_EQ(heightAt(*landscape, 12, 8), 1000);
    EXPECT_EQ(heightAt(*landscape, 15, 8), 333);
    // Column 8 lies just left of the paste and stays at 0.
    EXPECT_EQ(heightAt(*landscape, 8, 8), 0) << "beyond the paste";
}

TEST(GroundCopy, ACutFillsTheHoleFromTheSurroundingEdgeAcrossACorner)
{
    auto landscape = nineBlocks();
    ASSERT_TRUE(landscape);
    const auto plane = [](int x, int z) { return uint16_t(200 + 3 * x + 5 * z); };
    // A hill on a slope, over the corner where four blocks meet.
    shapeGround(*landscape, [&](int x, int z) {
        // The hill covers columns 12 ... 20 and rows 13 ... 19 around (16, 16).
        return uint16_t(plane(x, z) + (std::abs(x - 16) < 5 && std::abs(z - 16) < 4 ? 400 : 0));
    });
    EditResult result;
    std::string error;
    // The cut rectangle reaches one sample past the hill on every side, so its border still lies
    // on the plane. The check below expects the hole to be filled back to the exact plane.
    ASSERT_TRUE(applyCut(*landscape, {{11, 12, 21, 20}}, false, nullptr, result, error)) << error;
    for (int z = 0; z < 49; ++z)
        for (int x = 0; x < 49; ++x)
            ASSERT_EQ(heightAt(*landscape, x, z), plane(x, z)) << "sample " << x << "," << z;
    expectSeamsClosed(*landscape);

    // At the map's edge the rectangle's own outer samples stand in for the missing side: the
    // fill stays joined to the ground beyond its other sides.
    shapeGround(*landscape, [&](int x, int z) { return uint16_t(x < 4 ? 700 + z : plane(x, z)); });
    // The rectangle starts at column 0, on the map's edge, so it has no ground to its left.
    ASSERT_TRUE(applyCut(*landscape, {{0, 10, 3, 20}}, false, nullptr, result, error)) << error;
    for (const int x : {0, 3})
        EXPECT_EQ(heightAt(*landscape, x, 15), 715) << "column " << x;
    expectSeamsClosed(*landscape);
}

TEST(GroundCopy, RoundSelectionsTakeTheBrushDisc)
{
    auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(landscape);
    // A radius of 3.5 around sample (8, 8) gives a 7 x 7 box. Only the samples marked '#' below
    // carry cover.
    const GroundCopy copy = copyGround(*landscape, footprintSelection(8, 8, 3.5f));
    ASSERT_EQ(copy.width, 7);
    std::string taken;
    for (int row = 0; row < copy.depth; ++row)
        for (int column = 0; column < copy.width; ++column)
            taken += copy.cover[std::size_t(row * copy.width + column)] > 0 ? '#' : '.';
    EXPECT_EQ(taken, "...#..."
                     ".#####."
                     ".#####."
                     "#######"
                     ".#####."
                     ".#####."
                     "...#...");
}

TEST(GroundCopy, RefusalsSayWhyAndChangeNothing)
{
    auto landscape = loadLandscape(toolsLandscape({{0, 0, 100}}));
    ASSERT_TRUE(landscape);
    // The copy is 8 samples wide and 4 deep.
    const GroundCopy copy = copyGround(*landscape, {{2, 2, 9, 5}});
    const std::vector<uint16_t> before = heightmapOfGeometry(landscape->geometry).heights;
    EditResult heights, cells;
    std::string error;
    // Columns 508 ... 515 pass the map's last column, 512.
    EXPECT_FALSE(applyPaste(*landscape, copy, {.left = 508, .top = 3, .turn = {}}, false, nullptr, heights, cells, error));
    EXPECT_EQ(error, "The paste reaches past the map's edge (columns 508 ... 515, rows 3 ... 6; the map has 0 ... 512); "
                     "move it inside the map");
    // One quarter turn makes the copy 4 wide and 8 deep, so a top of -1 spans rows -1 ... 6.
    EXPECT_FALSE(applyPaste(*landscape, copy, {.left = 3, .top = -1, .turn = {1, false}}, false, nullptr, heights,
                            cells, error));
    EXPECT_NE(error.find("rows -1 ... 6"), std::string::npos) << error;
    // The fixture has one block, at square (0, 0), so neither (100, 100) nor the cut at 40 ... 50
    // touches ground.
    EXPECT_FALSE(applyPaste(*landscape, copy, {.left = 100, .top = 100, .turn = {}}, false, nullptr, heights, cells, error));
    EXPECT_EQ(error, "The paste lies on no block");
    EXPECT_FALSE(applyPaste(*landscape, GroundCopy{}, {}, false, nullptr, heights, cells, error));
    EXPECT_EQ(error, "Nothing is copied: select ground and copy it (Ctrl+C) first");
    EXPECT_FALSE(applyCut(*landscape, {{40, 40, 50, 50}}, false, nullptr, heights, error));
    EXPECT_EQ(error, "The selection lies on no block");
    // Every refusal above leaves the heights as they were.
    EXPECT_TRUE(heightmapOfGeometry(landscape->geometry).heights == before);

    // Square (31, 7) shares the first of 255 records: a paste there needs one more.
    auto full = std::make_unique<Landscape>();
    ASSERT_TRUE(loadInto(*full, fullRecordsLandscape(1, 300)));
    const GroundCopy bump = copyGround(*landscape, {{2, 2, 9, 5}});
    const std::vector<uint16_t> fullBefore = heightmapOfGeometry(full->geometry).heights;
    // 31 * 16 + 4 = 500 and 7 * 16 + 4 = 116 place the paste four samples into square (31, 7).
    EXPECT_FALSE(applyPaste(*full, bump, {.left = 31 * 16 + 4, .top = 7 * 16 + 4, .turn = {}}, false, nullptr, heights, cells,
                            error));
    EXPECT_NE(error.find("more than the file has room for"), std::string::npos) << error;
    // The failed paste leaves the full landscape's heights unchanged as well.
    EXPECT_TRUE(heightmapOfGeometry(full->geometry).heights == fullBefore);
}

TEST(GroundCopy, ASelectionSavedAsAPictureStampsBackItsHeights)
{
    auto landscape = loadLandscape(toolsLandscape({{0, 0, 0}}));
    ASSERT_TRUE(landscape);
    SplitMix64 random(3);
    // Heights run over 0 ... 2048, the same range as the stamp's height of 2048 below.
    shapeGround(*landscape, [&](int, int) { return uint16_t(random.next() % 2049); });
    const GroundCopy copy = copyGround(*landscape, {{1, 1, 10, 6}});
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(encodePng(copyAsPng(copy), file, error)) << error;
    PngImage png;
    ASSERT_TRUE(decodePng(file.data(), file.size(), "selection.png", png, error)) << error;
    StampImage stamp;
    ASSERT_TRUE(stampFromPng(png, "selection.png", stamp, error)) << error;
    // Every sample starts at 0 and is covered, so the stamp alone decides the 10 x 6 area it
    // reaches.
    std::vector<uint16_t> heights(kHeightmapPixels, 0);
    const std::vector<uint8_t> covered(kHeightmapPixels, 1);
    // With a centre of (104.5, 102.5), a radius of 5 across and 3 down, the stamp spans columns
    // 100 ... 109 and rows 100 ... 105. These are the indices checked below.
    const StampPlace place{.column = 104.5, .row = 102.5, .radius = 5, .mode = StampMode::Replace, .height = 2048,
                           .radiusRows = 3};
    stampHeights(stamp, place, covered, heights);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 10; ++column)
            ASSERT_EQ(heights[std::size_t(100 + row) * kHeightmapSide + std::size_t(100 + column)],
                      copy.heights[std::size_t(row * 10 + column)]);
}

// Gives every sample of the landscape the material `at` says.
void paintGround(Landscape& landscape, const std::function<int(int x, int z)>& at)
{
    const BlockGeometry& geometry = landscape.geometry;
    for (int block = 0; block < geometry.blockCount; ++block)
        for (int j = 0; j < kCellsPerSide; ++j)
            for (int i = 0; i < kCellsPerSide; ++i) {
                uint16_t& word = recordOfBlock(landscape.file, geometry, block).cells[cellIndex(i, j)].attributes;
                // The block's map square times kSquaresPerSide, plus the cell offset, gives the
                // global sample coordinates passed to `at`.
                const int x = kSquaresPerSide * geometry.blockInfo[block].mapColumn + i;
                const int z = kSquaresPerSide * geometry.blockInfo[block].mapRow + j;
                // Only the low four bits change, so `at` must return 0 ... 15.
                word = uint16_t((word & ~0xFu) | uint16_t(at(x, z)));
            }
}

// Random heights and materials on the nine blocks, alike across both centre lines (x = 24,
// z = 24), so that every mirror mode maps the ground onto itself.
std::unique_ptr<Landscape> symmetricNineBlocks()
{
    auto landscape = nineBlocks();
    if (!landscape)
        return landscape;
    const auto folded = [](int x, int z) {
        // min(x, 48 - x) folds each coordinate onto its mirror. For example, 10 and 38 both give
        // 10, so every image of a sample gets the same seed and therefore the same value.
        return uint64_t(std::min(x, 48 - x)) * 101 + uint64_t(std::min(z, 48 - z)) * 7919 + 17;
    };
    // Heights fall in 200 ... 1699.
    shapeGround(*landscape, [&](int x, int z) { return uint16_t(SplitMix64(folded(x, z)).next() % 1500 + 200); });
    // Adding 1 to the seed separates the material stream from the height stream, and % 16 fits the
    // four material bits.
    paintGround(*landscape, [&](int x, int z) { return int(SplitMix64(folded(x, z) + 1).next() % 16); });
    return landscape;
}

// Every sample of the nine blocks holds the height and material of its image under each copy
// of `mode`.
void expectMirrored(const Landscape& landscape, MirrorMode mode)
{
    const std::vector<uint16_t> heights = heightmapOfGeometry(landscape.geometry).heights;
    // A copy of all 49 x 49 samples holds the materials row-major, indexed z * 49 + x.
    const GroundCopy all = copyGround(landscape, {{0, 0, 48, 48}});
    const MirrorExtent extent = mirrorExtent(landscape.geometry);
    for (const MirrorTransform& transform : mirrorTransforms(mode))
        for (int z = 0; z <= 48; ++z)
            for (int x = 0; x <= 48; ++x) {
                // mirrorSample maps (x, z) through one transform within the extent taken from the
                // geometry.
                const GridSample image = mirrorSample(transform, extent, {x, z});
                ASSERT_EQ(heights[std::size_t(z) * kHeightmapSide + std::size_t(x)],
                          heights[std::size_t(image.z) * kHeightmapSide + std::size_t(image.x)])
                    << "sample " << x << "," << z << " against " << image.x << "," << image.z;
                ASSERT_EQ(all.materials[std::size_t(z * 49 + x)], all.materials[std::size_t(image.z * 49 + image.x)])
                    << "material of sample " << x << "," << z;
            }
}

const MirrorMode kMirrorModes[] = {MirrorMode::Vertical, MirrorMode::Horizontal, MirrorMode::Both, MirrorMode::Point};
const StampMode kPasteModes[] = {StampMode::Replace, StampMode::Add, StampMode::Max, StampMode::Min};

TEST(GroundCopy, APasteOffCentreIsLaidAtItsMirrorImagesAndOneUndoTakesThemAllBack)
{
    for (const MirrorMode mirror : kMirrorModes)
        for (const StampMode mode : kPasteModes)
            for (const PasteTurn turn : {PasteTurn{0, false}, PasteTurn{1, true}, PasteTurn{3, false}}) {
                SCOPED_TRACE(testing::Message() << mirrorModeName(mirror) << ", paste mode " << int(mode) << ", "
                                                << turn.quarters << " quarter turns" << (turn.mirrored ? ", mirrored" : ""));
                auto landscape = symmetricNineBlocks();
                ASSERT_TRUE(landscape);
                std::vector<uint8_t> before;
                // The saved bytes are compared byte for byte after the undo.
                copyLandscapeFileBytes(*landscape, before);
                // A round selection of 7 x 7 samples over a block edge, laid over another edge.
                const GroundCopy copy = copyGround(*landscape, footprintSelection(14, 5, 3.0f));
                const PastePlace place{.left = 7, .top = 13, .turn = turn, .mode = mode};
                const std::vector<PastePlace> places =
                    mirroredPastePlaces(copy, place, mirror, mirrorExtent(landscape->geometry));
                // One place is the paste itself, plus one for each mirror transform.
                ASSERT_EQ(int(places.size()), 1 + mirrorTransforms(mirror).count);

                EditHistory history;
                // The stroke opens before applyPastes gets &history, so every place is recorded in
                // one stroke and a single undo reverses them all.
                history.beginStroke(landscape->file, landscape->geometry, "paste");
                EditResult heights, cells;
                std::string error;
                ASSERT_TRUE(applyPastes(*landscape, copy, places, false, &history, heights, cells, error)) << error;
                history.endStroke();
                std::vector<uint8_t> after;
                copyLandscapeFileBytes(*landscape, after);
                // This check keeps the test from passing with a paste that changed nothing.
                ASSERT_FALSE(after == before) << "the paste changed the ground";
                expectMirrored(*landscape, mirror);
                expectSeamsClosed(*landscape);

                RestoredBlocks restored;
                ASSERT_TRUE(history.undo(landscape->file, landscape->geometry, restored));
                copyLandscapeFileBytes(*landscape, after);
                EXPECT_TRUE(after == before) << "one undo gives back every byte";
            }
}

TEST(GroundCopy, APictureStampAtAnyAngleIsLaidAtItsMirrorImagesAlike)
{
    // A lopsided picture, so that a wrongly turned or mirrored image shows.
    StampImage picture{.width = 5, .height = 3, .values = {}, .cover = std::vector<float>(15, 1.0f)};
    for (int p = 0; p < 15; ++p)
        picture.values.push_back(float(p * p % 11) / 10.0f);
    for (const MirrorMode mirror : kMirrorModes)
        for (const double angle : {0.0, 30.0, 90.0, 217.0})
            for (const bool mirrored : {false, true}) {
                SCOPED_TRACE(testing::Message() << mirrorModeName(mirror) << ", " << angle << " degrees"
                                                << (mirrored ? ", mirrored" : ""));
                auto landscape = symmetricNineBlocks();
                ASSERT_TRUE(landscape);
                // (9, 32) lies off both centre lines, so every image is a distinct place.
                const StampPlace place{.column = 9, .row = 32, .radius = 4.5, .angleDegrees = angle,
                                       .mode = StampMode::Add, .height = 300, .mirrored = mirrored};
                const std::vector<StampPlace> places =
                    mirroredStampPlaces(place, mirror, mirrorExtent(landscape->geometry));
                ASSERT_EQ(int(places.size()), 1 + mirrorTransforms(mirror).count);
                EditResult result;
                std::string error;
                ASSERT_TRUE(applyStamps(*landscape, picture, places, false, nullptr, result, error)) << error;
                expectMirrored(*landscape, mirror);
            }
}

TEST(GroundCopy, AnImageOnThePastesOwnSamplesIsLaidOnceAndAnImagePastTheMapRefusesTheWhole)
{
    auto landscape = symmetricNineBlocks();
    ASSERT_TRUE(landscape);
    const MirrorExtent extent = mirrorExtent(landscape->geometry);
    // The copy is 5 x 3 samples.
    const GroundCopy copy = copyGround(*landscape, {{10, 10, 14, 12}});
    // Astride the vertical line (columns 22 ... 26), above the horizontal one.
    const PastePlace astride{.left = 22, .top = 5, .turn = {}, .mode = StampMode::Add};
    // Columns 22 ... 26 sit evenly around column 24, so the vertical image falls on the paste
    // itself and is dropped.
    EXPECT_EQ(mirroredPastePlaces(copy, astride, MirrorMode::Vertical, extent).size(), 1u);
    // With Both, the horizontal image at rows 41 ... 43 is new, and the point image falls on that
    // same place.
    EXPECT_EQ(mirroredPastePlaces(copy, astride, MirrorMode::Both, extent).size(), 2u);
    const StampPlace centred{.column = 24, .row = 24, .radius = 3};
    // A stamp centred on (24, 24) maps onto itself under every transform, so only it is laid.
    EXPECT_EQ(mirroredStampPlaces(centred, MirrorMode::Both, extent).size(), 1u);

    // Two squares at the map's right edge: a paste hanging off their left side has an image
    // past the edge.
    auto edge = loadLandscape(toolsLandscape({{30, 0, 100}, {31, 0, 100}}));
    ASSERT_TRUE(edge);
    const std::vector<uint16_t> edgeBefore = heightmapOfGeometry(edge->geometry).heights;
    const GroundCopy bump = copyGround(*edge, {{490, 2, 494, 4}});
    // The paste covers columns 476 ... 480, four columns left of the loaded squares.
    const PastePlace hanging{.left = 476, .top = 3, .turn = {}, .mode = StampMode::Add};
    // The extent here spans columns 480 ... 512, with its centre at 496. Mirroring 476 ... 480
    // about 496 gives 512 ... 516.
    const std::vector<PastePlace> places = mirroredPastePlaces(bump, hanging, MirrorMode::Vertical, mirrorExtent(edge->geometry));
    ASSERT_EQ(places.size(), 2u);
    EditResult heights, cells;
    std::string error;
    // One place lies inside the map, but the whole call is refused because of the image.
    EXPECT_FALSE(applyPastes(*edge, bump, places, false, nullptr, heights, cells, error));
    EXPECT_EQ(error, "The paste's mirror image reaches past the map's edge (columns 512 ... 516, rows 3 ... 5; the "
                     "map has 0 ... 512); move it inside the map");
    // Nothing was laid, not even the place inside the map.
    EXPECT_TRUE(heightmapOfGeometry(edge->geometry).heights == edgeBefore);
}

}  // namespace
