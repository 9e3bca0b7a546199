// Runs the sample generator into temporary directories and checks what it wrote.
#include "landscape/BrushReader.h"
#include "landscape/HeightGrid.h"
#include "landscape/LandscapeFile.h"
#include "landscape/ResourceFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The tests expect these files in the output directory, and TwoRunsWriteTheSameBytes compares each
// one between two runs.
const char* const kFiles[] = {"sample.lnd", "large.lnd", "tiny.lnd", "Brushes.txt", "Tellurix.dat"};

// Returns the raw status from std::system, so callers can only tell zero from non-zero. Stderr is
// merged into stdout.
int runGenerator(const std::string& arguments)
{
    // The arguments are pasted into the shell line as they are, so callers wrap paths in single
    // quotes themselves.
    const std::string command = std::string(TELLURIX_BINARY_DIR "/tellurix-sample ") + arguments + " 2>&1";
    return std::system(command.c_str());
}

class SampleData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        // A failed run is only recorded here. SetUp then fails each test of the fixture with a
        // message.
        generated_ = runGenerator("'" + dir_->path() + "'") == 0;
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    // Stops every test body from reading files a failed run never wrote.
    void SetUp() override { ASSERT_TRUE(generated_) << "tellurix-sample failed"; }

    static std::string file(const char* name) { return dir_->file(name); }

    static std::unique_ptr<LandscapeFile> load(const char* name)
    {
        auto landscape = std::make_unique<LandscapeFile>();
        std::string error;
        // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
        // The object is returned even when loading fails, so callers check isLoaded.
        EXPECT_TRUE(landscape->load(file(name), error)) << error;
        return landscape;
    }

    static TempDir* dir_;
    static bool generated_;
};

TempDir* SampleData::dir_ = nullptr;
bool SampleData::generated_ = false;

const CellRecord& cellAt(const LandscapeFile& f, int a, int c, int i, int j)
{
    // Map entries are 1-based record numbers and 0 marks an empty square, so callers must pass a
    // square that has an entry. Cells are stored with i running fastest. Example: column 16, row
    // 15 reads blockMap[kMapSide * 15 + 16].
    const int record = f.header->blockMap[kMapSide * c + a];
    return f.blockRecords[record - 1].cells[i + kCellsPerSide * j];
}

TEST_F(SampleData, TwoRunsWriteTheSameBytes)
{
    TempDir second;
    ASSERT_EQ(runGenerator("'" + second.path() + "'"), 0);
    for (const char* name : kFiles) {
        const std::vector<uint8_t> a = readFileBytes(file(name));
        const std::vector<uint8_t> b = readFileBytes(second.file(name));
        // If both files were missing, their two empty reads would compare equal, so emptiness is
        // checked first.
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between two runs";
    }
}

TEST_F(SampleData, LandscapesLoadWithTheExpectedShape)
{
    struct Case {
        const char* name;
        int records;
        int mapEntries;
    };
    // large.lnd has 225 records but 1024 map entries, so several squares in it share a record.
    for (const Case& c : {Case{"sample.lnd", 225, 225}, Case{"large.lnd", 225, 1024}, Case{"tiny.lnd", 1, 1}}) {
        SCOPED_TRACE(c.name);
        const auto f = load(c.name);
        ASSERT_TRUE(f->isLoaded());
        const LandscapeHeader& h = *f->header;
        EXPECT_EQ(f->blockRecordCount(), c.records);
        EXPECT_EQ(h.largeRecordCount, 0);
        EXPECT_GE(h.materialCount, 6);
        EXPECT_LE(h.materialCount, kMaxMaterials);
        EXPECT_GE(h.textureCount, 8);
        // The file is the header, then the block, material and texture records, then two trailing
        // maps. The total is checked against both the loaded buffer and the size on disk, so any
        // extra or missing byte fails.
        const std::size_t expectedSize = kHeaderSize + kBlockRecordSize * std::size_t(c.records) +
                                         kMaterialRecordSize * std::size_t(h.materialCount) +
                                         kTextureRecordSize * std::size_t(h.textureCount) + 2 * kTrailingMapSize;
        EXPECT_EQ(f->bufferSize, expectedSize);
        EXPECT_EQ(readFileBytes(file(c.name)).size(), expectedSize);
        EXPECT_EQ(std::count_if(h.blockMap, h.blockMap + kMaxBlocks, [](uint8_t e) { return e != 0; }), c.mapEntries);
        // Records must carry their 1-based position as their number.
        for (int r = 0; r < c.records; ++r)
            EXPECT_EQ(f->blockRecords[r].recordNumber, r + 1);
    }
}

