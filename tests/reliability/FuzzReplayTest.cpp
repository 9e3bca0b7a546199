// Replays the fuzz targets' inputs in the normal builds: every seed, the sample files, and
// every saved input in fuzz/regressions/<target>/ (each one once made a target fail).
#include "FuzzEntries.h"
#include "FuzzSeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

TEST(FuzzReplay, SavedRegressionInputsPassEveryCheck)
{
    namespace fs = std::filesystem;
    for (const Target& target : kTargets) {
        const fs::path dir = fs::path(TELLURIX_SOURCE_DIR) / "fuzz" / "regressions" / target.name;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs)
            expectPasses(target, input.string(), readFileBytes(input.string()));
    }
}

}  // namespace
