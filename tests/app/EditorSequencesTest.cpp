// Start-up, reload and unload of the editor state: data files, icons, GL objects and the
// settings that survive.
#include "EditorFixture.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <GL/gl.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

using EditorSequencesGl = EditorTest;

// Reads mip level 0 of a side × side texture as RGBA bytes. The texture stays bound afterwards,
// and callers rely on that.
std::vector<uint8_t> textureBytes(unsigned name, int side)
{
    std::vector<uint8_t> pixels(std::size_t(side) * side * 4);
    glBindTexture(GL_TEXTURE_2D, name);
    // An alignment of 1 keeps the rows unpadded whatever the side is.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void copyDataFiles(const std::string& to)
{
    // copy_file fails if the target already exists, so `to` must not hold these files yet.
    for (const char* name : {"Brushes.txt", "Tellurix.dat"})
        std::filesystem::copy_file(binaryDir() + "/" + name, to + "/" + name);
}

}  // namespace

TEST_F(EditorSequencesGl, StartUpUploadsTheIconsAndCopiesTheSwatchMap)
{
    startOn(threeByThree());
    // The resource file holds eight 65536-byte blocks. Each of the seven icons is 128·128·4 =
    // 65536 bytes, in menu-then-chooser order, and the last block, from 7·65536 = 458752, is the
    // swatch map.
    const std::vector<uint8_t> data = readFileBytes(binaryDir() + "/Tellurix.dat");
    ASSERT_EQ(data.size(), 524288u);
    std::vector<unsigned> icons(editor->renderCache.menuTextures, editor->renderCache.menuTextures + 4);
    icons.insert(icons.end(), editor->renderCache.chooserMenuTextures, editor->renderCache.chooserMenuTextures + 3);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        ASSERT_TRUE(glIsTexture(icons[i])) << "icon " << i;
        const std::vector<uint8_t> expected(data.begin() + i * 65536, data.begin() + (i + 1) * 65536);
        EXPECT_EQ(textureBytes(icons[i], 128), expected) << "icon " << i;
        GLint minFilter = 0;
        GLint magFilter = 0;
        // These parameters belong to icons[i], which textureBytes left bound.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
    }
    EXPECT_TRUE(std::equal(data.begin() + 458752, data.end(), editor->renderCache.swatchIndexMap));

    EXPECT_EQ(editor->landscape.geometry.blockCount, 9);
    // threeByThree builds 9 blocks, so base + 8 is the last list of each range.
    EXPECT_TRUE(glIsList(editor->renderCache.terrainListBase + 8));
    EXPECT_TRUE(glIsList(editor->renderCache.highlightListBase + 8));
    for (int b = 0; b < 9; ++b)
        EXPECT_TRUE(glIsTexture(editor->renderCache.blockTextures[b])) << b;
    EXPECT_GT(editor->brushes.brushCount, 0);
    EXPECT_FLOAT_EQ(editor->landscape.tables.currentProfile[0], editor->brushes.table[0]) << "profile 0 selected";
}

TEST_F(EditorSequencesGl, UnloadReleasesTheLandscapesObjectsAndKeepsTheRest)
{
    startOn(threeByThree());
    // The names are taken before unload because unload sets the fields to 0. The GL objects are
    // then checked by the old names.
    const unsigned terrain = editor->renderCache.terrainListBase;
    const unsigned highlight = editor->renderCache.highlightListBase;
    const unsigned blockTexture = editor->renderCache.blockTextures[8];
    const unsigned material = editor->renderCache.materialTextures[1];
    ASSERT_TRUE(glIsTexture(material));
    editor->tools.radius = 99.0f;

    unload(*editor);
    EXPECT_EQ(editor->landscape.geometry.blockCount, 0);
    EXPECT_EQ(editor->renderCache.terrainListBase, 0u);
    EXPECT_EQ(editor->renderCache.highlightListBase, 0u);
    for (unsigned name : editor->renderCache.blockTextures)
        EXPECT_EQ(name, 0u);
    for (unsigned name : editor->renderCache.materialTextures)
        EXPECT_EQ(name, 0u);
    EXPECT_FALSE(editor->landscape.file.isLoaded());
    EXPECT_FALSE(glIsList(terrain + 8));
    EXPECT_FALSE(glIsList(highlight));
    EXPECT_FALSE(glIsTexture(blockTexture));
    EXPECT_FALSE(glIsTexture(material));

    EXPECT_TRUE(glIsTexture(editor->renderCache.menuTextures[0]));
    EXPECT_TRUE(glIsTexture(editor->renderCache.chooserMenuTextures[2]));
    // The tool settings, icons and chooser icons outlive the landscape.
    EXPECT_FLOAT_EQ(editor->tools.radius, 99.0f);
}

