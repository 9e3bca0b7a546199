// The heightmap targets' fixed landscape and seed files.
#include "FuzzSeeds.h"

#include "landscape/Heightmap.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzz {
namespace {

// The first byte of every heightmap input (see FuzzEntries.h).
constexpr uint8_t kScale = 1, kSplit = 2, kKeepCrcs = 4, kShortForm = 4, kWide = 8;

// Builds one fuzz input from a file: byte 0 holds the option bits and the file's bytes follow from
// byte 1. An empty file gives a one-byte input that holds only the options.
std::vector<uint8_t> withOptions(uint8_t options, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> input(file.size() + 1);
    input[0] = options;
    std::copy(file.begin(), file.end(), input.begin() + 1);
    return input;
}

// Loads the narrow fixed landscape through the same byte loader the targets use, then turns it
// into a heightmap. A refusal aborts the seed build, because the exported PNG and raw seeds are
// both made from it.
Heightmap exportedHeights()
{
    const std::vector<uint8_t> image = heightmapLandscape(false);
    // loadFromBytes takes its buffer as a unique_ptr array, so the vector's bytes are copied into
    // a fresh array before it is moved in.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[image.size()]);
    std::memcpy(bytes.get(), image.data(), image.size());
    LandscapeFile file;
    std::string error;
    if (!file.loadFromBytes(std::move(bytes), image.size(), "heightmap landscape", error)) {
        std::fprintf(stderr, "tellurix fuzz: the heightmap landscape was refused: %s\n", error.c_str());
        std::abort();
    }
    return exportHeights(file);
}

// `sample(column, row, channel)` for every sample of a width x height image.
template <class Sample>
std::vector<uint8_t> png(int width, int height, int channels, int bitDepth, Sample sample)
{
    // Samples are stored row by row, with each pixel's channels side by side, following the loop
    // nesting below. For a two-channel image, sample (x, y, ch) lands at index (y * width + x) * 2
    // + ch, and each value is cut to 16 bits.
    PngImage image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.bitDepth = bitDepth;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            for (int channel = 0; channel < channels; ++channel)
                image.samples.push_back(uint16_t(sample(column, row, channel)));
    std::vector<uint8_t> out;
    std::string error;
    // A failed encode aborts, so no seed is ever written that the encoder refused.
    if (!encodePng(image, out, error)) {
        std::fprintf(stderr, "tellurix fuzz: a seed image cannot be encoded: %s\n", error.c_str());
        std::abort();
    }
    return out;
}

// Splits each 16-bit sample into two bytes, low byte first: 700 (0x02BC) becomes BC 02. No samples
// give no bytes.
std::vector<uint8_t> littleEndian(const std::vector<uint16_t>& samples)
{
    std::vector<uint8_t> bytes;
    for (const uint16_t s : samples) {
        bytes.push_back(uint8_t(s));
        bytes.push_back(uint8_t(s >> 8));
    }
    return bytes;
}

}  // namespace

std::vector<uint8_t> heightmapLandscape(bool wide)
{
    // The wide form gives one block to every square of the first 17 rows of 16 columns, which is
    // 272 squares naming record 1. That one block is set flat at height 700, matching the
    // wide-level raw seed.
    if (wide) {
        LandscapeBuilder builder(1, 1, 0);
        for (int a = 0; a < 16; ++a)
            for (int c = 0; c < 17; ++c)
                builder.setMapEntry(a, c, 1);
        builder.setBlockHeights(0, 700);
        return builder.bytes();
    }
    // Four blocks: squares (0, 0) and (1, 0) get records 1 and 2, and three squares of row 31
    // share record 3.
    LandscapeBuilder builder(4, 1, 0);
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(1, 0, 2);
    builder.setMapEntry(0, 31, 3);
    builder.setMapEntry(29, 31, 3);
    builder.setMapEntry(31, 31, 3);
    // A fixed-seed linear congruential step, so the landscape comes out byte for byte the same on
    // every build.
    uint32_t state = 20261213;
    for (int r = 0; r < 4; ++r) {
        BlockRecord& record = builder.block(r);
        for (int k = 0; k < kCellsPerBlock; ++k) {
            state = state * 1664525u + 1013904223u;
            // Record 2 lies at the lowest heights, whose cells carry extra attribute bits.
            record.cells[k].height = uint16_t(r == 1 ? (state >> 8) % 4 : (state >> 8) % 2049);
            // The mask keeps bits 0-7 and bit 9 of the 12 bits above bit 19.
            record.cells[k].attributes = uint16_t((state >> 20) & 0x02FF);
            // The cell index and 0xA0 + r mark each cell's leading byte and each record's trailing
            // byte with distinct values.
            record.cells[k].leading[0] = uint8_t(k);
        }
        record.trailing[0] = uint8_t(0xA0 + r);
    }
    return builder.bytes();
}

