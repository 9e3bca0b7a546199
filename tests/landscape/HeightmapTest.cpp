// The map's heights as one 513 x 513 image: where each sample lands, which block wins a
// seam, the round trip through PNG and raw files, and what an import refuses or changes.
#include "landscape/Heightmap.h"
#include "landscape/HeightmapFile.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Png.h"
#include "support/ExtraDataPng.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// The image is row-major, 513 pixels wide, so pixel (16, 5) is at 5 × 513 + 16 = 2581.
std::size_t pixel(int column, int row) { return std::size_t(row) * kHeightmapSide + std::size_t(column); }

// Every cell of the blocks at the given squares (record n + 1 for square n) takes its height
// from one field over the whole map, so shared edges agree. One large record, two materials,
// one texture and bytes after the trailing maps make every section move when records are
// added.
LandscapeBuilder seamless(std::initializer_list<std::pair<int, int>> squares)
{
    LandscapeBuilder builder(int(squares.size()), 2, 1, 1);
    int record = 0;
    for (const auto& [a, c] : squares) {
        for (int j = 0; j < kCellsPerSide; ++j)
            for (int i = 0; i < kCellsPerSide; ++i) {
                CellRecord& cell = builder.block(record).cells[i + kCellsPerSide * j];
                // The height is 200 + the global column + 2 × the global row, where the global
                // column is 16a + i. Neighbouring squares share an edge sample, so they agree
                // there. Cell 0 of square (1, 0) and cell 16 of square (0, 0) both give 216.
                cell.height = uint16_t(200 + (16 * a + i) + (16 * c + j) * 2);
                // The attributes alternate bit 0 in a checkerboard on top of 0x0230, so a round
                // trip that disturbed the attributes would show.
                cell.attributes = uint16_t(0x0230 | ((i + j) % 2));
            }
        // Record numbers start at 1, and square n gets record n + 1.
        builder.setMapEntry(a, c, ++record);
    }
    // These marks in the material, texture, trailing-map and extra sections are checked again
    // after a split adds a record, to show those sections moved intact.
    builder.material(1).bands[7] = {0, 0, 99};
    builder.texture(0).texels[5] = 0x7FFF;
    builder.trailingMapB()[3] = 42;
    builder.extra = {1, 2, 3};
    return builder;
}

struct Loaded {
    LandscapeFile file;
    std::vector<uint8_t> disk;  // the image as on disk
};

void loadBuilder(Loaded& loaded, const LandscapeBuilder& builder)
{
    // The builder's bytes are the expected output of a round trip that changes no height.
    loaded.disk = builder.bytes();
    loadOrFail(loaded.file, builder);
}

HeightImage imageOf(const std::vector<uint16_t>& values, int bitDepth = 16, int side = kHeightmapSide)
{
    HeightImage image;
    image.width = image.height = side;
    image.bitDepth = bitDepth;
    image.values = values;
    // Resizing to side × side fills a short list with zeros, so a test can give only the pixels it
    // cares about.
    image.values.resize(std::size_t(side) * std::size_t(side));
    return image;
}

bool import(const LandscapeFile& file, const HeightImage& image, const HeightImportOptions& options,
            std::vector<uint8_t>& out, std::string& error)
{
    std::vector<uint16_t> heights;
    // A default HeightValues takes the image's values as heights unchanged. Only the pixels under
    // a square named in the block map are covered. The && means a refusal by the first step skips
    // the import and leaves out untouched.
    return heightsFromImage(image, coveredPixels(file.header->blockMap), "in.png", HeightValues{}, heights, error) &&
           importHeights(file, heights, "in.png", options, out, error);
}