TEST_F(EditorSequencesGl, AnotherLoadKeepsToolSettingsAndDoesNotReadTheDataFilesAgain)
{
    TempDir start;
    copyDataFiles(start.path());
    editor->dataDirectories.start = start.path();
    startOn(threeByThree());
    // Once start-up is done the data files are removed. If loadAnother read them again it would
    // fail.
    std::filesystem::remove(start.file("Brushes.txt"));
    std::filesystem::remove(start.file("Tellurix.dat"));

    selectBrushProfile(editor->brushes.table.get(), editor->brushes.brushCount, 2, editor->landscape.tables);
    // The tables are snapshotted after profile 2 is chosen, so the check below shows that the
    // choice outlives the load.
    const LookupTables tablesBefore = editor->landscape.tables;
    editor->tools.material = 1;
    editor->tools.radius = 120.0f;
    editor->tools.strength = -0.5f;
    editor->tools.tool = Tool::Paint;
    editor->renderCache.boxOverlay = editor->renderCache.liveTextureUpdate = true;
    editor->renderCache.smoothShading = false;
    editor->camera.yaw = 33.0f;
    const unsigned menuIcon = editor->renderCache.menuTextures[0];

    TempDir files;
    const std::string other = files.file("other.lnd");
    // The new landscape has four blocks and three materials, which is why list base + 3 and
    // material texture 2 are checked.
    ASSERT_TRUE(fixtureLandscape({{3, 3, 10}, {3, 4, 20}, {4, 3, 30}, {4, 4, 40}}, 3, 1).writeTo(other));
    std::string error;
    ASSERT_TRUE(loadAnother(*editor, other, error)) << error;

    EXPECT_EQ(editor->landscape.geometry.blockCount, 4);
    EXPECT_TRUE(glIsList(editor->renderCache.terrainListBase + 3));
    EXPECT_TRUE(glIsTexture(editor->renderCache.materialTextures[2]));
    EXPECT_EQ(editor->tools.material, 1);
    EXPECT_FLOAT_EQ(editor->tools.radius, 120.0f);
    EXPECT_FLOAT_EQ(editor->tools.strength, -0.5f);
    EXPECT_TRUE(editor->tools.painting() && editor->renderCache.boxOverlay && editor->renderCache.liveTextureUpdate);
    EXPECT_FALSE(editor->renderCache.smoothShading);
    EXPECT_FLOAT_EQ(editor->camera.yaw, 33.0f);
    EXPECT_EQ(editor->renderCache.menuTextures[0], menuIcon);
    for (int j = 0; j < 10; ++j) {
        EXPECT_FLOAT_EQ(editor->landscape.tables.currentProfile[j], tablesBefore.currentProfile[j]);
        EXPECT_FLOAT_EQ(editor->landscape.tables.profileColours[j].g, tablesBefore.profileColours[j].g);
    }
}

