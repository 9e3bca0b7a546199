// The fuzz targets' work on one input, written as plain functions so that the normal test
// builds can replay saved inputs without libFuzzer.
#include "FuzzEntries.h"

#include "FuzzScratch.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"
#include "landscape/Neighbours.h"
#include "landscape/Normals.h"
#include "render/TextureSynthesis.h"
#include "support/TextureReference.h"
#include "tools/HeightTool.h"
#include "tools/TexturePaint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz {
namespace {

// Kept between inputs: the geometry alone is tens of megabytes.
BlockGeometry& scratchGeometry()
{
    static const auto geometry = std::make_unique<BlockGeometry>();
    return *geometry;
}

BrushFootprint& scratchFootprint()
{
    static const auto footprint = std::make_unique<BrushFootprint>();
    return *footprint;
}

std::unique_ptr<uint8_t[]> copyOf(const uint8_t* data, std::size_t size)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
    if (size != 0)
        std::memcpy(bytes.get(), data, size);
    return bytes;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A small valid image that the first input is loaded over.
void loadPrevious(LandscapeFile& file)
{
    static const std::vector<uint8_t> image = [] {
        LandscapeBuilder builder(1, 1, 1);
        builder.setMapEntry(3, 4, 1);
        builder.setBlockHeights(0, 100);
        return builder.bytes();
    }();
    std::string error;
    if (!file.loadFromBytes(copyOf(image.data(), image.size()), image.size(), "previous.lnd", error)) {
        std::fprintf(stderr, "tellurix fuzz: the fixed image was refused: %s\n", error.c_str());
        std::abort();
    }
}

// Parameters for the strokes, taken from the input's last bytes so that the fuzzer can steer them.
uint8_t tailByte(const uint8_t* data, std::size_t size, std::size_t fromEnd)
{
    return size > fromEnd ? data[size - 1 - fromEnd] : 0;
}

std::string strokes(BlockGeometry& geometry, LandscapeFile& file, const LookupTables& tables, int block,
                    const uint8_t* data, std::size_t size)
{
    const int vertex = int((tailByte(data, size, 1) | tailByte(data, size, 2) << 8) % kCellsPerBlock);
    HeightStroke stroke;
    stroke.centre = geometry.vertexPositions[block][vertex];
    stroke.radius = 17.0f + float(tailByte(data, size, 3) % 234);
    stroke.strength = float(int8_t(tailByte(data, size, 4))) * 16.0f;
    stroke.profile = tables.currentProfile;
    stroke.apply = true;

    int rebuild[kFocusSlots];
    BrushFootprint& footprint = scratchFootprint();
    raiseLowerHeights(geometry, file, block, stroke, rebuild, footprint);
    for (int i = 0; i < footprint.count; ++i) {
        const float y = footprint.positions[i].y;
        if (!(y >= 0.0f && y <= 2048.0f))
            return "the height brush left a height of " + std::to_string(y) + ", outside 0..2048";
    }
    refitBlockBoxes(geometry, block);
    refreshBlockNormals(geometry, block);
    paintCells(geometry, file, block, stroke.centre, stroke.radius, tailByte(data, size, 5), true, rebuild,
               footprint);
    return {};
}

// One texel of a block texture by the plain rule (as the reference synthesis computes it).
void referenceTexel(const LandscapeFile& file, const BlockGeometry& geometry, const LookupTables& tables,
                    int block, const BlockRecord& record, int t, uint8_t out[4])
{
    const int row = t / 256, column = t % 256;
    const int R = row / 16, K = column / 16, r = row % 16, k = column % 16;
    const int vertex[4] = {17 * R + K, 17 * (R + 1) + K, 17 * R + K + 1, 17 * (R + 1) + K + 1};
    const uint8_t* W = tables.blendWeightTable;
    const int weight[4] = {W[16 * r + k], W[16 * (15 - r) + k], W[16 * r + (15 - k)], W[16 * (15 - r) + (15 - k)]};
    int sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const uint16_t attributes = record.cells[vertex[i]].attributes;
        const int alpha = (attributes & kAlpha128Bit) ? 128 : (attributes & kAlpha15Bit) ? 15 : 255;
        const int height = int(geometry.vertexPositions[block][vertex[i]].y);
        const int band = std::clamp(height + file.trailingMapA[t], 0, 255);
        const reference::Colour c = reference::materialColour(file, attributes & kMaterialMask, band, t);
        sum[0] += c.r * weight[i];
        sum[1] += c.g * weight[i];
        sum[2] += c.b * weight[i];
        sum[3] += alpha * weight[i];
    }
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(sum[i] / 256);
}