TEST(HeightmapExport, EachSampleLandsAtItsPixelAndTheLowerColumnThenRowWinsASeam)
{
    // Heights that differ on every shared edge, so the winner shows.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 10}, {1, 0, 20}, {0, 1, 30}, {1, 1, 40}, {5, 7, 50}});
    // Cell (3, 2) of the block at square (5, 7) lands at pixel (16 × 5 + 3, 16 × 7 + 2) = (83,
    // 114).
    builder.block(4).cells[3 + kCellsPerSide * 2].height = 777;
    Loaded loaded;
    loadBuilder(loaded, builder);
    const Heightmap map = exportHeights(loaded.file);

    struct Case {
        int column, row;
        uint16_t height;
        bool covered;
    };
    // (32, 32) lies on squares (1, 1), (2, 1), (1, 2) and (2, 2), and only (1, 1) holds a block,
    // so its 40 shows. (96, 128) is the far corner of square (5, 7), so it is covered with 50.
    // Column 33 on row 0 falls in square (2, 0), which has no block, so it is uncovered and reads
    // 0.
    for (const Case& c : {Case{0, 0, 10, true}, Case{16, 5, 10, true},    // column seam: column 0 wins
                          Case{17, 5, 20, true}, Case{5, 16, 10, true},    // row seam: row 0 wins
                          Case{16, 16, 10, true}, Case{32, 32, 40, true},  // corner of four blocks
                          Case{17, 17, 40, true}, Case{16, 32, 30, true},  // lower column beats lower row
                          Case{80 + 3, 112 + 2, 777, true}, Case{96, 128, 50, true},
                          Case{33, 0, 0, false}, Case{512, 512, 0, false}}) {
        SCOPED_TRACE("pixel " + std::to_string(c.column) + "," + std::to_string(c.row));
        EXPECT_EQ(map.heights[pixel(c.column, c.row)], c.height);
        EXPECT_EQ(map.covered[pixel(c.column, c.row)], c.covered ? 1 : 0);
    }
}

TEST(HeightmapFile, ExportThenImportGivesBackTheSameBytes)
{
    Loaded loaded;
    loadBuilder(loaded, seamless({{0, 0}, {1, 0}, {1, 1}, {31, 31}, {20, 3}}));
    TempDir dir;
    // The upper-case name checks that the raw format is recognised from "MAP.RAW" as well.
    for (const char* name : {"map.png", "map.r16", "MAP.RAW"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(writeHeightmap(dir.file(name), exportHeights(loaded.file), error)) << error;
        HeightImage image;
        ASSERT_TRUE(readHeightImage(dir.file(name), image, error)) << error;
        std::vector<uint8_t> out;
        ASSERT_TRUE(import(loaded.file, image, {}, out, error)) << error;
        // The whole output, including every section after the blocks and the extra bytes, must
        // equal the file as built.
        EXPECT_TRUE(out == loaded.disk);
    }
}

TEST(HeightmapFile, PngIsGreyAndAlphaWithAlphaZeroWhereNoBlockIs)
{
    Loaded loaded;
    loadBuilder(loaded, seamless({{2, 1}}));
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeHeightmap(dir.file("map.png"), exportHeights(loaded.file), error)) << error;
    const std::vector<uint8_t> bytes = readFileBytes(dir.file("map.png"));
    PngImage png;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), "map.png", png, error)) << error;
    EXPECT_EQ(png.width, kHeightmapSide);
    EXPECT_EQ(png.channels, 2);
    EXPECT_EQ(png.bitDepth, 16);
    // Pixel (36, 25) is cell (4, 9) of square (2, 1) and holds 200 + 36 + 50 = 286. Column 31
    // belongs to square (1, 1), which has no block.
    const std::size_t inside = pixel(32 + 4, 16 + 9), outside = pixel(31, 16);
    EXPECT_EQ(png.samples[2 * inside], 200 + (32 + 4) + (16 + 9) * 2);
    // Alpha is full (0xFFFF) under a block, and both grey and alpha are 0 where there is none.
    EXPECT_EQ(png.samples[2 * inside + 1], 0xFFFF);
    EXPECT_EQ(png.samples[2 * outside], 0);
    EXPECT_EQ(png.samples[2 * outside + 1], 0);
}

