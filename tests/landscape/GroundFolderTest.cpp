// The ground as a folder: every byte comes back through pictures and ground.txt, the text's
// faults are refused with the line, colours round as the colour rule widens them, tiling
// joins opposite edges, and a ground that would leave cells without their material is refused.
#include "landscape/GroundFolder.h"
#include "landscape/GroundImages.h"
#include "landscape/GroundSet.h"
#include "landscape/LandscapeFile.h"
#include "landscape/PictureResample.h"
#include "landscape/Png.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image_resize.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Two images and two materials carrying everything the editor does not read: leading bytes,
// bit 15 on a run and on single texels, and bands that change every few steps.
GroundSet oddGround()
{
    // Both images are filled in one loop: each texel is (t + 31 × i) masked to 15 bits, so image 1
    // is image 0 shifted by 31 and bit 15 starts clear everywhere. The marks added below are then
    // the only texels with bit 15 set.
    GroundSet ground;
    ground.images.resize(2);
    for (int i = 0; i < 2; ++i) {
        TextureRecord& image = ground.images[i];
        image.leading[0] = uint8_t(0xA0 + i);
        image.leading[1] = 0x5C;
        for (int t = 0; t < kTexelCount; ++t)
            image.texels[t] = uint16_t((t + i * 31) & 0x7FFF);
    }
    // Texels 100 to 399 of image 1 form a 300-texel run with bit 15 set. Texel 300, read back from
    // the picture further down, lies inside this run.
    for (int t = 100; t < 400; ++t)
        ground.images[1].texels[t] |= 0x8000;
    ground.images[1].texels[kTexelCount - 1] |= 0x8000;
    ground.images[0].texels[0] |= 0x8000;
    ground.materials.resize(2);
    for (int m = 0; m < 2; ++m) {
        // memcpy copies exactly four bytes, so the zero byte inside the second literal is copied
        // like any other byte. A string copy would stop at it.
        std::memcpy(ground.materials[m].leading, m == 0 ? "\x01\x02\x03\x04" : "\xff\x00\x10\x7f", 4);
        // The three fields change at different rates: the first every 3 bands (offset by the
        // material), the second every 5, and the last by 37 per band modulo 256. For example, band
        // 7 of material 1 becomes {1, 1, 3}.
        for (int n = 0; n < kBandCount; ++n)
            ground.materials[m].bands[n] = MaterialEntry{(n / 3 + m) % 2, (n / 5) % 2, (n * 37) % 256};
    }
    // The offsets repeat 0 ... 250, so texel 300 holds 49.
    for (int t = 0; t < kTexelCount; ++t)
        ground.bandOffsets[t] = uint8_t(t % 251);
    return ground;
}

// The sizes are compared before the memcmp calls, so no memcmp runs over the shorter vector. The
// records are then compared as raw bytes, so every byte of each record must survive the round
// trip, not just the fields the editor reads.
bool sameBytes(const GroundSet& a, const GroundSet& b)
{
    return a.materials.size() == b.materials.size() && a.images.size() == b.images.size() &&
           std::memcmp(a.materials.data(), b.materials.data(), a.materials.size() * sizeof(MaterialRecord)) == 0 &&
           std::memcmp(a.images.data(), b.images.data(), a.images.size() * sizeof(TextureRecord)) == 0 &&
           a.bandOffsets == b.bandOffsets;
}