TEST_F(SampleData, TinyBlockSitsWhereTheCameraLooks)
{
    const auto f = load("tiny.lnd");
    ASSERT_TRUE(f->isLoaded());
    // Entry for column 16, row 15. tiny.lnd has one record, so that entry must be 1.
    EXPECT_EQ(f->header->blockMap[kMapSide * 15 + 16], 1);
}

// Materials and cells only name what exists, so texture synthesis never reads past a record.
TEST_F(SampleData, MaterialsAndCellsStayInRange)
{
    for (const char* name : {"sample.lnd", "large.lnd", "tiny.lnd"}) {
        SCOPED_TRACE(name);
        const auto f = load(name);
        ASSERT_TRUE(f->isLoaded());
        const LandscapeHeader& h = *f->header;
        for (int m = 0; m < h.materialCount; ++m)
            for (const MaterialEntry& e : f->materialRecords[m].bands) {
                ASSERT_GE(e.sourceA, 0);
                // Both texture sources of each band must name an existing source image.
                ASSERT_LT(e.sourceA, h.textureCount);
                ASSERT_GE(e.sourceB, 0);
                ASSERT_LT(e.sourceB, h.textureCount);
                ASSERT_GE(e.weight, 0);
                ASSERT_LE(e.weight, 255);
            }
        for (int r = 0; r < f->blockRecordCount(); ++r)
            for (const CellRecord& cell : f->blockRecords[r].cells) {
                // The low attribute bits pick the material, which must exist.
                ASSERT_LT(cell.attributes & kMaterialMask, h.materialCount);
                ASSERT_LE(cell.height, 2048);
            }
    }
}

// Source images are textured, and seamless: every block samples the same texel index, so
// the step from the last column or row to the first must look like any step inside. Means
// over 8 x 8 texels compare the broad shading, where a seam would show, not the grain.
TEST_F(SampleData, SourceImagesAreTexturedAndSeamless)
{
    const auto f = load("sample.lnd");
    ASSERT_TRUE(f->isLoaded());
    for (int n = 0; n < f->header->textureCount; ++n) {
        SCOPED_TRACE("source image " + std::to_string(n));
        const uint16_t* texels = f->textureRecords[n].texels;
        // 65536 texels make one 256 x 256 image. More than ten distinct colours rules out flat or
        // near-flat fills.
        const std::set<uint16_t> colours(texels, texels + 65536);
        EXPECT_GT(colours.size(), 10u);

        double mean[32][32] = {};
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint16_t t = texels[256 * y + x];
                // Adds the three 5-bit channels (bits 10 to 14, 5 to 9 and 0 to 4). Dividing by 64
                // makes each 8 x 8 cell hold the mean of that sum.
                mean[y / 8][x / 8] += double(((t >> 10) & 31) + ((t >> 5) & 31) + (t & 31)) / 64.0;
            }
        double inside = 0, acrossX = 0, acrossY = 0;
        for (int a = 0; a < 32; ++a) {
            for (int b = 0; b < 31; ++b)
                inside += std::fabs(mean[a][b] - mean[a][b + 1]) + std::fabs(mean[b][a] - mean[b + 1][a]);
            // The wrap-around step from the last column of cells back to the first; acrossY does
            // the same for rows.
            acrossX += std::fabs(mean[a][31] - mean[a][0]);
            acrossY += std::fabs(mean[31][a] - mean[0][a]);
        }
        inside /= 2.0 * 32 * 31;
        // The mean wrap step may be at most 1.5 times the mean inner step. The 0.1 lets almost
        // uniform images pass, since their inner steps are near zero.
        EXPECT_LT(acrossX / 32, inside * 1.5 + 0.1);
        EXPECT_LT(acrossY / 32, inside * 1.5 + 0.1);
    }
}

TEST_F(SampleData, SharedBlockEdgesHaveEqualHeights)
{
    for (const char* name : {"sample.lnd", "large.lnd"}) {
        SCOPED_TRACE(name);
        const auto f = load(name);
        ASSERT_TRUE(f->isLoaded());
        const uint8_t* map = f->header->blockMap;
        for (int c = 0; c < kMapSide; ++c)
            for (int a = 0; a < kMapSide; ++a) {
                if (!map[kMapSide * c + a])
                    continue;
                for (int n = 0; n < kCellsPerSide; ++n) {
                    // The bounds test comes before the map read, and a missing neighbour is
                    // skipped. Cell column 16 of block a must equal cell column 0 of block a + 1.
                    if (a + 1 < kMapSide && map[kMapSide * c + a + 1]) {
                        ASSERT_EQ(cellAt(*f, a, c, 16, n).height, cellAt(*f, a + 1, c, 0, n).height)
                            << "block " << a << "," << c << " row " << n;
                    }
                    // The same check downwards: cell row 16 of row c must equal cell row 0 of row
                    // c + 1.
                    if (c + 1 < kMapSide && map[kMapSide * (c + 1) + a]) {
                        ASSERT_EQ(cellAt(*f, a, c, n, 16).height, cellAt(*f, a, c + 1, n, 0).height)
                            << "block " << a << "," << c << " column " << n;
                    }
                }
            }
    }
}