TEST(HeightmapFile, UnreadableImagesAreRefusedWithTheirName)
{
    TempDir dir;
    PngImage colour;
    colour.width = colour.height = kHeightmapSide;
    colour.channels = 3;
    colour.bitDepth = 8;
    colour.samples.assign(kHeightmapPixels * 3, 9);
    std::vector<uint8_t> colourPng;
    std::string error;
    ASSERT_TRUE(encodePng(colour, colourPng, error));
    ASSERT_TRUE(writeFileBytes(dir.file("colour.png"), colourPng));
    // Each file fails in its own way: an 8-bit colour PNG, text, half of a PNG, a raw file of 1000
    // bytes, and 17 MiB (17825792 bytes) of zeros. missing.png is never written, and map.tif has
    // an extension the reader does not take.
    ASSERT_TRUE(writeFileBytes(dir.file("text.png"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}));
    std::vector<uint8_t> cut = colourPng;
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(writeFileBytes(dir.file("cut.png"), cut));
    ASSERT_TRUE(writeFileBytes(dir.file("short.r16"), std::vector<uint8_t>(1000)));
    ASSERT_TRUE(writeFileBytes(dir.file("huge.png"), std::vector<uint8_t>(std::size_t(17) << 20)));

    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : {Case{"colour.png", "in colour"}, Case{"text.png", "not a PNG"},
                          Case{"cut.png", "damaged"}, Case{"short.r16", "has 1000 bytes"},
                          Case{"huge.png", "has 17825792 bytes, more than"},
                          Case{"missing.png", "cannot be opened"}, Case{"map.tif", "must end in"}}) {
        SCOPED_TRACE(c.name);
        HeightImage image;
        error.clear();
        EXPECT_FALSE(readHeightImage(dir.file(c.name), image, error));
        // Each error must name its file as well as give the reason.
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A PNG whose image data goes on after the last row (here with 16 GiB of inflated zeros in a
// 16 MiB file) is read up to that row: the rest is neither inflated nor read, and the
// heightmap reader says, naming the file, that the extra data was ignored.
TEST(HeightmapFile, ImageDataAfterThePngsLastRowIsNeitherInflatedNorReadAndIsNoted)
{
    TempDir dir;
    const struct {
        const char* name;
        std::size_t fileSize;
        bool extra;
    } cases[] = {
        {"plain.png", 0, false},
        {"padded.png", std::size_t(16) << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file size of 0 gives a plain PNG. Otherwise the image data is padded to the given size
        // after its last row, and every pixel holds 777.
        const std::vector<uint8_t> bytes = pngWithExtraData(777, c.fileSize);
        ASSERT_FALSE(bytes.empty());
        ASSERT_LE(bytes.size(), std::size_t(16) << 20);
        PngImage png;
        std::string error;
        ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), c.name, png, error)) << error;
        EXPECT_EQ(png.extraData, c.extra);
        if (c.extra)
            EXPECT_LT(png.bytesRead, std::size_t(1) << 20) << "the reader went on past the image's last row";
        else
            EXPECT_EQ(png.bytesRead, bytes.size());
        EXPECT_EQ(std::count(png.samples.begin(), png.samples.end(), 777), std::ptrdiff_t(kHeightmapPixels));

        ASSERT_TRUE(writeFileBytes(dir.file(c.name), bytes));
        HeightImage image;
        ASSERT_TRUE(readHeightImage(dir.file(c.name), image, error)) << error;
        EXPECT_EQ(image.values, std::vector<uint16_t>(kHeightmapPixels, 777));
        if (c.extra)
            EXPECT_EQ(image.notice, dir.file(c.name) +
                                        ": the file carries extra compressed data after the image's last row; it was ignored");
        else
            EXPECT_EQ(image.notice, "");
    }
}