TEST(GroundFolder, WritingAndReadingBackKeepsEveryByteAndThePicturesShowTheWidenedColours)
{
    TempDir dir;
    const GroundSet ground = oddGround();
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(writeGroundFolder(dir.file("ground"), ground, "odd.lnd", false, written, error)) << error;
    // This ground of two images and two materials writes four files.
    EXPECT_EQ(written.size(), 4u);
    GroundSet back;
    std::vector<std::string> notices;
    // The empty second argument is passed unchanged. A folder that was just written reads back
    // with no notices.
    ASSERT_TRUE(readGroundFolder(dir.file("ground"), {}, back, notices, error)) << error;
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(sameBytes(ground, back));

    // image-01.png is the picture of image 1.
    const std::vector<uint8_t> bytes = readFileBytes(dir.file("ground/image-01.png"));
    PngImage png;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), "image-01.png", png, error)) << error;
    EXPECT_EQ(png.channels, 3);
    EXPECT_EQ(png.bitDepth, 8);
    const uint16_t texel = ground.images[1].texels[300];
    // Red is taken from bits 10-14 and blue from bits 0-4, each shifted left by 3. Texel 300 of
    // image 1 is (300 + 31) | 0x8000 = 331 | 0x8000. Its red is (331 >> 10) & 31 = 0, and its blue
    // is (331 & 31) << 3 = 11 × 8 = 88. Bit 15 falls outside both masks, so it does not affect the
    // colour.
    EXPECT_EQ(png.samples[3 * 300], ((texel >> 10) & 31) << 3);
    EXPECT_EQ(png.samples[3 * 300 + 2], (texel & 31) << 3);

    // A second export into the same folder is refused unless told to replace.
    written.clear();
    EXPECT_FALSE(writeGroundFolder(dir.file("ground"), ground, "odd.lnd", false, written, error));
    EXPECT_NE(error.find("give --force"), std::string::npos) << error;
    // The same call with the replace flag set writes over the folder that was refused a moment
    // before.
    EXPECT_TRUE(writeGroundFolder(dir.file("ground"), ground, "odd.lnd", true, written, error)) << error;
}

