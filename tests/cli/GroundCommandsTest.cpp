// export-ground, import-ground and new --ground as a user runs them: the real program in a
// folder of its own, its exit code, what it prints and which files it leaves.
#include "landscape/GroundFolder.h"
#include "landscape/GroundSet.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"
#include "landscape/Png.h"
#include "render/TextureSynthesis.h"
#include "support/LandscapeFixtures.h"
#include "support/CommandFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

class GroundCommands : public CommandFixture {
protected:
    void writeText(const std::string& name, const std::string& content) { std::ofstream(dir.file(name)) << content; }

    // An 8-bit RGB PNG whose pixel (x, y) has the colour `colour(x, y)`.
    void writePicture(const std::string& name, int width, int height,
                      const std::function<std::array<uint8_t, 3>(int, int)>& colour)
    {
        PngImage png;
        png.width = width;
        png.height = height;
        png.channels = 3;
        png.bitDepth = 8;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (const uint8_t value : colour(x, y))
                    png.samples.push_back(value);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(encodePng(png, bytes, error)) << error;
        ASSERT_TRUE(writeFileBytes(dir.file(name), bytes));
    }

    std::unique_ptr<LandscapeFile> load(const std::string& name)
    {
        auto file = std::make_unique<LandscapeFile>();
        std::string error;
        EXPECT_TRUE(file->load(dir.file(name), error)) << error;
        return file;
    }

};

std::string sample(const char* name) { return "'" + std::string(TELLURIX_BINARY_DIR) + "/" + name + "'"; }

TEST_F(GroundCommands, ExportThenImportGivesBackEverySampleByteForByte)
{
    for (const char* name : {"sample.lnd", "large.lnd", "tiny.lnd"}) {
        SCOPED_TRACE(name);
        const Outcome exported = tellurix("export-ground " + sample(name) + " ground --force");
        ASSERT_EQ(exported.code, 0) << exported.err;
        EXPECT_NE(exported.out.find("10 source images, the band offset map and ground.txt (7 materials)"),
                  std::string::npos)
            << exported.out;
        const Outcome imported = tellurix("import-ground " + sample(name) + " ground back.lnd --force");
        ASSERT_EQ(imported.code, 0) << imported.err;
        EXPECT_EQ(imported.err, "");
        EXPECT_TRUE(readFileBytes(dir.file("back.lnd")) ==
                    readFileBytes(std::string(TELLURIX_BINARY_DIR) + "/" + name));
    }
    // The built-in materials are named in the text.
    const std::string described = text("ground/ground.txt");
    EXPECT_NE(described.find("material 2  # forest floor\n"), std::string::npos);
    EXPECT_NE(described.find("image 9: image-09.png\n"), std::string::npos);
}

TEST_F(GroundCommands, RefusedImportsSayWhyAndWriteNothing)
{
    ASSERT_EQ(tellurix("export-ground " + sample("sample.lnd") + " ground --quiet").code, 0);
    const std::string good = text("ground/ground.txt");
    // Seventeen materials: the sixteen in the file, then a copy of the last one.
    std::string seventeen = good;
    const std::string last = good.substr(good.find("\nmaterial 6"));
    for (int m = 7; m <= 16; ++m) {
        std::string copy = last;
        copy.replace(copy.find("material 6"), 10, "material " + std::to_string(m));
        seventeen += copy;
    }
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = good;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    struct Case {
        std::string groundText;
        std::string options;
        const char* problem;
    };
    const Case cases[] = {
        {seventeen, "", "material 16: a cell names one of at most 16 materials"},
        {replaced("image 9: image-09.png\n", ""), "", "names image 9, but the ground lists 9 images (0 ... 8)"},
        {replaced("weight 255 image", "weight 256 image"), "", "weight 256: a weight is 0 ... 255"},
        {replaced("image 3: image-03.png", "image 3: missing.png"), "", "missing.png: the file cannot be opened"},
        // Dropping the last material leaves the meadow cells of the sample without one.
        {good.substr(0, good.find("\nmaterial 6")), "",
         "the ground has 6 materials, but squares on the map name material 6 in"},
        {good, "--map-materials 6:16", "--map-materials takes OLD:NEW pairs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        writeText("ground/ground.txt", c.groundText);
        const Outcome run = tellurix("import-ground " + sample("sample.lnd") + " ground out.lnd " + c.options);
        EXPECT_NE(run.code, 0);
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_FALSE(exists("out.lnd"));
    }
    // Where the lost material's cells go is the user's to say.
    writeText("ground/ground.txt", good.substr(0, good.find("\nmaterial 6")));
    const Outcome mapped = tellurix("import-ground " + sample("sample.lnd") + " ground out.lnd --map-materials 6:1");
    ASSERT_EQ(mapped.code, 0) << mapped.err;
    EXPECT_EQ(load("out.lnd")->header->materialCount, 6);
    EXPECT_EQ(tellurix("check out.lnd").code, 0);
}

TEST_F(GroundCommands, APictureOfOneColourOnEveryBandGivesBlockTexturesOfThatColour)
{
    // 5-5-5 holds (20, 9, 30) exactly, shown as (160, 72, 240). The picture is 300 x 200, so
    // it is resampled; a flat colour stays flat through the filter.
    writePicture("flat.png", 300, 200, [](int, int) { return std::array<uint8_t, 3>{160, 72, 240}; });
    writePicture("zero.png", 256, 256, [](int, int) { return std::array<uint8_t, 3>{0, 0, 0}; });
    std::string groundText = "image 0: ../flat.png\noffsets: ../zero.png\n";
    for (int m = 0; m < 7; ++m)
        groundText += "material " + std::to_string(m) + "\n  bands 0-255: image 0 weight 200 image 0\n";
    std::filesystem::create_directory(dir.file("flat"));
    writeText("flat/ground.txt", groundText);
    const Outcome run = tellurix("import-ground " + sample("sample.lnd") + " flat flat.lnd");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("flat.png: 300 x 200 resampled to 256 x 256"), std::string::npos) << run.err;

    auto loaded = load("flat.lnd");
    LandscapeFile& file = *loaded;
    ASSERT_EQ(file.header->textureCount, 1);
    EXPECT_EQ(file.textureRecords[0].texels[12345], uint16_t(20 << 10 | 9 << 5 | 30));
    auto geometry = deriveAll(file);
    LookupTables tables;
    buildLookupTables(tables);
    std::vector<uint8_t> rgba(kBlockTextureBytes);
    // The colour rule gives 8c * 255 / 256 for each corner, and the corner weights add up to
    // 255 of 256 (a little less where the table rounds down).
    const int expected[3] = {160 * 255 / 256 * 255 / 256, 72 * 255 / 256 * 255 / 256, 240 * 255 / 256 * 255 / 256};
    for (const int block : {0, 57, geometry->blockCount - 1}) {
        synthesizeBlockTexture(file, *geometry, tables, block, file.blockRecords[geometry->blockInfo[block].recordNumber - 1],
                               rgba.data());
        for (int t = 0; t < kTexelCount; t += 97)
            for (int channel = 0; channel < 3; ++channel)
                ASSERT_NEAR(rgba[4 * t + channel], expected[channel], 2) << "block " << block << " texel " << t;
    }
}