// Heightmaps come from other programs: damaged ones are refused with their name, never read
// past their end. Seeded mutations of a good PNG (changed bytes, cut short) reach the
// header checks, the decoder and the unpacking of rows.
TEST(HeightmapFile, DamagedPngsAreRefusedOrReadNeverCrashedOn)
{
    Loaded loaded;
    loadBuilder(loaded, seamless({{0, 0}, {3, 2}}));
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeHeightmap(dir.file("good.png"), exportHeights(loaded.file), error)) << error;
    const std::vector<uint8_t> good = readFileBytes(dir.file("good.png"));
    std::mt19937 random(17);
    int accepted = 0;
    // A third of the 300 mutants are cut to a random length shorter than the file. A third get 1
    // to 6 bytes changed within the first 64 bytes, which hold the header chunks. The rest get
    // changes anywhere.
    for (int n = 0; n < 300; ++n) {
        std::vector<uint8_t> bytes = good;
        if (n % 3 == 0) {
            bytes.resize(random() % bytes.size());
        } else {
            // Mostly in the header chunks, where the size, depth and colour type live.
            for (int k = 0, count = 1 + int(random() % 6); k < count; ++k) {
                const std::size_t at = n % 3 == 1 ? random() % 64 : random() % bytes.size();
                bytes[at] = uint8_t(random());
            }
        }
        ASSERT_TRUE(writeFileBytes(dir.file("mutant.png"), bytes));
        HeightImage image;
        error.clear();
        if (!readHeightImage(dir.file("mutant.png"), image, error)) {
            // A refusal must begin with the path followed by ": ". rfind at position 0 only
            // matches at the start.
            EXPECT_EQ(error.rfind(dir.file("mutant.png") + ": ", 0), 0u) << error;
            continue;
        }
        std::vector<uint16_t> heights;
        std::vector<uint8_t> out;
        // Scaled values are used because a mutated pixel can exceed 2048, which raw values would
        // refuse. Scaling carries the whole 16-bit range onto heights, so more mutants reach the
        // import.
        const HeightValues scaled{HeightValues::Kind::Scaled};
        if (heightsFromImage(image, coveredPixels(loaded.file.header->blockMap), "mutant.png", scaled, heights, error) &&
            importHeights(loaded.file, heights, "mutant.png", {}, out, error))
            ++accepted;
    }
    // The number of mutants accepted is recorded, not asserted: the test asks only that none
    // crashes and that each refusal names the file.
    RecordProperty("accepted", accepted);
}