TEST(GroundFolder, FaultsOfTheTextAreRefusedWithTheirLine)
{
    const std::string head = "image 0: a.png\nimage 1: b.png\noffsets: o.png\nmaterial 0\n";
    std::string sixteen;
    for (int m = 0; m <= 16; ++m)
        sixteen += "material " + std::to_string(m) + "\nbands 0-255: image 0 weight 0 image 0\n";
    struct Case {
        std::string text;
        const char* problem;
    };
    // Each problem is a substring that the error must contain, so the location and the start of
    // the reason are checked without pinning the whole sentence. A band range that stops at 100 is
    // reported at the first band it leaves out, 101. The string built with an explicit length of
    // 11 keeps its embedded zero byte, and the message shows both control bytes escaped.
    const Case cases[] = {
        {"image 0: a.png\noffsets: o.png\n" + sixteen, ":35: material 16: a cell names one of at most 16"},
        {head + "bands 0-255: image 0 weight 255 image 2\n", "band 0 of material 0 names image 2, but the ground lists 2"},
        {head + "bands 0-255: image -1 weight 255 image 0\n", "names image -1"},
        {head + "bands 0-255: image 0 weight 256 image 1\n", ":5: weight 256: a weight is 0 ... 255"},
        {head + "bands 0-255: image 0 weight -1 image 1\n", ":5: weight -1"},
        {head + "bands 0-100: image 0 weight 9 image 1\n", "band 101 of material 0 is not given"},
        {head + "bands 0-255: image 0 weight 9 image 1\nband 7: image 0 weight 9 image 1\n",
         ":6: band 7 of material 0 is given twice"},
        {head + "bands 0-256: image 0 weight 9 image 1\n", ":5: 0-256: bands are 0 ... 255"},
        {head + "bands 0-255: image 0 weight 9\n", ":5: a band line reads"},
        {"image 1: a.png\n", ":1: image 1 comes where image 0 is expected"},
        {"image 0: a.png\nmarked 5-70000\n", ":2: 5-70000: texels are given as T or T-U"},
        {"image 0: a.png\nleading 00\n", ":2: an image's leading bytes are two hex bytes"},
        {"colour 3\n", ":1: \"colour\" is not a line of a ground"},
        {std::string("col\x01our\0 3\n", 11), ":1: \"col\\x01our\\x00\" is not a line"},
        {"image 0: a.png\nmaterial 0\nbands 0-255: image 0 weight 9 image 0\n", "no \"offsets: FILE\" line"},
    };
    // Every case must be refused, and its error must contain the expected problem.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GroundText ground;
        std::string error;
        EXPECT_FALSE(parseGroundText(c.text, "ground.txt", ground, error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    // Comments after a band, and file names holding a #, are read as meant.
    GroundText ground;
    std::string error;
    // The "#1" inside the file name stays part of the name, the trailing "# sand" and "# plain"
    // are dropped, and the indented band line is accepted. Band 255's weight shows the range line
    // reached its last band.
    ASSERT_TRUE(parseGroundText("image 0: my #1.png\noffsets: o.png\nmaterial 0 # sand\n  bands 0-255: image 0 weight 7 "
                                "image 0  # plain\n",
                                "ground.txt", ground, error))
        << error;
    EXPECT_EQ(ground.images[0].file, "my #1.png");
    EXPECT_EQ(ground.materials[0].bands[255].weight, 7);
}

// The quick shrink keeps its slow twin: stb_image_resize's general resizer, which gives the
// same bytes on seeded noise of any shape; sizes that do not shrink both ways are left to it.
TEST(GroundImages, TheQuickShrinkGivesTheGeneralResizersBytes)
{
    struct Case {
        int width, height, outWidth, outHeight;
        bool shrinks;
    };
    // The flag says whether the quick shrink should take the size on. Every true case is smaller
    // than its input in both width and height. 5 × 1 to 2 × 1 keeps its height, 256 × 512 to 256 ×
    // 256 keeps its width, and 100 × 100 to 256 × 256 grows, so all three are refused.
    const Case cases[] = {
        {1024, 1024, 256, 256, true}, {300, 200, 256, 199, true}, {257, 1000, 256, 256, true},
        {2000, 300, 256, 17, true},   {3, 3, 2, 2, true},          {5, 1, 2, 1, false},
        {256, 512, 256, 256, false},  {100, 100, 256, 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " to " << c.outWidth << " x " << c.outHeight);
        std::vector<uint8_t> in(std::size_t(c.width) * std::size_t(c.height) * 3);
        // The seed comes from the size, so each shape gets its own noise.
        uint32_t seed = uint32_t(c.width * 7919 + c.height);
        for (uint8_t& byte : in)
            byte = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        // The quick output is filled with 7 beforehand, so a refused shrink can be seen to have
        // written nothing.
        std::vector<uint8_t> expected(std::size_t(c.outWidth) * std::size_t(c.outHeight) * 3), quick(expected.size(), 7);
        // The reference is three packed channels (stride 0), no alpha, clamped edges, the Mitchell
        // filter and sRGB weighting.
        stbir_resize_uint8_generic(in.data(), c.width, c.height, 0, expected.data(), c.outWidth, c.outHeight, 0, 3,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL,
                                   STBIR_COLORSPACE_SRGB, nullptr);
        ASSERT_EQ(shrinkRgbMitchell(in.data(), c.width, c.height, quick.data(), c.outWidth, c.outHeight), c.shrinks);
        if (c.shrinks)
            EXPECT_EQ(quick, expected);
        else
            EXPECT_EQ(quick, std::vector<uint8_t>(expected.size(), 7)) << "nothing is written";
    }
}

TEST(GroundImages, ColoursRoundToTheFiveBitValueWhoseWidenedColourIsNearest)
{
    struct Case {
        uint8_t value;
        int fiveBits;
    };
    // A byte rounds to the five-bit step n whose n << 3 is nearest, and a tie goes up. 3 lies
    // nearer 0 than 8, so it gives 0. 4 lies halfway between 0 and 8, so it gives 1. 124 lies
    // halfway between 120 and 128, so it gives 16. 244 lies halfway between 240 and 248, so it
    // gives 31. 255 is above the top step, so it stays at 31.
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{8, 1}, Case{124, 16}, Case{243, 30}, Case{244, 31},
                         Case{248, 31}, Case{255, 31}}) {
        // The image is flat, so any texel will do; the same five bits must appear in all three
        // fields of the texel.
        RgbImage image{256, 256, std::vector<uint8_t>(256 * 256 * 3, c.value)};
        const std::vector<uint16_t> texels = texelsOf(image, false);
        EXPECT_EQ(texels[777], uint16_t(c.fiveBits << 10 | c.fiveBits << 5 | c.fiveBits)) << int(c.value);
    }
    // Dithering keeps the mean of a flat colour between two 5-bit steps.
    RgbImage between{256, 256, std::vector<uint8_t>(256 * 256 * 3, 100)};
    // 100 lies between the steps 96 (12) and 104 (13). Only the blue field is summed, and its mean
    // must stay within 0.6 of 100.
    const std::vector<uint16_t> dithered = texelsOf(between, true);
    double sum = 0;
    for (const uint16_t texel : dithered)
        sum += (texel & 31) << 3;
    EXPECT_NEAR(sum / double(dithered.size()), 100.0, 0.6);
}

