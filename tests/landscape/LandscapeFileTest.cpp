// Loading a landscape image: sections, the checks that refuse damaged files while keeping
// what was loaded before, and the save round trip.
#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Writes through memcpy, in host byte order, so the offset need not be aligned for int32_t.
void setInt32(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

int32_t getInt32(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A landscape with every kind of section: one large record, two blocks side by side,
// two materials, one texture.
LandscapeBuilder allSections()
{
    // Two blocks, two materials, one texture and one large record, in the order
    // SectionPointersFollowTheCounts traces.
    LandscapeBuilder builder(2, 2, 1, 1);
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(1, 0, 2);
    return builder;
}

// A different landscape that is loaded first, to see that a refused load keeps it.
struct Previous {
    LandscapeFile file;
    // Remembered so expectUnchanged can show that a refused load did not swap in a new buffer.
    LandscapeHeader* header = nullptr;

    Previous()
    {
        // One square at column 5, row 6 on record 1, with the height 77 that expectUnchanged
        // checks.
        LandscapeBuilder builder = fixtureLandscape({{5, 6, 77}});
        loadOrFail(file, builder);
        header = file.header;
    }

    void expectUnchanged() const
    {
        ASSERT_TRUE(file.isLoaded());
        EXPECT_EQ(file.header, header);
        EXPECT_EQ(file.blockRecordCount(), 1);
        // The map index is 32 · row + column, so square (5, 6) is entry 197.
        EXPECT_EQ(file.header->blockMap[32 * 6 + 5], 1);
        EXPECT_EQ(file.blockRecords[0].cells[100].height, 77);
    }
};

TEST(LandscapeFileLoad, SectionPointersFollowTheCounts)
{
    const struct {
        int blocks, materials, textures, large;
    } cases[] = {{0, 0, 0, 0}, {0, 3, 1, 0}, {2, 2, 1, 1}, {3, 16, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks, " << c.materials << " materials, " << c.textures
                                        << " textures, " << c.large << " large records");
        LandscapeBuilder builder(c.blocks, c.materials, c.textures, c.large);
        LandscapeFile file;
        loadOrFail(file, builder);
        // Every section pointer must point into this one buffer, at the builder's own offsets.
        const uint8_t* base = file.buffer.get();
        EXPECT_EQ(file.blockRecordCount(), c.blocks);  // held as N in memory, N + 1 on disk
        // Large records start directly after the header.
        EXPECT_EQ(file.largeRecords, base + kHeaderSize);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(file.blockRecords), base + builder.blockOffset(0));
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(file.materialRecords), base + builder.materialOffset(0));
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(file.textureRecords), base + builder.textureOffset(0));
        EXPECT_EQ(file.trailingMapA, base + builder.trailingMapOffset());
        // Map B follows map A with nothing between them.
        EXPECT_EQ(file.trailingMapB, file.trailingMapA + kTrailingMapSize);
        // The buffer holds the whole image, including any bytes after the maps.
        EXPECT_EQ(file.bufferSize, builder.bytes().size());
    }
}

TEST(LandscapeFileLoad, ZeroBlocksPutTheMaterialsWhereTheBlocksWouldStart)
{
    LandscapeBuilder builder(0, 1, 0);
    // On disk the count is stored plus one, so zero blocks are written as 1.
    EXPECT_EQ(builder.header().blockCountPlusOne, 1);
    LandscapeFile file;
    loadOrFail(file, builder);
    // After loading, the header in memory holds the plain count.
    EXPECT_EQ(file.header->blockCountPlusOne, 0);
    // Zero block records take no bytes, so the material section begins at the same address as the
    // (empty) block section.
    EXPECT_EQ(static_cast<const void*>(file.materialRecords), static_cast<const void*>(file.blockRecords));
}

