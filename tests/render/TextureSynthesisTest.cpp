// The material colour rule on hand-made entries, and the fast block synthesis against the
// texel-by-texel reference on seeded random landscapes, damaged ones included.
#include "render/TextureSynthesis.h"

#include "landscape/LookupTables.h"
#include "support/LandscapeFixtures.h"
#include "support/TextureReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint16_t rgb555(int r, int g, int b) { return uint16_t((r << 10) | (g << 5) | b); }

struct ColourCase {
    const char* what;
    int material;
    MaterialEntry entry;  // written into band 7 of material 0
    Rgb8 expected;
};

TEST(MaterialColour, BlendsTwoSourcesAndReadsDamagedEntriesAsBlack)
{
    // Source 0 is white, source 1 is (8, 16, 31) in 5-bit channels; texel 5 is sampled.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}}, 1, 2);
    builder.texture(0).texels[5] = rgb555(31, 31, 31) | 0x8000;  // bit 15 is ignored
    builder.texture(1).texels[5] = rgb555(8, 16, 31);
    const ColourCase cases[] = {
        {"white, full weight: 248 * 255 / 256", 0, {0, 1, 255}, {247, 247, 247}},
        {"second source alone", 0, {0, 1, 0}, {63, 127, 247}},
        {"half and half", 0, {0, 1, 128}, {155, 187, 247}},
        {"weight above 255 is clamped", 0, {0, 1, 300}, {247, 247, 247}},
        {"negative weight is clamped to 0", 0, {0, 1, -7}, {63, 127, 247}},
        {"first source missing (negative)", 0, {-1, 1, 128}, {31, 63, 123}},
        {"second source past the last record", 0, {0, 2, 128}, {124, 124, 124}},
        {"material without a record", 1, {0, 1, 255}, {0, 0, 0}},
        {"material 15 without a record", 15, {0, 1, 255}, {0, 0, 0}},
    };
    for (const ColourCase& c : cases) {
        builder.material(0).bands[7] = c.entry;
        LandscapeFile file;
        loadOrFail(file, builder);
        const Rgb8 got = materialColour(file, c.material, 7, 5);
        EXPECT_EQ(got.r, c.expected.r) << c.what;
        EXPECT_EQ(got.g, c.expected.g) << c.what;
        EXPECT_EQ(got.b, c.expected.b) << c.what;
        const reference::Colour ref = reference::materialColour(file, c.material, 7, 5);
        EXPECT_EQ(ref.r, c.expected.r) << c.what << " (reference)";
    }
}

// How a random landscape is drawn: fully random data reaches every per-texel path; the other
// styles give tiles whose corners share one band entry, as real terrain mostly does.
enum class Style { random, saturated, runsOfBands, patches };

struct RandomLandscape {
    LandscapeFile file;
    std::unique_ptr<BlockGeometry> geometry;
    LookupTables tables;
};

// Two block records, materials 0..4 with records (5..15 have none), three source images.
void fillRandom(RandomLandscape& out, Style style, unsigned seed)
{
    std::mt19937 rng(seed);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    constexpr int kMaterials = 5;
    constexpr int kTextures = 3;
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}, {1, 0, 0}}, kMaterials, kTextures);
    for (int i = 0; i < kTextures; ++i)
        for (uint16_t& texel : builder.texture(i).texels)
            texel = uint16_t(uniform(0, 0xFFFF));
    for (int m = 0; m < kMaterials; ++m) {
        MaterialEntry entry{};
        for (int n = 0; n < kBandCount; ++n) {
            // Runs of equal entries make a corner's band entry constant across a tile; runs of
            // equal source images with changing weights make only its weight vary.
            if (style == Style::random || uniform(0, 40) == 0 || n == 0)
                entry = {uniform(-2, kTextures + 1), uniform(-2, kTextures + 1), uniform(-40, 300)};
            else if (uniform(0, 2) == 0)
                entry.weight = uniform(-40, 300);
            builder.material(m).bands[n] = entry;
        }
    }
    uint8_t* offsets = builder.trailingMapA();
    // Gentle offsets: a base per tile plus noise whose spread (3 .. 32) changes per tile.
    for (int t = 0; t < 65536; ++t) {
        const int tile = t / 4096 * 16 + t % 256 / 16;
        const int spread[4] = {3, 12, 31, 32};
        offsets[t] = style == Style::random ? uint8_t(uniform(0, 255))
                                            : uint8_t(tile * 37 % 200 + uniform(0, spread[tile % 4]));
    }
    for (int record = 0; record < 2; ++record) {
        const int blockMaterial = uniform(0, 15);
        for (CellRecord& cell : builder.block(record).cells) {
            if (style == Style::random || style == Style::runsOfBands)
                cell.attributes = uint16_t(uniform(0, 0xFFFF));
            else  // mostly one material, a few cells of another, alpha bits now and then
                cell.attributes = uint16_t((uniform(0, 9) == 0 ? uniform(0, 15) : blockMaterial) |
                                           (uniform(0, 7) == 0 ? uniform(0, 3) << 4 : 0));
        }
    }
    loadOrFail(out.file, builder);
    out.geometry = buildAndLink(out.file);
    buildLookupTables(out.tables);
    for (int b = 0; b < out.geometry->blockCount; ++b) {
        for (Vec3& v : out.geometry->vertexPositions[b]) {
            const float fraction = float(uniform(0, 99)) / 100.0f;
            switch (style) {
            case Style::random: v.y = float(uniform(-400, 700)) + fraction; break;
            case Style::saturated: v.y = uniform(0, 15) == 0 ? float(uniform(-300, 300)) : float(uniform(255, 2048)); break;
            case Style::runsOfBands: v.y = float(uniform(-300, 300)) - fraction; break;
            case Style::patches: v.y = float(uniform(0, 1) ? uniform(-600, -255) : uniform(100, 1000)) + fraction; break;
            }
        }
    }
}