std::vector<Seed> heightmapPngSeeds()
{
    const Heightmap map = exportedHeights();
    const auto at = [](int column, int row) { return std::size_t(row) * kHeightmapSide + std::size_t(column); };
    // Channel 0 is the exported height, and the alpha channel is 0xFFFF where a square covers the
    // sample and 0 elsewhere.
    const std::vector<uint8_t> exported = png(kHeightmapSide, kHeightmapSide, 2, 16, [&](int x, int y, int ch) {
        return ch == 0 ? map.heights[at(x, y)] : map.covered[at(x, y)] ? 0xFFFF : 0;
    });
    // Keeps the first half of the encoded file, so the PNG ends in the middle of its data.
    std::vector<uint8_t> cut(exported.begin(), exported.begin() + std::ptrdiff_t(exported.size() / 2));
    std::vector<uint8_t> badCrc = exported;
    // Flips bit 0x40 of the middle byte; this seed alone carries kKeepCrcs.
    badCrc[badCrc.size() / 2] ^= 0x40;

    // Square (31, 31) given other heights than the two squares that share its record.
    const auto split = [&](int x, int y, int) {
        const uint16_t h = map.heights[at(x, y)];
        // The corner samples are mirrored: a height h becomes kHighestHeight - h, so h = 100 turns
        // into kHighestHeight - 100.
        return x >= 496 && y >= 496 ? kHighestHeight - h : h;
    };
    // Grey values repeat 0 ... 255 along each diagonal; (300, 10) gives 310 % 256 = 54.
    const auto diagonal = [](int x, int y, int) { return (x + y) % 256; };

    // split.png and shared-record-differs.png hold the same image and differ only in kSplit;
    // too-high.png climbs by 40 per step of x + y.
    return {
        {"exported.png", withOptions(0, exported)},
        {"split.png", withOptions(kSplit, png(kHeightmapSide, kHeightmapSide, 1, 16, split))},
        {"shared-record-differs.png", withOptions(0, png(kHeightmapSide, kHeightmapSide, 1, 16, split))},
        {"grey8-scaled.png", withOptions(kScale | kSplit, png(kHeightmapSide, kHeightmapSide, 1, 8, diagonal))},
        {"grey8-unscaled.png", withOptions(0, png(kHeightmapSide, kHeightmapSide, 1, 8, diagonal))},
        {"too-high.png",
         withOptions(0, png(kHeightmapSide, kHeightmapSide, 1, 16, [](int x, int y, int) { return 40 * (x + y); }))},
        {"colour.png",
         withOptions(0, png(kHeightmapSide, kHeightmapSide, 3, 8, [](int, int, int ch) { return 60 * ch; }))},
        {"small-grey-alpha16.png",
         withOptions(0, png(17, 9, 2, 16, [](int x, int y, int ch) { return ch ? 0xFFFF : 3000 * x + y; }))},
        {"small-rgba8.png", withOptions(0, png(5, 3, 4, 8, [](int x, int y, int ch) { return 50 * ch + x + y; }))},
        {"cut-short.png", withOptions(0, cut)},
        {"bad-crc.png", withOptions(kKeepCrcs, badCrc)},
        {"empty.png", withOptions(0, {})},
    };
}

std::vector<Seed> heightmapRawSeeds()
{
    const Heightmap map = exportedHeights();
    std::vector<uint16_t> samples;
    uint32_t state = 7;
    // 600 samples from the same generator seeded with 7, each kept in 0 ... 2048.
    for (int i = 0; i < 600; ++i) {
        state = state * 1664525u + 1013904223u;
        samples.push_back(uint16_t((state >> 8) % 2049));
    }
    const std::vector<uint8_t> varied = littleEndian(samples);
    const std::vector<uint8_t> low = littleEndian({0, 1, 2, 3, 2, 1});
    // 605 samples: the first count at which no two squares of the wide landscape start at the
    // same place in them, so that each square gets heights of its own.
    std::vector<uint8_t> unrepeating = varied;
    // Appends the first 10 bytes again, which is five samples and brings the count to 605.
    unrepeating.insert(unrepeating.end(), varied.begin(), varied.begin() + 10);
    const std::vector<uint8_t> exported = littleEndian(map.heights);
    // Drops 2 * kHeightmapSide bytes, which is kHeightmapSide 16-bit samples, the length of one
    // row.
    std::vector<uint8_t> rowShort(exported.begin(), exported.end() - 2 * kHeightmapSide);

    // odd-size keeps 101 bytes, an odd count that cannot be whole 16-bit samples.
    // short-form-too-high holds 2048 and 2049, one on each side of the top of the range the
    // generated samples keep to.
    return {
        {"exported.r16", withOptions(0, exported)},
        {"one-row-short.r16", withOptions(0, rowShort)},
        {"odd-size.r16", withOptions(0, std::vector<uint8_t>(varied.begin(), varied.begin() + 101))},
        {"empty.r16", withOptions(0, {})},
        {"short-form-split.r16", withOptions(kShortForm | kSplit, varied)},
        {"short-form-shared-differs.r16", withOptions(kShortForm, varied)},
        {"short-form-scaled.r16", withOptions(kShortForm | kScale | kSplit, littleEndian({0, 65535, 32768, 1, 65534}))},
        {"short-form-low.r16", withOptions(kShortForm | kSplit, low)},
        {"short-form-too-high.r16", withOptions(kShortForm, littleEndian({2048, 2049}))},
        {"wide-level.r16", withOptions(kShortForm | kWide, littleEndian({700}))},
        {"wide-split-too-many.r16", withOptions(kShortForm | kWide | kSplit, unrepeating)},
        {"wide-split.r16", withOptions(kShortForm | kWide | kSplit, low)},
    };
}

}  // namespace fuzz
