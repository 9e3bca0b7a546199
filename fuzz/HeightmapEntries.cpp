// The heightmap targets: a heightmap file read the way import-heights reads it, its heights
// taken into a small fixed landscape, and every step checked against what it promises.
#include "FuzzEntries.h"

#include "FuzzScratch.h"
#include "FuzzSeeds.h"

#include "landscape/Heightmap.h"
#include "landscape/HeightmapFile.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace fuzz {
namespace {

// Bits of the input's first byte; kVariant keeps a PNG's chunk CRCs as they are, and makes
// a raw input the short form; kWide imports into the wide landscape.
constexpr uint8_t kScale = 1, kSplit = 2, kVariant = 4, kWide = 8;

// Two bytes per heightmap pixel; heightmapRawInput expects readHeightImage to take a raw file
// exactly when it has this size.
constexpr std::size_t kRawBytes = kHeightmapPixels * 2;

// Built once per landscape kind and shared by every run. Runs only read it, and importRun compares
// file with pristine after each run to see that nothing wrote to it.
struct Fixture {
    LandscapeFile file;
    std::vector<uint8_t> pristine;          // the loaded image, to see that nothing changes it
    std::vector<uint8_t> covered;           // as coveredPixels gives it
    std::vector<std::size_t> coveredOrder;  // the covered pixels, row after row
};

// The bytes are copied into an owned buffer because loadFromBytes takes one; a refused fixed
// landscape aborts, since no check could run without it.
std::unique_ptr<Fixture> makeFixture(bool wide)
{
    auto f = std::make_unique<Fixture>();
    const std::vector<uint8_t> image = heightmapLandscape(wide);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[image.size()]);
    std::memcpy(bytes.get(), image.data(), image.size());
    std::string error;
    if (!f->file.loadFromBytes(std::move(bytes), image.size(), "heightmap landscape", error)) {
        std::fprintf(stderr, "tellurix fuzz: the heightmap landscape was refused: %s\n", error.c_str());
        std::abort();
    }
    f->pristine.assign(f->file.buffer.get(), f->file.buffer.get() + f->file.bufferSize);
    f->covered = coveredPixels(f->file.header->blockMap);
    // Indices are row * kHeightmapSide + column, so collecting them in increasing order lists the
    // covered pixels row after row.
    for (std::size_t p = 0; p < kHeightmapPixels; ++p)
        if (f->covered[p])
            f->coveredOrder.push_back(p);
    return f;
}