// The island fills the default view: land round map column 16, row 15, with real relief,
// several materials, some diagonal splits and translucent cells only under water.
TEST_F(SampleData, IslandLooksLikeTerrain)
{
    const auto f = load("sample.lnd");
    ASSERT_TRUE(f->isLoaded());
    int cells = 0, land = 0, diagonals = 0, translucent = 0, translucentAboveWater = 0;
    int lowest = 65535, highest = 0;
    std::set<int> materials;
    for (int c = 12; c <= 20; ++c)
        for (int a = 13; a <= 20; ++a) {
            // Every square in columns 13 to 20 and rows 12 to 20 must hold a block.
            ASSERT_NE(f->header->blockMap[kMapSide * c + a], 0) << a << "," << c;
            for (int j = 0; j < kCellsPerSide; ++j)
                for (int i = 0; i < kCellsPerSide; ++i) {
                    const CellRecord& cell = cellAt(*f, a, c, i, j);
                    ++cells;
                    land += cell.height > 10;
                    lowest = std::min<int>(lowest, cell.height);
                    highest = std::max<int>(highest, cell.height);
                }
        }
    // Materials, diagonals and translucency are counted over all records, not only the window
    // above.
    for (int r = 0; r < f->blockRecordCount(); ++r)
        for (const CellRecord& cell : f->blockRecords[r].cells) {
            materials.insert(cell.attributes & kMaterialMask);
            diagonals += (cell.attributes & kDiagonalBit) != 0;
            const bool alpha = (cell.attributes & (kAlpha15Bit | kAlpha128Bit)) != 0;
            translucent += alpha;
            translucentAboveWater += alpha && cell.height > 10;
        }
    EXPECT_GT(land, cells * 9 / 10);
    EXPECT_GT(highest - lowest, 300);
    EXPECT_GE(materials.size(), 6u);
    EXPECT_GT(diagonals, 1000);
    EXPECT_GT(translucent, 0);
    EXPECT_EQ(translucentAboveWater, 0);
}

// A rule such as "rock on slopes of 25 degrees and more" should lay connected patches on the
// island's steep ground. Hillsides that all rise at one rate near such a threshold come out
// of it as stripes, so the slopes of the dry land must spread over a range, with few samples
// near the threshold, and few rock samples may stand alone.
TEST_F(SampleData, IslandSlopesSpreadAndSteepGroundComesInPatches)
{
    const auto f = load("sample.lnd");
    ASSERT_TRUE(f->isLoaded());
    // The loop below leaves out the outer ring of samples. isRock checks holds itself, because
    // neighbours can fall outside the landscape.
    const HeightGrid grid = heightGridOfFile(*f);
    constexpr double kRockSlope = 25.0;
    const auto isRock = [&](int x, int z) { return grid.holds(x, z) && sampleSlopeDegrees(grid, x, z) >= kRockSlope; };

    int land = 0, nearThreshold = 0, rock = 0, isolated = 0;
    int histogram[9] = {};  // 5-degree bands, the last one 40 degrees and more
    for (int z = 1; z + 1 < grid.depth; ++z)
        for (int x = 1; x + 1 < grid.width; ++x) {
            if (!grid.holds(x, z) || grid.at(x, z) <= 10)
                continue;
            const double slope = sampleSlopeDegrees(grid, x, z);
            ++land;
            // Example: a slope of 27.3 gives int(5.46) = 5, the 25+ band. Slopes of 40 and more
            // are clamped into band 8.
            ++histogram[std::min(8, int(slope / 5.0))];
            nearThreshold += std::fabs(slope - kRockSlope) < 2.0;
            if (slope < kRockSlope)
                continue;
            ++rock;
            int neighbours = 0;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbours += (dx != 0 || dz != 0) && isRock(x + dx, z + dz);
            isolated += neighbours == 0;
        }
    std::string bands;  // per mille of the dry land in each band
    for (int b = 0; b < 9; ++b)
        bands += std::to_string(b * 5) + "+: " + std::to_string(histogram[b] * 1000 / std::max(land, 1)) + "  ";
    // RecordProperty adds the band summary to the test's XML report.
    RecordProperty("slopes", bands);

    ASSERT_GT(land, 0);
    // Rock must be more than 5% of the dry land, isolated rock at most 2% of the rock, and samples
    // within two degrees of the threshold at most 6% of the dry land.
    EXPECT_GT(rock, land / 20) << bands;
    EXPECT_LE(isolated * 50, rock);
    EXPECT_LE(nearThreshold * 100, land * 6) << bands;
}