TEST(HeightmapImport, RefusesWhatCannotBeTakenAndSaysWhy)
{
    // Squares (0, 0) and (2, 0) share record 1.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}});
    // Square (2, 0) names record 1 too, so its pixels must agree with square (0, 0)'s.
    builder.setMapEntry(2, 0, 1);
    Loaded loaded;
    loadBuilder(loaded, builder);
    std::vector<uint16_t> flat(kHeightmapPixels, 100);

    std::vector<uint16_t> tooHigh = flat;
    tooHigh[pixel(7, 9)] = 2049;
    std::vector<uint16_t> highOutside = flat;
    // Pixel (40, 40) lies in square (2, 2), which has no block, so the 60000 there is not checked.
    highOutside[pixel(40, 40)] = 60000;  // no block there
    std::vector<uint16_t> conflicting = flat;
    // Pixel (37, 5) is cell (5, 5) of square (2, 0). Square (0, 0) gives that cell of the shared
    // record 100, and here it gets 101.
    conflicting[pixel(32 + 5, 5)] = 101;

    struct Case {
        const char* what;
        HeightImage image;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"wrong size", imageOf(flat, 16, 512), "512 x 512 pixels"},
        {"8-bit without --scale", imageOf(flat, 8), "8-bit samples"},
        {"above 2048 under a block", imageOf(tooHigh), "pixel (column 7, row 9) holds 2049"},
        {"above 2048 where no block is", imageOf(highOutside), ""},
        {"shared record, different heights", imageOf(conflicting),
         "squares (column 0, row 0) and (column 2, row 0) share block record 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out;
        std::string error;
        const bool ok = import(loaded.file, c.image, {}, out, error);
        // An empty message marks a case that must be accepted.
        if (c.message[0] == '\0') {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok);
        // A refusal leaves the output empty.
        EXPECT_TRUE(out.empty());
        EXPECT_NE(error.find("in.png: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(HeightmapImport, ScaledValuesAreHeightsTimes32AndARangeMapsTheImagesOwnSpan)
{
    // Block (0, 0) at height 5; the image's pixels elsewhere do not count for a range.
    Loaded loaded;
    loadBuilder(loaded, fixtureLandscape({{0, 0, 5}}));
    const std::vector<uint8_t> covered = coveredPixels(loaded.file.header->blockMap);
    using Kind = HeightValues::Kind;
    struct Case {
        const char* what;
        HeightValues values;
        int bitDepth;
        uint16_t low, high;  // the image's value at pixel (0, 0) and everywhere else under the block
        uint16_t atCorner, atMiddle;
    };
    const Case cases[] = {
        {"scaled top", {Kind::Scaled}, 16, 0, 65535, 0, 2048},
        {"scaled exact", {Kind::Scaled}, 16, 32, 2047 * 32, 1, 2047},
        {"scaled rounds to the nearest", {Kind::Scaled}, 16, 15, 16, 0, 1},
        {"scaled 8-bit", {Kind::Scaled}, 8, 1, 255, 8, 2048},
        {"range", {Kind::Range, 100, 300}, 16, 1000, 3000, 100, 300},
        {"range of an 8-bit image", {Kind::Range, 0, 2048}, 8, 10, 20, 0, 2048},
        {"range upside down", {Kind::Range, 300, 100}, 16, 1000, 3000, 300, 100},
        {"range of a flat image", {Kind::Range, 7, 900}, 16, 40, 40, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> values(kHeightmapPixels, c.high);
        values[pixel(0, 0)] = c.low;
        // Pixel (100, 100) is under no block, so its 0 must not become the image's lowest for a
        // range.
        values[pixel(100, 100)] = 0;  // no block there: not the image's lowest for a range
        std::vector<uint16_t> heights;
        std::string error;
        ASSERT_TRUE(heightsFromImage(imageOf(values, c.bitDepth), covered, "in.png", c.values, heights, error))
            << error;
        EXPECT_EQ(heights[pixel(0, 0)], c.atCorner);
        EXPECT_EQ(heights[pixel(3, 3)], c.atMiddle);
    }
    // The range's midpoint lands halfway.
    std::vector<uint16_t> values(kHeightmapPixels, 2000);
    values[pixel(0, 0)] = 0;
    values[pixel(1, 0)] = 1000;
    std::vector<uint16_t> heights;
    std::string error;
    ASSERT_TRUE(heightsFromImage(imageOf(values), covered, "in.png", {Kind::Range, 0, 2048}, heights, error));
    // With a covered span of 0 ... 2000 mapped onto 0 ... 2048, the value 1000 gives 1024.
    EXPECT_EQ(heights[pixel(1, 0)], 1024);
}

TEST(HeightmapExport, ScalingUpTimes32IsUndoneExactlyByAScaledImport)
{
    Heightmap map;
    map.heights.resize(kHeightmapPixels);
    map.covered.assign(kHeightmapPixels, 1);
    // Every height from 0 up to kHighestHeight appears, repeating over the image.
    for (std::size_t p = 0; p < kHeightmapPixels; ++p)
        map.heights[p] = uint16_t(p % (kHighestHeight + 1));
    const std::vector<uint16_t> original = map.heights;
    std::string error;
    // Scaling up multiplies by 32, with 2048 taking 65535 because 65536 does not fit. The scaled
    // import rounds every value back to its height.
    ASSERT_TRUE(scaleHeightsUp(map, error)) << error;
    EXPECT_EQ(map.heights[2048], 0xFFFF) << "2048 takes the top of the range";
    std::vector<uint16_t> back;
    ASSERT_TRUE(heightsFromImage(imageOf(map.heights), map.covered, "in.png", {HeightValues::Kind::Scaled}, back,
                                 error));
    EXPECT_TRUE(back == original);

    map.heights = original;
    map.heights[pixel(9, 4)] = 2049;
    // A height above the top cannot be scaled, and the error names the pixel.
    EXPECT_FALSE(scaleHeightsUp(map, error));
    EXPECT_NE(error.find("pixel (column 9, row 4) holds the height 2049"), std::string::npos) << error;
}

TEST(HeightmapImport, AnImageStretchedOverBlocksPutsItsCornersOnTheirs)
{
    // A 3 x 2 image over blocks at (1, 2) .. (2, 2): 33 x 17 samples.
    HeightImage image;
    image.width = 3;
    image.height = 2;
    image.values = {0, 100, 200, 1000, 1100, 1200};
    // Two squares wide and one tall from square (1, 2) covers columns 16 ... 48 and rows 32 ...
    // 48, which is 33 × 17 samples.
    const HeightImage stretched = stretchOverBlocks(image, 1, 2, 2, 1);
    ASSERT_EQ(stretched.width, kHeightmapSide);
    ASSERT_EQ(stretched.values.size(), kHeightmapPixels);
    const auto at = [&](int column, int row) { return stretched.values[pixel(16 + column, 32 + row)]; };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(32, 0), 200);
    EXPECT_EQ(at(0, 16), 1000);
    EXPECT_EQ(at(32, 16), 1200);
    EXPECT_EQ(at(16, 0), 100) << "the middle column of the image at the seam of the two blocks";
    // Sample (8, 8) maps to image position (8 / 32 × 2, 8 / 16 × 1) = (0.5, 0.5). The four nearest
    // values 0, 100, 1000 and 1100 average to 550.
    EXPECT_EQ(at(8, 8), 550) << "bilinear between the four nearest";
    EXPECT_EQ(stretched.values[pixel(15, 32)], 0) << "outside the blocks";
    EXPECT_EQ(stretched.values[pixel(16 + 33, 32)], 0);

    // One pixel covers everything.
    image.width = image.height = 1;
    image.values = {77};
    const HeightImage flat = stretchOverBlocks(image, 0, 0, 1, 1);
    EXPECT_EQ(flat.values[pixel(16, 16)], 77);
    // With one pixel over square (0, 0), its value is used at every sample of the square, corners
    // included.
    EXPECT_EQ(flat.values[pixel(0, 0)], 77);
}

TEST(HeightmapImport, ChangedCellsGetTheBrushesLowHeightBitsAndNothingElseChanges)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}});
    for (CellRecord& cell : builder.block(0).cells)
        cell.attributes = 0x0FFF & ~0x0250;  // every bit the brush leaves alone set, and bit 5
    Loaded loaded;
    loadBuilder(loaded, builder);

    struct Case {
        int i, j;
        uint16_t height;
        uint16_t attributes;
    };
    // 0x0DAF before: bits 4, 5, 6 and 9 become 4, 6, 9 / 4, 6 / 5, 6 / none; an unchanged cell keeps them.
    const Case cases[] = {{1, 1, 0, 0x0FDF}, {2, 1, 1, 0x0DDF}, {3, 1, 2, 0x0DEF},
                          {4, 1, 3, 0x0D8F}, {5, 1, 2048, 0x0D8F}, {6, 1, 100, 0x0DAF}};
    // Only the listed cells change height. Cell (6, 1) keeps 100, so it must keep its old
    // attributes even though 100 would clear bit 5.
    std::vector<uint16_t> values(kHeightmapPixels, 100);
    for (const Case& c : cases)
        values[pixel(c.i, c.j)] = c.height;
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(import(loaded.file, imageOf(values), {}, out, error)) << error;

    std::vector<uint8_t> expected = loaded.disk;
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.i) + "," + std::to_string(c.j));
        // Each cell is 8 bytes, with the height at byte 4 and the attributes at byte 6. Because
        // the block is at square (0, 0), cell (i, j) is pixel (i, j).
        const std::size_t at = builder.blockOffset(0) + 8 * std::size_t(c.i + kCellsPerSide * c.j);
        std::memcpy(&expected[at + 4], &c.height, 2);
        std::memcpy(&expected[at + 6], &c.attributes, 2);
        uint16_t attributes = 0;
        std::memcpy(&attributes, &out[at + 6], 2);
        EXPECT_EQ(attributes, c.attributes);
    }
    // Patching only the listed cells into the original bytes must give the whole output, so no
    // other byte moved.
    EXPECT_TRUE(out == expected);
}