const Fixture& fixture(uint8_t options)
{
    // Both landscapes are built on the first call; the kWide bit alone picks which one a run uses.
    static const std::unique_ptr<Fixture> small = makeFixture(false), wide = makeFixture(true);
    return options & kWide ? *wide : *small;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A refusal must name the file and say something after the name.
std::string checkRefusal(const std::string& path, const std::string& error, const char* step)
{
    // With the path "/d/input.png", the error must begin "/d/input.png: " and have at least one
    // character after that prefix.
    if (!startsWith(error, path + ": ") || error.size() <= path.size() + 2)
        return std::string(step) + "'s refusal does not name the file and the problem: \"" + error + "\"";
    return {};
}

std::string pixelName(std::size_t p)
{
    // Pixels are row-major: p = 1027 with a side of 513 is column 1, row 2.
    return "pixel (column " + std::to_string(p % kHeightmapSide) + ", row " + std::to_string(p / kHeightmapSide) + ")";
}

// What readHeightImage promises of an image it accepted. One of another size is only
// described, from its header, for heightsFromImage to refuse.
std::string checkReadImage(const HeightImage& image)
{
    // A wrong-size image passes only when its values were left empty; heightsFromImage is then
    // expected to refuse it.
    if (image.width != kHeightmapSide || image.height != kHeightmapSide)
        return image.values.empty() ? std::string() : "an image of another size was decoded";
    if (image.bitDepth < 1 || image.bitDepth > 16)
        return "the image has " + std::to_string(image.bitDepth) + "-bit samples";
    if (image.values.size() != kHeightmapPixels)
        return "a 513 x 513 image came with " + std::to_string(image.values.size()) + " values";
    // The largest sample the depth allows, 255 for 8 bits; the loop condition skips 16-bit images.
    const uint32_t full = (uint32_t(1) << image.bitDepth) - 1;
    for (std::size_t p = 0; p < kHeightmapPixels && image.bitDepth < 16; ++p)
        if (image.values[p] > full)
            return pixelName(p) + " holds " + std::to_string(image.values[p]) + ", more than " +
                   std::to_string(image.bitDepth) + " bits";
    return {};
}

// What heightsFromImage promises of heights it accepted: taken as they are, or the value's share
// of the full 16-bit range times 2048, to the nearest unit; at most 2048 under every block.
std::string checkHeights(const Fixture& fx, const HeightImage& image, const std::vector<uint16_t>& heights,
                         bool scale)
{
    // heightsFromImage should refuse anything but a full 513 x 513 image, so accepting one means a
    // broken promise.
    if (image.width != kHeightmapSide || image.height != kHeightmapSide || image.values.size() != kHeightmapPixels)
        return "heights were taken from an image of " + std::to_string(image.width) + " x " +
               std::to_string(image.height) + " pixels";
    if (heights.size() != kHeightmapPixels)
        return "heights for " + std::to_string(heights.size()) + " pixels";
    if (!scale && image.bitDepth != 16)
        return "heights were taken unscaled from " + std::to_string(image.bitDepth) + "-bit samples";
    const int64_t full = (int64_t(1) << image.bitDepth) - 1;
    // Only pixels under a mapped square are checked; heights elsewhere are not constrained.
    for (const std::size_t p : fx.coveredOrder) {
        const int64_t v = image.values[p], h = heights[p];
        if (h > kHighestHeight)
            return pixelName(p) + " under a block got the height " + std::to_string(h);
        // Samples are widened to 16 bits with rounding: an 8-bit 128 gives (128 * 65535 + 127) /
        // 255 = 32896, and 255 gives 65535.
        const int64_t wide = image.bitDepth == 16 ? v : (v * 65535 + full / 2) / full;
        // Scaled, h times kHeightScale must lie within half a scale step of the widened value;
        // unscaled, h must equal the sample.
        if (scale ? std::abs(h * kHeightScale - wide) > kHeightScale / 2 : h != v)
            return pixelName(p) + " holds " + std::to_string(v) + " but got the height " + std::to_string(h);
    }
    return {};
}

// What importHeights promises of the image it made: a landscape that loads, whose every
// square has the heights of its pixels; changed cells get the low-height bits, nothing else
// changes, and only splitting adds records (copies of their source) and renumbers squares.
std::string checkImported(const Fixture& fx, const std::vector<uint16_t>& heights, bool split,
                          const std::vector<uint8_t>& out)
{
    const LandscapeFile& before = fx.file;
    // Static so its buffer is reused from run to run; each load replaces what the last one held.
    static LandscapeFile after;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[out.size()]);
    std::memcpy(bytes.get(), out.data(), out.size());
    std::string error;
    if (!after.loadFromBytes(std::move(bytes), out.size(), "imported", error))
        return "the imported image does not load: " + error;

    const int count = before.blockRecordCount(), newCount = after.blockRecordCount();
    // Records may be added only when splitting, and the count may never pass 255.
    if (newCount < count || newCount > 255 || (!split && newCount != count))
        return "the import went from " + std::to_string(count) + " to " + std::to_string(newCount) + " block records";
    // Added records go right after the old ones, so every byte from blocksEnd on must reappear
    // shifted by added bytes; the header from textureCount up to the records must match byte for
    // byte.
    const std::size_t blocksAt = reinterpret_cast<const uint8_t*>(before.blockRecords) - before.buffer.get();
    const std::size_t blocksEnd = blocksAt + kBlockRecordSize * std::size_t(count);
    const std::size_t added = kBlockRecordSize * std::size_t(newCount - count);
    if (after.bufferSize != before.bufferSize + added ||
        std::memcmp(after.buffer.get() + blocksEnd + added, before.buffer.get() + blocksEnd,
                    before.bufferSize - blocksEnd) != 0 ||
        std::memcmp(&after.header->textureCount, &before.header->textureCount,
                    blocksAt - offsetof(LandscapeHeader, textureCount)) != 0)
        return "the import changed the landscape outside its block records and block map";

    // Indexed by record number, which starts at 1, hence one slot more than the count.
    std::vector<bool> named(std::size_t(newCount) + 1, false), shown(std::size_t(count) + 1, false);
    for (int square = 0; square < kMaxBlocks; ++square) {
        const int was = before.header->blockMap[square], now = after.header->blockMap[square];
        const int a = square % kMapSide, c = square / kMapSide;
        const auto where = [&] { return "square (column " + std::to_string(a) + ", row " + std::to_string(c) + ")"; };
        // A mapped square stays mapped and an empty one stays empty; a square may change its
        // record only when splitting, and then only to a newly added record.
        if ((was == 0) != (now == 0) || (now != was && (!split || now <= count)))
            return where() + " went from record " + std::to_string(was) + " to " + std::to_string(now);
        if (now == 0)
            continue;
        named[std::size_t(now)] = true;
        shown[std::size_t(was)] = true;
        // Map entries are 1-based record numbers.
        const BlockRecord& source = before.blockRecords[was - 1];
        const BlockRecord& record = after.blockRecords[now - 1];
        // A record kept in place keeps its stored number; an added copy carries its own new
        // number, and both keep the source's trailing bytes.
        if (record.recordNumber != (now == was ? source.recordNumber : now) ||
            std::memcmp(record.trailing, source.trailing, sizeof record.trailing) != 0)
            return "record " + std::to_string(now) + " of " + where() + " is not its source's copy";
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const int i = k % kCellsPerSide, j = k / kCellsPerSide;
            // Square (a, c) starts at pixel column 16a, row 16c; with a = 2, c = 1 and cell i = 3,
            // j = 4, p = 20 * 513 + 35 = 10295.
            const std::size_t p = std::size_t(16 * c + j) * kHeightmapSide + std::size_t(16 * a + i);
            const CellRecord& cell = record.cells[k];
            const CellRecord& old = source.cells[k];
            // An unchanged height keeps its attributes as they were; a changed one expects the old
            // attributes passed through lowHeightBits for the new height.
            const uint16_t attributes =
                cell.height == old.height ? old.attributes : lowHeightBits(old.attributes, cell.height);
            if (cell.height != heights[p] || cell.attributes != attributes ||
                std::memcmp(cell.leading, old.leading, sizeof cell.leading) != 0)
                return "cell " + std::to_string(k) + " of " + where() + " is not what " + pixelName(p) + " gives it";
        }
    }
    // Records that no square shows must come through byte for byte.
    for (int r = 1; r <= count; ++r)
        if (!shown[std::size_t(r)] &&
            std::memcmp(&after.blockRecords[r - 1], &before.blockRecords[r - 1], kBlockRecordSize) != 0)
            return "record " + std::to_string(r) + ", which no square shows, changed";
    // Every added record must be reached from some square, so a split leaves no stray copies.
    for (int r = count + 1; r <= newCount; ++r)
        if (!named[std::size_t(r)])
            return "the added record " + std::to_string(r) + " is named by no square";
    return {};
}