TEST_F(GroundCommands, TileMakesAPictureMeetItselfAtOppositeEdges)
{
    // A ramp: red across, green down, so its opposite edges lie far apart.
    writePicture("ramp.png", 256, 256,
                 [](int x, int y) { return std::array<uint8_t, 3>{uint8_t(x), uint8_t(y), 128}; });
    writePicture("zero.png", 256, 256, [](int, int) { return std::array<uint8_t, 3>{0, 0, 0}; });
    std::filesystem::create_directory(dir.file("ramp"));
    std::string groundText = "image 0: ../ramp.png\noffsets: ../zero.png\n";
    for (int m = 0; m < 7; ++m)
        groundText += "material " + std::to_string(m) + "\n  bands 0-255: image 0 weight 255 image 0\n";
    writeText("ramp/ground.txt", groundText);
    // Largest step, in 5-bit units, across the picture's left and right and its top and bottom edges.
    auto edgeStep = [](const TextureRecord& image) {
        int step = 0;
        for (int i = 0; i < 256; ++i) {
            step = std::max(step, std::abs(((image.texels[i * 256] >> 10) & 31) - ((image.texels[i * 256 + 255] >> 10) & 31)));
            step = std::max(step, std::abs(((image.texels[i] >> 5) & 31) - ((image.texels[255 * 256 + i] >> 5) & 31)));
        }
        return step;
    };
    ASSERT_EQ(tellurix("import-ground " + sample("tiny.lnd") + " ramp plain.lnd").code, 0);
    EXPECT_EQ(edgeStep(load("plain.lnd")->textureRecords[0]), 31);
    const Outcome tiled = tellurix("import-ground " + sample("tiny.lnd") + " ramp tiled.lnd --tile");
    ASSERT_EQ(tiled.code, 0) << tiled.err;
    EXPECT_LE(edgeStep(load("tiled.lnd")->textureRecords[0]), 1);
}

TEST_F(GroundCommands, NewStartsALandscapeOnAGroundFolderAndReadsJpeg)
{
    // A ground of two materials from a JPEG: the new landscape's cells of the built-in
    // materials it lacks take its last one.
    std::vector<uint8_t> pixels(64 * 48 * 3, 90);
    ASSERT_NE(stbi_write_jpg(dir.file("stone.jpg").c_str(), 64, 48, 3, pixels.data(), 95), 0);
    writePicture("zero.png", 256, 256, [](int, int) { return std::array<uint8_t, 3>{0, 0, 0}; });
    std::filesystem::create_directory(dir.file("stone"));
    writeText("stone/ground.txt", "image 0: ../stone.jpg\noffsets: ../zero.png\nmaterial 0\nbands 0-255: image 0 "
                                  "weight 255 image 0\nmaterial 1\nbands 0-255: image 0 weight 0 image 0\n");
    const Outcome made = tellurix("new new.lnd --blocks 3x2 --height 900 --ground stone");
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_NE(made.err.find("stone.jpg: 64 x 48 resampled to 256 x 256"), std::string::npos) << made.err;
    const auto loaded = load("new.lnd");
    const LandscapeFile& file = *loaded;
    EXPECT_EQ(file.header->materialCount, 2);
    EXPECT_EQ(file.header->textureCount, 1);
    EXPECT_NEAR((file.textureRecords[0].texels[500] >> 5) & 31, 90 / 8, 1);
    EXPECT_EQ(tellurix("check new.lnd").code, 0);
    EXPECT_EQ(tellurix("new other.lnd --blocks 1x1 --ground stone --materials-from new.lnd").code, 2);
}

}  // namespace