// The texture of the block the strokes changed, with the fast synthesis; a spread of its
// texels is checked against the plain rule (all of them would cost most of the run).
std::string blockTexture(const LandscapeFile& file, const BlockGeometry& geometry, const LookupTables& tables,
                         int block, uint32_t spotSeed)
{
    static std::vector<uint8_t> fast(kBlockTextureBytes);
    const int number = geometry.blockInfo[block].recordNumber;
    if (number < 1 || number > file.blockRecordCount())
        return "block " + std::to_string(block) + " names record " + std::to_string(number);
    const BlockRecord& record = file.blockRecords[number - 1];
    synthesizeBlockTexture(file, geometry, tables, block, record, fast.data());
    constexpr int kSpots = 512;
    for (int i = 0; i < kSpots; ++i) {
        // Spread over the whole texture, a different texel in each run.
        const int t = int((uint32_t(i) * 131u + spotSeed * 2654435761u) % uint32_t(kTextureSide * kTextureSide));
        uint8_t expected[4];
        referenceTexel(file, geometry, tables, block, record, t, expected);
        if (std::memcmp(expected, &fast[std::size_t(4 * t)], 4) != 0)
            return "the fast texture synthesis differs from the texel rule at texel " + std::to_string(t) +
                   " of block " + std::to_string(block);
    }
    return {};
}

// Everything the landscape targets do; `synthesis` adds the stroked block's texture.
std::string landscapeRun(const uint8_t* data, std::size_t size, bool synthesis)
{
    // The landscape object lives on between inputs, like the editor's: each input is loaded
    // over the last one accepted, which spares copying a fixed image every time.
    static LandscapeFile file;
    if (!file.isLoaded())
        loadPrevious(file);
    const uint8_t* previous = file.buffer.get();
    const std::size_t previousSize = file.bufferSize;

    std::string error;
    const std::string input = writeScratchFile("input.lnd", data, size);
    if (!file.load(input, error)) {
        if (!startsWith(error, input + ": ") || error.size() <= input.size() + 2)
            return "the refusal does not name the file and the problem: \"" + error + "\"";
        if (file.buffer.get() != previous || file.bufferSize != previousSize ||
            reinterpret_cast<const uint8_t*>(file.header) != previous)
            return "a refused image replaced the loaded one";
        return {};
    }
    if (file.bufferSize != size)
        return "the loaded image has " + std::to_string(file.bufferSize) + " bytes, the input " + std::to_string(size);

    int mapped = 0;
    for (const uint8_t entry : file.header->blockMap)
        mapped += entry != 0;

    BlockGeometry& geometry = scratchGeometry();
    geometry.blockCount = 0;
    buildBlocks(file, geometry);
    if (geometry.blockCount != mapped)
        return "built " + std::to_string(geometry.blockCount) + " blocks for " + std::to_string(mapped) +
               " map entries";
    linkNeighbours(geometry);
    for (int b = 0; b < geometry.blockCount; ++b) {
        for (const int32_t n : geometry.blockInfo[b].neighbours) {
            if (n < -1 || n >= geometry.blockCount || n == b)
                return "block " + std::to_string(b) + " has the neighbour " + std::to_string(n);
        }
    }

    LookupTables tables;
    buildLookupTables(tables);
    static const float profile[10] = {1.0f, 1.0f, 0.9f, 0.8f, 0.7f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    selectBrushProfile(profile, 1, 0, tables);
    computeNormals(geometry);
    stitchBorderAttributes(geometry, file);

    if (geometry.blockCount > 0) {
        const int block = int(tailByte(data, size, 0) % unsigned(geometry.blockCount));
        if (std::string problem = strokes(geometry, file, tables, block, data, size); !problem.empty())
            return problem;
        if (synthesis) {
            if (std::string problem = blockTexture(file, geometry, tables, block, uint32_t(size)); !problem.empty())
                return problem;
        }
    }

    writeBackHeights(geometry, file);
    const std::string path = scratchPath("round-trip.lnd");
    if (!file.writeFile(path, error))
        return "the save failed: " + error;
    // The file must hold the image as edited, with the block count stored one higher.
    const std::vector<uint8_t>& saved = readBackFile(path);
    int32_t stored = 0;
    if (saved.size() >= sizeof stored)
        std::memcpy(&stored, saved.data(), sizeof stored);
    if (saved.size() != file.bufferSize || stored != file.blockRecordCount() + 1 ||
        std::memcmp(saved.data() + sizeof stored, file.buffer.get() + sizeof stored, file.bufferSize - sizeof stored) != 0)
        return "the saved file differs from the image";
    return {};
}

}  // namespace

std::string landscapeInput(const uint8_t* data, std::size_t size) { return landscapeRun(data, size, false); }

std::string texturesInput(const uint8_t* data, std::size_t size) { return landscapeRun(data, size, true); }

}  // namespace fuzz