// Checks of the format's own on what readHeightImage gave: whether it read the file, and the image.
using ReadCheck = std::function<std::string(bool read, const HeightImage& image)>;

// The file through readHeightImage, heightsFromImage and importHeights, as import-heights
// takes it; the first refusal ends the run.
std::string importRun(const std::string& path, uint8_t options, const ReadCheck& readCheck)
{
    const Fixture& fx = fixture(options);
    const bool scale = options & kScale;
    std::string error;
    HeightImage image;
    const bool read = readHeightImage(path, image, error);
    // The format's own check runs first, so it sees refusals as well as images read.
    if (std::string problem = readCheck ? readCheck(read, image) : std::string(); !problem.empty())
        return problem;
    if (!read)
        return checkRefusal(path, error, "readHeightImage");
    if (std::string problem = checkReadImage(image); !problem.empty())
        return problem;
    std::vector<uint16_t> heights;
    HeightValues values;
    values.kind = scale ? HeightValues::Kind::Scaled : HeightValues::Kind::AsTheyAre;
    if (!heightsFromImage(image, fx.covered, path, values, heights, error))
        return checkRefusal(path, error, "heightsFromImage");
    if (std::string problem = checkHeights(fx, image, heights, scale); !problem.empty())
        return problem;

    HeightImportOptions importOptions;
    importOptions.split = options & kSplit;
    // A sentinel byte: a refused import must leave the output exactly as the single 0x5A.
    std::vector<uint8_t> out{0x5A};
    std::string problem;
    if (!importHeights(fx.file, heights, path, importOptions, out, error)) {
        problem = checkRefusal(path, error, "importHeights");
        if (problem.empty() && (out.size() != 1 || out[0] != 0x5A))
            problem = "a refused import changed its output";
    } else {
        problem = checkImported(fx, heights, importOptions.split, out);
    }
    // fx.file is shared by later runs, so any change to it is reported here.
    if (problem.empty() && std::memcmp(fx.file.buffer.get(), fx.pristine.data(), fx.pristine.size()) != 0)
        problem = "the import changed the landscape it read";
    return problem;
}

uint32_t bigEndian32(const uint8_t* p)
{
    // PNG stores integers big-endian: the bytes 00 00 02 01 give 513.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Gives every whole chunk after the signature the CRC of its type and data.
void repairChunkCrcs(std::vector<uint8_t>& png)
{
    // Chunks start after the 8-byte signature; each has a 4-byte length, a 4-byte type, the data
    // and a 4-byte CRC over type and data, hence the 12 bytes around the data.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::size_t length = bigEndian32(&png[at]);
        // Written as a subtraction so that a huge length cannot wrap the sum; the first chunk that
        // runs past the end stops the walk and everything from it on is left as it is.
        if (length > png.size() - at - 12)
            break;
        const uint32_t crc = uint32_t(crc32(0, &png[at + 4], uInt(length + 4)));
        uint8_t* out = &png[at + 8 + length];
        for (int b = 0; b < 4; ++b)
            out[b] = uint8_t(crc >> (24 - 8 * b));
        at += length + 12;
    }
}