TEST(HeightmapImport, SplitGivesDifferingSquaresRecordsOfTheirOwn)
{
    // Record 1 at three squares, of which two get the same new heights; record 2 alone.
    LandscapeBuilder builder = seamless({{4, 4}, {9, 9}});
    // Record 1 now sits at squares (4, 4), (6, 4) and (8, 4), and record 2 stays alone at (9, 9).
    builder.setMapEntry(6, 4, 1);
    builder.setMapEntry(8, 4, 1);
    Loaded loaded;
    loadBuilder(loaded, builder);
    std::vector<uint16_t> values = exportHeights(loaded.file).heights;
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i) {
            const uint16_t own = loaded.file.blockRecords[0].cells[i + kCellsPerSide * j].height;
            // Square (4, 4) keeps record 1's heights, while squares (6, 4) and (8, 4) both get one
            // more than record 1's heights.
            values[pixel(64 + i, 64 + j)] = own;
            values[pixel(96 + i, 64 + j)] = uint16_t(own + 1);
            values[pixel(128 + i, 64 + j)] = uint16_t(own + 1);
        }
    std::vector<uint8_t> out;
    std::string error;
    // The true option asks the import to split a shared record where its squares differ.
    ASSERT_TRUE(import(loaded.file, imageOf(values), {true}, out, error)) << error;

    LandscapeFile result;
    ASSERT_TRUE(loadImage(result, out, error)) << error;
    ASSERT_EQ(result.blockRecordCount(), 3);
    const uint8_t* map = result.header->blockMap;
    EXPECT_EQ(map[kMapSide * 4 + 4], 1);
    // The two squares with the same new heights share the one new record, 3, instead of getting
    // one each.
    EXPECT_EQ(map[kMapSide * 4 + 6], 3);
    EXPECT_EQ(map[kMapSide * 4 + 8], 3);
    EXPECT_EQ(map[kMapSide * 9 + 9], 2);
    EXPECT_EQ(result.blockRecords[2].recordNumber, 3);
    EXPECT_EQ(result.blockRecords[2].cells[0].height, loaded.file.blockRecords[0].cells[0].height + 1);
    // Record 1 keeps its bytes for the square that did not change.
    EXPECT_EQ(std::memcmp(result.blockRecords[0].cells, loaded.file.blockRecords[0].cells, sizeof(CellRecord) * 289),
              0);
    // The sections after the blocks moved along unchanged.
    EXPECT_EQ(result.materialRecords[1].bands[7].weight, 99);
    EXPECT_EQ(result.textureRecords[0].texels[5], 0x7FFF);
    EXPECT_EQ(result.trailingMapB[3], 42);
    // The extra bytes still end the file.
    EXPECT_EQ(std::vector<uint8_t>(out.end() - 3, out.end()), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(HeightmapImport, SplitStopsAtTheRecordLimit)
{
    // 255 records, each at its own square, and record 1 also at a square that differs.
    LandscapeBuilder builder(255, 1, 0);
    for (int n = 0; n < 255; ++n)
        builder.setMapEntry(n % kMapSide, n / kMapSide, n + 1);
    builder.setMapEntry(31, 31, 1);
    Loaded loaded;
    loadBuilder(loaded, builder);
    std::vector<uint16_t> values(kHeightmapPixels, 0);
    // Pixel (512, 512) is the far corner of square (31, 31). Its 5 makes that square differ from
    // record 1 at (0, 0), which is all 0, so a split would need record 256.
    values[pixel(512, 512)] = 5;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(import(loaded.file, imageOf(values), {true}, out, error));
    EXPECT_NE(error.find("needs 256 block records, but a block map can name at most 255"), std::string::npos) << error;
}

}  // namespace