TEST(LandscapeFileLoad, FileTruncatedAtAnySectionBoundaryIsRefusedAndThePreviousLandscapeStays)
{
    const LandscapeBuilder builder = allSections();
    const std::vector<uint8_t> whole = builder.bytes();
    // The cuts cover an empty file, cuts inside and exactly at the end of the header, each section
    // start, and one byte short of the whole image.
    const std::size_t cuts[] = {0,
                                4,
                                kHeaderSize - 1,
                                kHeaderSize,
                                builder.blockOffset(0),
                                builder.blockOffset(1),
                                builder.materialOffset(0),
                                builder.textureOffset(0),
                                builder.trailingMapOffset(),
                                builder.trailingMapOffset() + kTrailingMapSize,
                                whole.size() - 1};
    // A single Previous serves all the cuts, so one refusal that damaged it would also fail every
    // later cut.
    Previous previous;
    for (const std::size_t cut : cuts) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        std::string error;
        EXPECT_FALSE(loadImage(previous.file, part, error, "island.lnd"));
        // rfind with position 0 checks that the message starts with the file name and the size
        // phrase.
        EXPECT_EQ(error.rfind("island.lnd: the file has ", 0), 0u) << error;
        previous.expectUnchanged();
    }
}

TEST(LandscapeFileLoad, ShortFileMessageGivesBothSizes)
{
    LandscapeBuilder builder(1, 0, 0);  // 1052 + 2520 + 131072 = 134,644 bytes
    std::vector<uint8_t> bytes = builder.bytes();
    bytes.resize(4000);
    LandscapeFile file;
    std::string error;
    EXPECT_FALSE(loadImage(file, bytes, error, "island.lnd"));
    // Both sizes are printed with thousands separators, and the message names both possible
    // causes.
    EXPECT_EQ(error, "island.lnd: the file has 4,000 bytes but its header describes 134,644; "
                     "it is truncated or its header is damaged");
    // With no earlier landscape, a refused load leaves the file unloaded.
    EXPECT_FALSE(file.isLoaded());
}

// The block count is stored plus one, so a stored 1026 means 1,025 records and INT32_MAX means
// 2,147,483,646. Stored values within the limits but larger than the file (4 blocks, 8192
// textures, 1024 large records) are refused by the size check instead.
TEST(LandscapeFileLoad, DamagedCountsAreRefusedAndThePreviousLandscapeStays)
{
    const struct {
        std::size_t offset;
        int32_t value;
        const char* says;
    } cases[] = {
        {offsetof(LandscapeHeader, blockCountPlusOne), 0, "block count is 0 but must be at least 1"},
        {offsetof(LandscapeHeader, blockCountPlusOne), -7, "block count is -7"},
        {offsetof(LandscapeHeader, blockCountPlusOne), INT32_MIN, "block count"},
        {offsetof(LandscapeHeader, blockCountPlusOne), 4, "header describes"},
        {offsetof(LandscapeHeader, blockCountPlusOne), INT32_MAX,
         "2,147,483,646 block records, but a landscape has at most 1,024"},
        {offsetof(LandscapeHeader, blockCountPlusOne), 1026, "1,025 block records, but a landscape has at most 1,024"},
        {offsetof(LandscapeHeader, textureCount), -1, "texture count is -1, which is negative"},
        {offsetof(LandscapeHeader, textureCount), 2, "header describes"},
        {offsetof(LandscapeHeader, textureCount), INT32_MAX,
         "2,147,483,647 source images (texture records), but a landscape has at most 8,192"},
        {offsetof(LandscapeHeader, textureCount), 8193, "8,193 source images"},
        {offsetof(LandscapeHeader, textureCount), 8192, "header describes"},
        {offsetof(LandscapeHeader, materialCount), -2, "material count is -2"},
        {offsetof(LandscapeHeader, materialCount), 17, "17 materials, but a landscape has at most 16"},
        {offsetof(LandscapeHeader, materialCount), INT32_MAX, "at most 16"},
        {offsetof(LandscapeHeader, largeRecordCount), -1, "large record count is -1"},
        {offsetof(LandscapeHeader, largeRecordCount), INT32_MAX,
         "2,147,483,647 large records, but a landscape has at most 1,024"},
        {offsetof(LandscapeHeader, largeRecordCount), 1025, "1,025 large records"},
        {offsetof(LandscapeHeader, largeRecordCount), 1024, "header describes"},
    };
    // Built once. Each case patches a fresh copy, so only one field is wrong at a time.
    const std::vector<uint8_t> good = allSections().bytes();
    Previous previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " = " << c.value);
        std::vector<uint8_t> bytes = good;
        setInt32(bytes, c.offset, c.value);
        std::string error;
        EXPECT_FALSE(loadImage(previous.file, bytes, error, "island.lnd"));
        EXPECT_EQ(error.rfind("island.lnd: ", 0), 0u) << error;
        // Only a characteristic fragment is matched, so the cases sharing an offset can check
        // different parts of the wording.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        previous.expectUnchanged();
    }
}