// What decodePng promises of a small image, decoded on its own.
std::string decodeSmallImage(const std::vector<uint8_t>& png)
{
    // Only an IHDR first chunk is read: its type sits at byte 12, after the signature and length,
    // its width at 16 and height at 20.
    if (png.size() < 24 || std::memcmp(&png[12], "IHDR", 4) != 0)
        return {};
    const uint32_t width = bigEndian32(&png[16]), height = bigEndian32(&png[20]);
    // Larger images cost more time than they find; the heightmap's own size was decoded above.
    if (width == 0 || height == 0 || width > 64 || height > 64)
        return {};
    PngImage image;
    std::string error;
    if (!decodePng(png.data(), png.size(), "small.png", image, error))
        return checkRefusal("small.png", error, "decodePng");
    const int depth = image.bitDepth;
    if (image.width != int(width) || image.height != int(height) || image.channels < 1 || image.channels > 4 ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return "decodePng gave a " + std::to_string(image.width) + " x " + std::to_string(image.height) + " image of " +
               std::to_string(image.channels) + " channels at " + std::to_string(depth) + " bits for a " +
               std::to_string(width) + " x " + std::to_string(height) + " file";
    // One sample per channel per pixel.
    if (image.samples.size() != std::size_t(width) * height * std::size_t(image.channels))
        return "decodePng gave " + std::to_string(image.samples.size()) + " samples";
    // Any bit at or above the depth makes this nonzero: at 4 bits, the sample 16 fails.
    for (const uint16_t s : image.samples)
        if (s >> depth != 0)
            return "decodePng gave the sample " + std::to_string(s) + " at " + std::to_string(depth) + " bits";
    return {};
}

}  // namespace

std::string heightmapPngInput(const uint8_t* data, std::size_t size)
{
    // The first byte holds the options and the rest is the file; an empty input gives options 0
    // and an empty file.
    const uint8_t options = size > 0 ? data[0] : 0;
    static std::vector<uint8_t> png;
    png.assign(data + (size > 0), data + size);
    // By default the CRCs are recomputed so that mutated chunk data reaches the decoder instead of
    // being stopped at the CRC check.
    if (!(options & kVariant))
        repairChunkCrcs(png);
    const std::string path = writeScratchFile("input.png", png.data(), png.size());
    if (std::string problem = importRun(path, options, nullptr); !problem.empty())
        return problem;
    // Runs only once the import checks passed; it returns early for files whose header is missing
    // or too large.
    return decodeSmallImage(png);
}

std::string heightmapRawInput(const uint8_t* data, std::size_t size)
{
    const uint8_t options = size > 0 ? data[0] : 0;
    const uint8_t* body = data + (size > 0);
    const std::size_t bodySize = size - (size > 0);
    std::string path;
    if (options & kVariant) {
        static std::vector<uint8_t> raw(kRawBytes);
        // Every pixel outside the covered ones is left as 0xFFFF.
        std::memset(raw.data(), 0xFF, raw.size());
        const std::vector<std::size_t>& order = fixture(options).coveredOrder;
        const std::size_t samples = bodySize / 2;
        for (std::size_t n = 0; n < order.size(); ++n) {
            // Covered pixel n takes sample n modulo the sample count: a 6-byte body gives 3
            // samples, and covered pixels 0 to 4 take samples 0, 1, 2, 0, 1; a body without a
            // whole sample gives every covered pixel 0.
            const std::size_t s = samples ? n % samples : 0;
            raw[2 * order[n]] = samples ? body[2 * s] : 0;
            raw[2 * order[n] + 1] = samples ? body[2 * s + 1] : 0;
        }
        path = writeScratchFile("input.r16", raw.data(), raw.size());
    } else {
        path = writeScratchFile("input.r16", body, bodySize);
    }
    // A raw file is taken exactly when it holds 513 x 513 samples, each as it is stored.
    const std::size_t fileSize = options & kVariant ? kRawBytes : bodySize;
    // Null in the short form, so only whether the file was taken is checked there, not the values
    // read.
    const uint8_t* stored = options & kVariant ? nullptr : body;
    return importRun(path, options, [&](bool read, const HeightImage& image) -> std::string {
        // readHeightImage must take the file exactly when its size is kRawBytes.
        if (read != (fileSize == kRawBytes))
            return std::string(read ? "took" : "refused") + " a raw file of " + std::to_string(fileSize) + " bytes";
        if (read && stored)
            for (const std::size_t p : fixture(options).coveredOrder)
                if (image.values[p] != uint16_t(stored[2 * p] | stored[2 * p + 1] << 8))
                    return pixelName(p) + " was read as " + std::to_string(image.values[p]);
        return {};
    });
}

}  // namespace fuzz