// Index of the first differing byte, or -1.
int firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return int(i);
    return -1;
}

std::string describe(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int at)
{
    const int t = at / 4;
    return "texel " + std::to_string(t) + " (row " + std::to_string(t / 256) + ", column " + std::to_string(t % 256) +
           ") channel " + std::to_string(at % 4) + ": " + std::to_string(got[at]) + " instead of " +
           std::to_string(want[at]);
}

TEST(BlockTextureSynthesis, MatchesTheReferenceOnRandomLandscapes)
{
    const struct {
        Style style;
        const char* name;
    } styles[] = {{Style::random, "random"},
                  {Style::saturated, "saturated"},
                  {Style::runsOfBands, "runs of bands"},
                  {Style::patches, "patches"}};
    std::vector<uint8_t> want(kBlockTextureBytes), got(kBlockTextureBytes);
    for (const auto& style : styles) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            RandomLandscape land;
            fillRandom(land, style.style, seed);
            // Every path the dispatch can pick, whatever this processor offers.
            const struct {
                BlockTextureSynthesizer::Code code;
                const char* name;
            } codes[] = {{BlockTextureSynthesizer::Code::fastest, "fastest code"},
                         {BlockTextureSynthesizer::Code::avx2, "AVX2 code"},
                         {BlockTextureSynthesizer::Code::portable, "portable code"}};
            std::vector<std::unique_ptr<BlockTextureSynthesizer>> synthesizers;
            for (const auto& code : codes)
                synthesizers.push_back(std::make_unique<BlockTextureSynthesizer>(land.file, land.tables, 0xFFFF, code.code));
            for (int block = 0; block < land.geometry->blockCount; ++block) {
                const BlockRecord& record = land.file.blockRecords[block];
                const std::string where = std::string(style.name) + ", seed " + std::to_string(seed) +
                                          ", block " + std::to_string(block) + ": ";
                reference::synthesizeBlockTexture(land.file, *land.geometry, land.tables, block, record,
                                                  want.data());

                for (std::size_t c = 0; c < synthesizers.size(); ++c) {
                    synthesizers[c]->synthesize(*land.geometry, block, record, got.data());
                    const int at = firstDifference(got, want);
                    EXPECT_EQ(at, -1) << where << codes[c].name << ", " << describe(got, want, std::max(at, 0));
                }

                synthesizeBlockTexture(land.file, *land.geometry, land.tables, block, record, got.data());
                const int at = firstDifference(got, want);
                EXPECT_EQ(at, -1) << where << "one block, " << describe(got, want, std::max(at, 0));
            }
        }
    }
}

// A weight table whose four corner weights add up to more than 257 overflows 16-bit sums; the
// synthesis must still follow the rule.
TEST(BlockTextureSynthesis, MatchesTheReferenceWithAnUnusualWeightTable)
{
    RandomLandscape land;
    fillRandom(land, Style::patches, 7);
    std::mt19937 rng(7);
    for (uint8_t& w : land.tables.blendWeightTable)
        w = uint8_t(rng() % 256);
    std::vector<uint8_t> want(kBlockTextureBytes), got(kBlockTextureBytes);
    const BlockRecord& record = land.file.blockRecords[0];
    reference::synthesizeBlockTexture(land.file, *land.geometry, land.tables, 0, record, want.data());
    BlockTextureSynthesizer(land.file, land.tables).synthesize(*land.geometry, 0, record, got.data());
    const int at = firstDifference(got, want);
    EXPECT_EQ(at, -1) << describe(got, want, std::max(at, 0));
}

}  // namespace