TEST(LandscapeFileLoad, BlockMapMustNameRecordsThatExistAndCarryValidNumbers)
{
    const struct {
        int mapEntry;        // placed at column 3, row 4
        int32_t recordTwoNumber;
        bool accepted;
        const char* says;
    } cases[] = {
        {2, 2, true, ""},
        {2, 1, true, ""},  // a record may carry another record's number
        {3, 2, false, "the block map at column 3, row 4 names block record 3, but the file has 2 block records"},
        {255, 2, false, "names block record 255"},
        {2, 0, false, "block record 2 (used by the block map at column 3, row 4) carries the record number 0, "
                      "which is not between 1 and 2"},
        {2, 3, false, "carries the record number 3"},
        {2, -1, false, "carries the record number -1"},
        {1, 99, true, ""},  // a record no map entry names is not used, so its number is not checked
    };
    // Each refused case is checked against the fixture that Previous loaded.
    Previous previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "map entry " << c.mapEntry << ", record 2 numbered " << c.recordTwoNumber);
        // The builder's own map does not name record 2. The {1, 99} case shows that a record no
        // entry names is never number-checked.
        LandscapeBuilder builder(2, 1, 0);
        builder.setMapEntry(3, 4, c.mapEntry);
        builder.block(1).recordNumber = c.recordTwoNumber;
        std::string error;
        const bool loaded = loadImage(previous.file, builder.bytes(), error, "island.lnd");
        EXPECT_EQ(loaded, c.accepted) << error;
        // An accepted image replaces the previous landscape, so the fixture is reloaded and its
        // new header pointer taken. Otherwise later refusals would be compared against the wrong
        // buffer.
        if (c.accepted) {
            LandscapeBuilder again = fixtureLandscape({{5, 6, 77}});
            loadOrFail(previous.file, again);
            previous.header = previous.file.header;
        } else {
            EXPECT_EQ(error.rfind("island.lnd: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            previous.expectUnchanged();
        }
    }
}

TEST(LandscapeFileLoad, ContentOnlyReadForDrawingDoesNotRefuseTheFile)
{
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 60000}}, 1, 1);
    // The bands name missing source images and carry out-of-range weights. The loader must accept
    // these and keep them exactly as stored.
    builder.material(0).bands[0] = {7, -3, 300};   // missing source images, weight out of range
    builder.material(0).bands[255] = {0, 0, -1};
    builder.block(0).cells[5].attributes = 0x000F;  // material 15, but only one material exists
    LandscapeFile file;
    loadOrFail(file, builder);
    // The value is kept as stored, not clamped or cleared.
    EXPECT_EQ(file.materialRecords[0].bands[0].sourceA, 7);
}

TEST(LandscapeFileLoad, FilesThatCannotBeReadAreRefusedWithTheSystemsReason)
{
    TempDir dir;
    Previous previous;
    std::string error;
    const std::string missing = dir.file("missing.lnd");
    EXPECT_FALSE(previous.file.load(missing, error));
    // The error ends with the system's text for the failed open.
    EXPECT_EQ(error, missing + ": the file cannot be opened: No such file or directory");
    previous.expectUnchanged();

    // A directory can be opened but is refused as not a regular file.
    EXPECT_FALSE(previous.file.load(dir.path(), error));
    EXPECT_EQ(error, dir.path() + ": this is not a regular file");
    previous.expectUnchanged();

    // An empty file exists and opens, so it reaches the size check and is refused as too short.
    ASSERT_TRUE(writeFileBytes(dir.file("empty.lnd"), {}));
    EXPECT_FALSE(previous.file.load(dir.file("empty.lnd"), error));
    EXPECT_NE(error.find("empty.lnd: the file has 0 bytes, too short"), std::string::npos) << error;
    previous.expectUnchanged();
}

TEST(LandscapeFileLoad, ReleaseLeavesNothingLoaded)
{
    LandscapeFile file;
    loadOrFail(file, allSections());
    file.release();
    EXPECT_FALSE(file.isLoaded());
    EXPECT_EQ(file.header, nullptr);
    EXPECT_EQ(file.blockRecords, nullptr);
    EXPECT_EQ(file.trailingMapB, nullptr);
    EXPECT_EQ(file.blockRecordCount(), 0);
    std::string error;
    TempDir dir;
    // Saving with nothing loaded fails without creating a file.
    EXPECT_FALSE(file.writeFile(dir.file("out.lnd"), error));
    EXPECT_TRUE(dir.entries().empty());
}