TEST(GroundImages, ATiledPictureContinuesAcrossItsOppositeEdges)
{
    // A ramp in red across and in green down: its left and right edges lie 255 apart.
    RgbImage ramp{256, 256, std::vector<uint8_t>(256 * 256 * 3)};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            ramp.rgb[(y * 256 + x) * 3] = uint8_t(x);
            ramp.rgb[(y * 256 + x) * 3 + 1] = uint8_t(y);
        }
    makeTileable(ramp);
    auto at = [&](int x, int y, int channel) { return int(ramp.rgb[(y * 256 + x) * 3 + channel]); };
    // acrossEdges is the largest jump between column 0 and column 255 in red, and between row 0
    // and row 255 in green. inside is the largest jump between neighbouring columns in red. Before
    // the call these are 255 and 1. After it, the seam must be no rougher than the steepest inner
    // step, with 2 allowed at least.
    int acrossEdges = 0, inside = 0;
    for (int i = 0; i < 256; ++i) {
        acrossEdges = std::max({acrossEdges, std::abs(at(0, i, 0) - at(255, i, 0)), std::abs(at(i, 0, 1) - at(i, 255, 1))});
        for (int x = 1; x < 256; ++x)
            inside = std::max(inside, std::abs(at(x, i, 0) - at(x - 1, i, 0)));
    }
    EXPECT_LE(acrossEdges, std::max(inside, 2));
}

TEST(GroundSetInFile, CellsThatWouldLoseTheirMaterialAreRefusedUnlessMapped)
{
    // Two blocks: the second's cells name material 2, which a two-material ground lacks.
    LandscapeBuilder builder = fixtureLandscape({{4, 4, 100}, {5, 4, 100}}, 3, 1);
    // Every cell of the second block gets the low bits for material 2 plus bit 6. Bit 6 must come
    // through the remap unchanged.
    for (CellRecord& cell : builder.block(1).cells)
        cell.attributes = uint16_t(0x0040 | 2);
    LandscapeFile file;
    loadOrFail(file, builder);
    GroundSet ground = oddGround();
    std::vector<uint8_t> image;
    std::string error;
    // With the identity map the save is refused, and the error counts the 289 cells of the one
    // block concerned. The output stays empty.
    EXPECT_FALSE(imageWithGround(file, ground, identityMaterialMap(), "out.lnd", image, error));
    EXPECT_NE(error.find("squares on the map name material 2 in 289 cells; give --map-materials"), std::string::npos)
        << error;
    EXPECT_TRUE(image.empty());

    MaterialMap map{};
    // "2:1" sends material 2 to material 1.
    ASSERT_TRUE(parseMaterialMap("2:1", map, error)) << error;
    ASSERT_TRUE(imageWithGround(file, ground, map, "out.lnd", image, error)) << error;
    LandscapeFile out;
    ASSERT_TRUE(loadImage(out, image, error)) << error;
    // The header's counts now follow the new ground, which has two materials and two images.
    EXPECT_EQ(out.header->materialCount, 2);
    EXPECT_EQ(out.header->textureCount, 2);
    // 0x0042 becomes 0x0041: only the material bits change.
    EXPECT_EQ(out.blockRecords[1].cells[0].attributes, 0x0041);  // the other bits kept
    EXPECT_EQ(out.blockRecords[0].cells[0].attributes, file.blockRecords[0].cells[0].attributes);
    EXPECT_TRUE(sameBytes(groundOf(out), ground));

    // Each of these is refused: a pair with no target, a target of 16, a source that is not a
    // number, a trailing comma and a negative source.
    for (const char* wrong : {"2", "2:16", "a:1", "2:1,", "-1:0"})
        EXPECT_FALSE(parseMaterialMap(wrong, map, error)) << wrong;
}

}  // namespace
