// Replays the fuzz targets' inputs in the normal builds: every seed, the sample files, every
// saved input in fuzz/regressions/<target>/ (each one once made a target fail), and the
// corpus kept from the targets' runs in fuzz/corpus/<target>/ (gzip files).
#include "FuzzEntries.h"
#include "FuzzSeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using Entry = std::function<std::string(const uint8_t*, std::size_t)>;

struct Target {
    const char* name;
    Entry entry;
    std::vector<fuzz::Seed> (*seeds)();
    const char* sampleFile;  // written by tellurix-sample next to the program, or null
};

const Target kTargets[] = {
    {"landscape", fuzz::landscapeInput, fuzz::landscapeSeeds, "tiny.lnd"},
    {"textures", fuzz::texturesInput, fuzz::landscapeSeeds, "tiny.lnd"},
    {"brush", fuzz::brushInput, fuzz::brushSeeds, "Brushes.txt"},
    {"resource", fuzz::resourceInput, fuzz::resourceSeeds, "Tellurix.dat"},
    {"recovery", fuzz::recoveryInput, fuzz::landscapeSeeds, "tiny.lnd"},
    {"edits", fuzz::editsInput, fuzz::editSeeds, nullptr},
    {"heightmap_png", fuzz::heightmapPngInput, fuzz::heightmapPngSeeds, nullptr},
    {"heightmap_raw", fuzz::heightmapRawInput, fuzz::heightmapRawSeeds, nullptr},
    {"rules", fuzz::rulesInput, fuzz::rulesSeeds, nullptr},
    {"settings", fuzz::settingsInput, fuzz::settingsSeeds, nullptr},
    {"ground_text", fuzz::groundTextInput, fuzz::groundTextSeeds, nullptr},
};

void expectPasses(const Target& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string problem = target.entry(bytes.data(), bytes.size());
    EXPECT_EQ(problem, "") << target.name << " input " << name;
}

TEST(FuzzReplay, SeedsAndSampleFilesPassEveryCheck)
{
    for (const Target& target : kTargets) {
        for (const fuzz::Seed& seed : target.seeds())
            expectPasses(target, seed.name, seed.bytes);
        if (!target.sampleFile)
            continue;
        const std::string sample = std::string(TELLURIX_BINARY_DIR) + "/" + target.sampleFile;
        expectPasses(target, sample, readFileBytes(sample));
    }
}

// The files of a folder, in name order, dot files left out.
std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// False when the file cannot be read or is no whole gzip stream (zlib would pass other data
// through as it is).
bool gunzip(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes = readFileBytes(path);
    if (bytes.size() < 2 || bytes[0] != 0x1f || bytes[1] != 0x8b)
        return false;
    bytes.clear();
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in)
        return false;
    uint8_t chunk[65536];
    int n = 0;
    while ((n = gzread(in, chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    return gzclose(in) == Z_OK && n == 0;
}

TEST(FuzzReplay, SavedRegressionInputsPassEveryCheck)
{
    namespace fs = std::filesystem;
    for (const Target& target : kTargets) {
        const fs::path dir = fs::path(TELLURIX_SOURCE_DIR) / "fuzz" / "regressions" / target.name;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const fs::path& input : inputsIn(dir))
            expectPasses(target, input.string(), readFileBytes(input.string()));
    }
}

TEST(FuzzReplay, KeptCorporaPassEveryCheck)
{
    namespace fs = std::filesystem;
    for (const Target& target : kTargets) {
        const fs::path dir = fs::path(TELLURIX_SOURCE_DIR) / "fuzz" / "corpus" / target.name;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const fs::path& input : inputsIn(dir)) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(input.extension() == ".gz" && gunzip(input.string(), bytes)) << input;
            expectPasses(target, input.string(), bytes);
        }
    }
}

}  // namespace