// Fills every byte the editor does not interpret, and heights and attributes, with noise.
LandscapeBuilder noisyLandscape()
{
    // Blocks at (0,0), (1,0), (0,1) and (1,1) from records 1..4; record 5 is not on the map.
    LandscapeBuilder builder(5, 2, 1, 1);
    // Only records 1 to 4 are placed on the map. Record 5 stays unplaced so the save test can show
    // it is not touched.
    builder.setMapEntry(0, 0, 1);
    builder.setMapEntry(1, 0, 2);
    builder.setMapEntry(0, 1, 3);
    builder.setMapEntry(1, 1, 4);
    // A fixed seed makes the noise, and so the expected bytes, the same on every run.
    std::mt19937 random(1234);
    const auto noise = [&](uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = uint8_t(random());
    };
    noise(builder.header().unread, sizeof builder.header().unread);
    noise(builder.largeRecord(0), kLargeRecordSize);
    for (int r = 0; r < 5; ++r) {
        BlockRecord& record = builder.block(r);
        for (CellRecord& cell : record.cells) {
            noise(cell.leading, sizeof cell.leading);
            cell.height = uint16_t(random());
            cell.attributes = uint16_t(random());
        }
        noise(record.trailing, sizeof record.trailing);
    }
    // Both material records are filled in one call, so this relies on them being contiguous.
    noise(reinterpret_cast<uint8_t*>(&builder.material(0)), 2 * kMaterialRecordSize);
    noise(reinterpret_cast<uint8_t*>(&builder.texture(0)), kTextureRecordSize);
    // Both trailing maps are filled in one call, relying on B following A as
    // SectionPointersFollowTheCounts checks.
    noise(builder.trailingMapA(), 2 * kTrailingMapSize);
    // Trailing bytes after the maps, which the save must keep.
    builder.extra = {1, 2, 3, 4, 5, 6, 7};
    return builder;
}

TEST(LandscapeFileSave, RoundTripChangesOnlyTheStitchedBorderWords)
{
    const LandscapeBuilder builder = noisyLandscape();
    const std::vector<uint8_t> original = builder.bytes();
    TempDir dir;
    const std::string path = dir.file("island.lnd");
    ASSERT_TRUE(writeFileBytes(path, original));

    LandscapeFile file;
    std::string error;
    ASSERT_TRUE(file.load(path, error)) << error;
    auto geometry = deriveAll(file);
    // Only the four squares on the map become blocks. Record 5 has none.
    ASSERT_EQ(geometry->blockCount, 4);
    writeBackHeights(*geometry, file);
    ASSERT_TRUE(file.writeFile(path, error)) << error;
    const std::vector<uint8_t> saved = readFileBytes(path);
    ASSERT_EQ(saved.size(), original.size());
    // The saved file stores five records as 6. The header in memory keeps 5, so saving does not
    // change it.
    EXPECT_EQ(getInt32(saved, 0), 6);  // five records, stored plus one
    EXPECT_EQ(file.header->blockCountPlusOne, 5);

    // Every difference must be an attribute word in column 16 or row 16 of a record on the map.
    std::size_t differences = 0;
    for (std::size_t at = 0; at < saved.size(); ++at) {
        if (saved[at] == original[at])
            continue;
        ++differences;
        // Changes must fall within records 1 to 4. The header, the large record, the materials,
        // the textures, the maps and record 5 must not change at all.
        ASSERT_GE(at, builder.blockOffset(0));
        ASSERT_LT(at, builder.blockOffset(4)) << "record 5 is not on the map and must not change";
        const std::size_t inRecord = (at - builder.blockOffset(0)) % kBlockRecordSize;
        // The trailing bytes after a record's cells must not change.
        ASSERT_LT(inRecord, kCellsPerBlock * sizeof(CellRecord)) << "byte " << at;
        // Each cell is 8 bytes and rows are 17 cells wide. Cell mod 17 = 16 is column 16 and cell
        // / 17 = 16 is row 16; for example, cell 288 is the far corner.
        const std::size_t cell = inRecord / 8;
        // Only bytes at or past the attribute word may differ, so no height byte changed.
        ASSERT_GE(inRecord % 8, offsetof(CellRecord, attributes)) << "byte " << at;
        ASSERT_TRUE(cell % 17 == 16 || cell / 17 == 16) << "cell " << cell;
    }
    EXPECT_GT(differences, 0u);

    // Record 1 (block at 0,0) takes its column 16 from record 2's column 0 and its row 16
    // from record 3's row 0; its far corner from record 3's cell 16.
    const auto attributes = [&](const std::vector<uint8_t>& bytes, int record, int cell) {
        uint16_t word = 0;
        std::memcpy(&word, bytes.data() + builder.blockOffset(record) + 8 * cell + 6, 2);
        return word;
    };
    // Row 5, column 16 of record 1 is cell 101. It must equal cell 85 (row 5, column 0) of record
    // 2, the block to its right.
    EXPECT_EQ(attributes(saved, 0, 17 * 5 + 16), attributes(original, 1, 17 * 5));
    // Row 16, column 5 is cell 277. It must match cell 5 of record 3, the block below.
    EXPECT_EQ(attributes(saved, 0, 272 + 5), attributes(original, 2, 5));
    EXPECT_EQ(attributes(saved, 0, 288), attributes(original, 2, 16));
    // Record 4 is the block at (1, 1), which has no block to its right or below it, so its corner
    // gets kBorderAttributes.
    EXPECT_EQ(attributes(saved, 3, 288), kBorderAttributes);

    // A second save of the same landscape gives the same file.
    const std::string second = dir.file("second.lnd");
    // Stitching an already stitched landscape changes nothing, so a second save is byte-identical.
    ASSERT_TRUE(file.writeFile(second, error)) << error;
    EXPECT_EQ(readFileBytes(second), saved);
}