TEST_F(SampleData, BrushFileReadsBackWithDistinctProfiles)
{
    BrushReader reader;
    std::string error;
    ASSERT_TRUE(reader.readBrushFile(file("Brushes.txt"), error)) << error;
    ASSERT_GE(reader.brushCount, 8);
    std::set<std::vector<float>> shapes;
    for (int p = 0; p < reader.brushCount; ++p) {
        // The table holds ten floats per profile, so profile p occupies entries 10p to 10p + 9.
        const std::vector<float> profile(&reader.table[10 * p], &reader.table[10 * p] + 10);
        EXPECT_GT(*std::max_element(profile.begin(), profile.end()), 0.0f) << "profile " << p << " is empty";
        shapes.insert(profile);
    }
    // The set drops equal vectors, so its size matches brushCount only when every profile differs.
    EXPECT_EQ(shapes.size(), std::size_t(reader.brushCount)) << "two profiles have the same shape";
    // Profile 0, the one selected at start, is a soft round brush: full in the middle,
    // falling off to nothing at the rim.
    EXPECT_EQ(reader.table[0], 1.0f);
    EXPECT_EQ(reader.table[9], 0.0f);
    // With std::greater, is_sorted accepts a profile that never rises from the centre to the rim.
    EXPECT_TRUE(std::is_sorted(&reader.table[0], &reader.table[10], std::greater<float>()));
}

TEST_F(SampleData, ResourceFileReadsBackWithLabelledIconsAndAFullSwatchRange)
{
    auto data = std::make_unique<ResourceData>();
    std::string error;
    ASSERT_TRUE(readResourceFile(file("Tellurix.dat"), *data, error)) << error;

    std::vector<const uint8_t*> icons;
    for (auto& icon : data->menuIcons)
        icons.push_back(icon);
    for (auto& icon : data->chooserIcons)
        icons.push_back(icon);
    for (std::size_t n = 0; n < icons.size(); ++n) {
        SCOPED_TRACE("icon " + std::to_string(n));
        int lightLabel = 0, darkLabel = 0, pictogram = 0;
        for (int y = 0; y < kIconSide; ++y)
            for (int x = 0; x < kIconSide; ++x) {
                // Four bytes per pixel in rows from the top; p[3] is treated as alpha by the
                // checks.
                const uint8_t* p = icons[n] + 4 * (y * kIconSide + x);
                const bool light = p[0] > 220 && p[1] > 220 && p[2] > 200 && p[3] > 200;
                // The label sits at the bottom (row 0 is the top of the panel).
                if (y >= 95) {
                    lightLabel += light;
                    darkLabel += p[0] < 40 && p[1] < 40 && p[2] < 40 && p[3] > 200;
                } else if (y >= 8 && p[3] > 200 && std::max({p[0], p[1], p[2]}) > 120) {
                    ++pictogram;
                }
            }
        EXPECT_GT(lightLabel, 80) << "no light label text";
        EXPECT_GT(darkLabel, 80) << "no dark outline round the label";
        EXPECT_GT(pictogram, 300) << "no pictogram";
        // Byte 3 is the alpha of the top-left pixel.
        EXPECT_EQ(icons[n][3], 0) << "corner should be transparent";
        for (std::size_t m = 0; m < n; ++m)
            EXPECT_NE(std::memcmp(icons[n], icons[m], kIconBytes), 0) << "same as icon " << m;
    }
    // The swatch index map must span nearly the whole byte range, from 5 or less up to 250 or
    // more.
    const auto [low, high] = std::minmax_element(data->swatchIndexMap, data->swatchIndexMap + kSwatchIndexMapSize);
    EXPECT_LE(*low, 5);
    EXPECT_GE(*high, 250);
}

TEST(SampleGenerator, ReportsADirectoryItCannotWriteTo)
{
    TempDir dir;
    // Both a missing nested directory and a missing argument must give a non-zero status.
    EXPECT_NE(runGenerator("'" + dir.file("no/such/dir") + "'"), 0);
    EXPECT_NE(runGenerator(""), 0);
}

}  // namespace
