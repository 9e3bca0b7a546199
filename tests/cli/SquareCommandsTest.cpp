// extend, crop and stamp as a script runs them: what they write, what they say, and what they
// refuse without leaving a file behind.
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Png.h"
#include "support/CommandFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

// Each test starts from flat.lnd, made by the program itself. crop --keep 4,4,2,2 giving the same
// bytes back below shows that it covers map squares 4 to 5 each way.
class SquareCommands : public CommandFixture {
protected:
    void SetUp() override { ASSERT_EQ(tellurix("new flat.lnd --blocks 2x2 --at 4,4 --height 300 --quiet").code, 0); }
};

TEST_F(SquareCommands, ExtendThenCropGivesBackTheFileByteForByte)
{
    // Three squares as column,row pairs: 6,4 and 6,5 border the right edge of the 4 to 5 block,
    // and 3,3 touches it only at a corner, yet all three count as added.
    const Outcome extend = tellurix("extend flat.lnd grown.lnd --squares 6,4,6,5,3,3");
    ASSERT_EQ(extend.code, 0) << extend.err;
    EXPECT_NE(extend.out.find("): 3 squares added, "), std::string::npos) << extend.out;
    EXPECT_EQ(tellurix("check grown.lnd").out, "grown.lnd: ok\n");

    // Keeps the rectangle at column 4, row 4, two wide and two high, which is exactly the original
    // four squares.
    const Outcome crop = tellurix("crop grown.lnd back.lnd --keep 4,4,2,2");
    ASSERT_EQ(crop.code, 0) << crop.err;
    EXPECT_NE(crop.out.find("): 3 squares taken off"), std::string::npos) << crop.out;
    // Equal bytes show that extend followed by crop leaves no trace in the file.
    EXPECT_EQ(readFileBytes(dir.file("back.lnd")), readFileBytes(dir.file("flat.lnd")));
}

TEST_F(SquareCommands, RefusalsExitWithTheirCodeAndWriteNothing)
{
    // A 4 by 4 colour picture: 48 samples is 4 × 4 × 3 channels, all 255. The stamp refuses it
    // because it is not grey. encodePng's result goes unchecked here.
    const std::vector<uint8_t> white = [] {
        PngImage image;
        image.width = image.height = 4;
        image.channels = 3;
        image.bitDepth = 8;
        image.samples.assign(48, 255);
        std::vector<uint8_t> bytes;
        std::string error;
        encodePng(image, bytes, error);
        return bytes;
    }();
    ASSERT_TRUE(writeFileBytes(dir.file("colour.png"), white));
    struct Case {
        const char* arguments;
        int code;
        const char* message;
    };
    // Exit 1 is for input the command understood but cannot carry out: a square not adjacent, a
    // window holding no block, a colour stamp, a missing picture. Exit 2 is for a malformed option
    // value.
    const Case cases[] = {
        {"extend flat.lnd out.lnd --squares 9,9", 1, "flat.lnd: square 9,9 is not next to the landscape"},
        {"extend flat.lnd out.lnd --squares 4", 2, "--squares takes map squares"},
        {"extend flat.lnd out.lnd --squares 6,4 --height 3000", 2, "--height takes a whole number from 0 to 2048"},
        {"crop flat.lnd out.lnd --keep 20,20,2,2", 1, "would leave no block"},
        {"crop flat.lnd out.lnd --keep 30,0,3,1", 2, "--keep takes COLUMN,ROW,W,H"},
        {"stamp flat.lnd colour.png out.lnd --at 80,80 --radius 8", 1, "colour.png: a stamp is a grey picture"},
        {"stamp flat.lnd colour.png out.lnd --at 80,80 --radius 8 --mode up", 2, "--mode takes add, max, min"},
        {"stamp flat.lnd missing.png out.lnd --at 80,80 --radius 8", 1, "missing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = tellurix(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // No case may leave out.lnd behind, so a file left by an earlier case would also fail
        // every later one.
        EXPECT_FALSE(exists("out.lnd"));
    }
}

TEST_F(SquareCommands, StampAddsThePicturesHeightsWhereItLies)
{
    // One grey channel at 16 bits, with all 16 samples at the maximum.
    PngImage image;
    image.width = image.height = 4;
    image.channels = 1;
    image.bitDepth = 16;
    image.samples.assign(16, 65535);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodePng(image, bytes, error)) << error;
    ASSERT_TRUE(writeFileBytes(dir.file("white.png"), bytes));

    // A picture at full white adds the whole --height, so the 300 of flat.lnd becomes 400 under
    // the stamp.
    const Outcome run = tellurix("stamp flat.lnd white.png out.lnd --at 80,80 --radius 4 --height 100");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(tellurix("check out.lnd").out, "out.lnd: ok\n");
    LandscapeFile file;
    ASSERT_TRUE(file.load(dir.file("out.lnd"), error)) << error;
    const Heightmap heights = exportHeights(file);
    // Rows run along z, each kHeightmapSide samples long.
    const auto at = [&](int x, int z) { return heights.heights[std::size_t(z) * kHeightmapSide + std::size_t(x)]; };
    EXPECT_EQ(at(80, 80), 400);
    // 76,84 is four samples off in both x and z, about 5.7 from the centre. It is still raised, so
    // the stamp covers a square of half-side --radius rather than a circle.
    EXPECT_EQ(at(76, 84), 400) << "the corner of the stamp's square";
    // 75 is five samples from the centre along x, one past the radius, and keeps the original 300.
    EXPECT_EQ(at(75, 80), 300) << "outside it";
}

}  // namespace