TEST_F(EditorSequencesGl, AMissingOrDamagedDataFileStopsStartUpNamingTheFileAndWhereItWasLooked)
{
    // In each case the file that is absent or damaged must be named in the error. A missing file
    // also names both directories searched, and a damaged one names its full path in the start
    // directory.
    const struct {
        const char* description;
        bool brushes;              // Brushes.txt present
        const char* brushText;     // its text when present (null: the build's file)
        bool resources;            // Tellurix.dat present
        std::size_t resourceSize;  // its size when present (0: the build's file)
        const char* named;
        bool namesDirectories;
    } cases[] = {
        {"no Brushes.txt", false, nullptr, true, 0, "Brushes.txt", true},
        {"damaged Brushes.txt", true, "Brushes many\n", true, 0, "Brushes.txt", false},
        {"no Tellurix.dat", true, nullptr, false, 0, "Tellurix.dat", true},
        {"short Tellurix.dat", true, nullptr, true, 1000, "Tellurix.dat", false},
    };
    for (const auto& c : cases) {
        TempDir start;
        TempDir program;
        if (c.brushes) {
            if (c.brushText) {
                const std::string text = c.brushText;
                writeFileBytes(start.file("Brushes.txt"), std::vector<uint8_t>(text.begin(), text.end()));
            } else {
                std::filesystem::copy_file(binaryDir() + "/Brushes.txt", start.file("Brushes.txt"));
            }
        }
        if (c.resources) {
            if (c.resourceSize)
                writeFileBytes(start.file("Tellurix.dat"), std::vector<uint8_t>(c.resourceSize, 1));
            else
                std::filesystem::copy_file(binaryDir() + "/Tellurix.dat", start.file("Tellurix.dat"));
        }
        // A separate state whose program directory is an empty temp dir, so a file missing from
        // the start directory is not found next to the program either.
        auto state = std::make_unique<EditorState>();
        state->dataDirectories.start = start.path();
        state->dataDirectories.program = program.path();
        loadOrFail(state->landscape.file, threeByThree());
        std::string error;
        EXPECT_FALSE(startUp(*state, error)) << c.description;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.description << ": " << error;
        if (c.namesDirectories) {
            EXPECT_NE(error.find(start.path()), std::string::npos) << error;
            EXPECT_NE(error.find(program.path()), std::string::npos) << error;
        } else {
            EXPECT_NE(error.find(start.file(c.named)), std::string::npos) << error;
        }
        // A failed start-up leaves no blocks, no terrain lists and no icons.
        EXPECT_EQ(state->landscape.geometry.blockCount, 0) << c.description << ": nothing built";
        EXPECT_EQ(state->renderCache.terrainListBase, 0u);
        EXPECT_EQ(state->renderCache.menuTextures[0], 0u);
    }
}

TEST_F(EditorSequencesGl, DataFilesAreFoundNextToTheProgramWhenNotInTheStartDirectory)
{
    TempDir start;
    // The start directory is empty, so both files must come from the program directory.
    editor->dataDirectories.start = start.path();
    editor->dataDirectories.program = binaryDir();
    startOn(threeByThree());
    EXPECT_GT(editor->brushes.brushCount, 0);
}

// Start-up names the terrain lists and leaves them for later: frames draw far blocks from
// their coarse levels and compile the lists of the blocks they draw at full detail, with the
// pixels of frames with every list compiled. A load while lists are left drops them with the
// old landscape: the new one's lists are all left for later, and its frame is the frame of all
// its lists compiled.
TEST_F(EditorSequencesGl, ListsLeftForLaterDrawTheSamePixelsAndALoadDropsThem)
{
    startOn(hills(6));
    RenderCache& cache = editor->renderCache;
    editor->camera.distance = -1200.0f;
    editor->camera.panX = editor->camera.panZ = 3 * kBlockSpan;
    const Camera start = editor->camera;
    const auto left = [&] { return std::count(cache.terrainDeferred, cache.terrainDeferred + kMaxBlocks, true); };
    // hills(6) gives 36 blocks, and start-up leaves every one of their lists for later.
    EXPECT_EQ(left(), 36);
    const std::vector<unsigned char> coarse = drawnFrame();
    // With level of detail off, every block in view is drawn at full detail, which compiles those
    // lists and no others.
    cache.levelOfDetail = false;
    const std::vector<unsigned char> full = drawnFrame();
    EXPECT_LT(left(), 36) << "the blocks in view, at full detail";
    // This compiles the rest, so this frame and the next one can be compared with lists compiled
    // at once.
    cache.buildTerrainLists(editor->landscape.geometry);
    EXPECT_EQ(left(), 0);
    EXPECT_TRUE(drawnFrame() == full);
    cache.levelOfDetail = true;
    EXPECT_TRUE(drawnFrame() == coarse);

    cache.deferTerrainLists(editor->landscape.geometry);
    // Five lists are compiled again, so some are still left when the next load drops them.
    cache.buildDeferredTerrainLists(editor->landscape.geometry, 5);
    TempDir files;
    const std::string other = files.file("other.lnd");
    ASSERT_TRUE(hills(3).writeTo(other));
    std::string error;
    ASSERT_TRUE(loadAnother(*editor, other, error)) << error;
    // The new landscape has 9 blocks, and all of their lists are left for later, none carried
    // over.
    EXPECT_EQ(left(), 9);
    // The same camera as before, so the frame that compiles lists as it draws is compared with the
    // frame after the full build.
    editor->camera = start;
    cache.levelOfDetail = false;
    const std::vector<unsigned char> loaded = drawnFrame();
    cache.buildTerrainLists(editor->landscape.geometry);
    EXPECT_TRUE(drawnFrame() == loaded);
}
