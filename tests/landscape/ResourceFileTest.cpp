/*
 * Tests reading the fixed-size resource file, from disk or from memory, into a ResourceData whose
 * bytes are cut in file order into menu icons, chooser icons and a swatch index map. Any other
 * size is refused, with an error that names the path or given name, says what was wrong and cites
 * 524288. A refused read leaves the output struct as it was.
 */
#include "landscape/ResourceFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Every byte tells its own offset, so a part read from the wrong place shows.
std::vector<uint8_t> patternBytes(std::size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i * 7 + i / 251) & 0xff);
    return bytes;
}

TEST(ResourceFile, SplitsIconsAndSwatchMapInFileOrder)
{
    TempDir dir;
    const std::vector<uint8_t> bytes = patternBytes(kResourceFileSize);
    ASSERT_TRUE(writeFileBytes(dir.file("Tellurix.dat"), bytes));

    auto data = std::make_unique<ResourceData>();
    std::string error;
    ASSERT_TRUE(readResourceFile(dir.file("Tellurix.dat"), *data, error)) << error;
    for (int i = 0; i < kMenuIconCount; ++i)
        EXPECT_EQ(0, std::memcmp(data->menuIcons[i], bytes.data() + std::size_t(i) * kIconBytes, kIconBytes)) << i;
    // Chooser icons follow four icons' worth of bytes, starting at 4 * kIconBytes.
    for (int i = 0; i < kChooserIconCount; ++i)
        EXPECT_EQ(0, std::memcmp(data->chooserIcons[i], bytes.data() + std::size_t(4 + i) * kIconBytes, kIconBytes))
            << i;
    // The swatch map starts at byte 458752, after all the icons.
    EXPECT_EQ(0, std::memcmp(data->swatchIndexMap, bytes.data() + 458752, kSwatchIndexMapSize));
}

TEST(ResourceFile, RefusesWrongSizesAndLeavesTheDataAlone)
{
    struct Case {
        std::size_t size;
        const char* says;
    };
    // 458752 is a file that ends exactly where the swatch map would begin.
    const Case cases[] = {{0, "0 bytes long"},
                          {kResourceFileSize - 1, "too short"},
                          {458752, "too short"},
                          {kResourceFileSize + 1, "too long"}};
    TempDir dir;
    auto data = std::make_unique<ResourceData>();
    // Every byte is set to 0xAB, so a partial write by a refused read would show in the checks
    // after the loop.
    std::memset(data.get(), 0xAB, sizeof(ResourceData));
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFileBytes(dir.file("Tellurix.dat"), patternBytes(c.size)));
        std::string error;
        EXPECT_FALSE(readResourceFile(dir.file("Tellurix.dat"), *data, error)) << c.size;
        EXPECT_NE(error.find(dir.file("Tellurix.dat")), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("524288"), std::string::npos) << error;
    }
    EXPECT_EQ(data->menuIcons[0][0], 0xAB);
    EXPECT_EQ(data->swatchIndexMap[kSwatchIndexMapSize - 1], 0xAB);
}

TEST(ResourceFile, NamesAMissingFile)
{
    TempDir dir;
    auto data = std::make_unique<ResourceData>();
    std::string error;
    EXPECT_FALSE(readResourceFile(dir.file("Tellurix.dat"), *data, error));
    EXPECT_NE(error.find(dir.file("Tellurix.dat") + ": the file cannot be opened"), std::string::npos) << error;
}

TEST(ResourceFile, ReadsFromMemory)
{
    const std::vector<uint8_t> bytes = patternBytes(kResourceFileSize);
    auto data = std::make_unique<ResourceData>();
    std::string error;
    ASSERT_TRUE(readResourceBytes(bytes.data(), bytes.size(), "mem", *data, error)) << error;
    // Chooser icon 2 begins at (4 + 2) * kIconBytes, so its last byte is at 7 * kIconBytes - 1.
    EXPECT_EQ(data->chooserIcons[2][kIconBytes - 1], bytes[7 * kIconBytes - 1]);
    EXPECT_FALSE(readResourceBytes(bytes.data(), 100, "mem", *data, error));
    // rfind at position 0 checks that the message begins with the given name.
    EXPECT_EQ(error.rfind("mem: ", 0), 0u) << error;
}

}  // namespace