TEST(LandscapeFileSave, EditedHeightsReachTheRecordNamedByTheBlocksRecordNumber)
{
    // The map names record 2, but record 2 says it is record 1: cells are read from record 2
    // and the heights go back to record 1.
    LandscapeBuilder builder(2, 0, 0);
    builder.setMapEntry(0, 0, 2);
    builder.setBlockHeights(0, 5);
    builder.setBlockHeights(1, 9);
    builder.block(1).recordNumber = 1;
    LandscapeFile file;
    loadOrFail(file, builder);
    auto geometry = buildAndLink(file);
    ASSERT_EQ(geometry->blockCount, 1);
    EXPECT_EQ(geometry->blockInfo[0].recordNumber, 1);
    // Vertex 40 reads height 9, so the cells came from index 1, the record the map names.
    EXPECT_EQ(geometry->vertexPositions[0][40].y, 9.0f);
    EXPECT_EQ(&recordOfBlock(file, *geometry, 0), &file.blockRecords[0]);

    geometry->vertexPositions[0][40].y = 1234.0f;
    writeBackHeights(*geometry, file);
    // Every height read from record 2 goes back to record 1. So cell 41, untouched, now holds 9
    // instead of record 1's 5, and only cell 40 carries the edit.
    EXPECT_EQ(file.blockRecords[0].cells[40].height, 1234);
    EXPECT_EQ(file.blockRecords[0].cells[41].height, 9);
    // Record 2 itself keeps its original heights.
    EXPECT_EQ(file.blockRecords[1].cells[40].height, 9);
}

TEST(LandscapeFileSave, HeightsAreTruncatedTowardZeroAndKeptWithinSixteenBits)
{
    // Out of range heights saturate: a height just below 0 must not come back as a 65535 spike,
    // nor one just above the 16 bits as a hole at 0.
    const struct {
        float y;
        uint16_t stored;
    } cases[] = {{0.0f, 0},          {2047.99f, 2047},  {2048.0f, 2048},     {-0.75f, 0},
                 {65535.0f, 65535},  {65536.0f, 65535}, {-1.0f, 0},          {3e9f, 65535},
                 {-3e9f, 0},         {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 65535}};
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}});
    LandscapeFile file;
    loadOrFail(file, builder);
    // Built once: each case overwrites the same vertex 7 and writes back again, so cell 7 shows
    // only the latest case.
    auto geometry = buildAndLink(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        geometry->vertexPositions[0][7].y = c.y;
        writeBackHeights(*geometry, file);
        EXPECT_EQ(file.blockRecords[0].cells[7].height, c.stored);
    }
}

}  // namespace
