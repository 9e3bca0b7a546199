// The ground panel in the running editor, driven by the editor's own messages: E shows it, a
// band range set there changes the block textures as synthesis of the new ground predicts
// (those in view at once, the rest soon after), one undo gives back the file and its
// textures, a picture added from the open dialog becomes a source image, and a landscape
// whose ground came damaged can still be edited without the damage growing.
#include "PanelLoopFixture.h"

#include "app/GroundEdits.h"
#include "app/Strokes.h"
#include "landscape/GroundSet.h"
#include "landscape/Png.h"
#include "landscape/TextureCells.h"
#include "render/Textures.h"
#include "support/GroundPanelLayout.h"
#include "support/TempDir.h"
#include "support/TextureReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class GroundPanelGl : public PanelLoopTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        cursor = {20, 400};
        startLoopOn(300.0f, -400.0f);
    }

    GroundPanel& panel() { return editor->readouts.ground; }

    std::vector<uint8_t> saved(const std::string& name)
    {
        std::string error;
        EXPECT_TRUE(saveLandscape(*editor, dir.file(name), error)) << error;
        return readFileBytes(dir.file(name));
    }

    // Blocks whose texture in GL differs from what synthesis makes of the landscape now.
    std::vector<int> blocksNotAsPredicted()
    {
        const Landscape& landscape = editor->landscape;
        std::vector<int> wrong;
        std::vector<uint8_t> got(kBlockTextureBytes), want(kBlockTextureBytes);
        for (int b = 0; b < landscape.geometry.blockCount; ++b) {
            BlockRecord cells;
            const int record = landscape.geometry.blockInfo[b].recordNumber;
            textureCells(landscape.file, landscape.geometry, b, landscape.file.blockRecords[record - 1], cells);
            reference::synthesizeBlockTexture(landscape.file, landscape.geometry, landscape.tables, b, cells,
                                              want.data());
            readBlockTexels(editor->renderCache.blockTextures[b], got.data());
            if (got != want)
                wrong.push_back(b);
        }
        return wrong;
    }

    TempDir dir;
};

TEST_F(GroundPanelGl, ABandRangeSetInThePanelShowsAsPredictedAndOneUndoGivesBackTheFile)
{
    const std::vector<uint8_t> before = saved("before.lnd");
    tap('E');
    frame();  // a panel that sizes itself shows from its second frame
    ASSERT_TRUE(editor->readouts.groundOpen);
    ASSERT_EQ(panel().model.materialCount, 4);
    EXPECT_EQ(panel().model.names[1], "Material 1");
    EXPECT_TRUE(panel().model.problems.empty());

    // Every band of material 0 and 1 shows image 1 alone (the hills use the low bands).
    GroundPanelFields& fields = panel().fields;
    for (const int material : {0, 1}) {
        clickAt(panel().places.materials[material]);
        ASSERT_EQ(fields.material, material);
        fields.lowBand = 0;
        fields.highBand = 255;
        fields.imageA = 1;
        fields.imageB = 0;
        fields.weight = 255;
        clickAt(panel().places.setBands);
    }
    EXPECT_EQ(editor->history.undoDepth(), 2u);
    EXPECT_EQ(editor->history.undoLabel(), "Ground: bands 0-255 of Material 1");
    const MaterialEntry& entry = editor->landscape.file.materialRecords[1].bands[200];
    EXPECT_EQ(entry.sourceA, 1);
    EXPECT_EQ(entry.weight, 255);

    // The blocks in view were made again at once; the frames and rests after bring the others.
    for (int b = 0; b < editor->landscape.geometry.blockCount; ++b) {
        if (editor->renderCache.blockInView[b]) {
            EXPECT_FALSE(editor->renderCache.textureStale[b]) << b;
        }
    }
    while (remakeSomeStaleTextures(*editor, 0)) {
    }
    EXPECT_EQ(blocksNotAsPredicted(), std::vector<int>{});

    const std::vector<uint8_t> after = saved("after.lnd");
    EXPECT_FALSE(after == before);
    ASSERT_TRUE(undoStroke(*editor));
    ASSERT_TRUE(undoStroke(*editor));
    while (remakeSomeStaleTextures(*editor, 0)) {
    }
    EXPECT_TRUE(saved("undone.lnd") == before);
    EXPECT_EQ(blocksNotAsPredicted(), std::vector<int>{});
    // Escape closes the panel.
    tap(platform::kKeyEscape);
    EXPECT_FALSE(editor->readouts.groundOpen);
}

TEST_F(GroundPanelGl, APictureFromTheOpenDialogBecomesASourceImageAndBandsCanNameIt)
{
    PngImage png;
    png.width = 100;
    png.height = 50;
    png.channels = 3;
    png.bitDepth = 8;
    png.samples.assign(100 * 50 * 3, 0);
    for (std::size_t p = 0; p < png.samples.size(); p += 3)
        png.samples[p] = 248;  // red, exact in 5-5-5
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodePng(png, bytes, error)) << error;
    ASSERT_TRUE(writeFileBytes(dir.file("red.png"), bytes));

    const int imagesBefore = editor->landscape.file.header->textureCount;
    tap('E');
    host.dialogAnswers.push_back(dir.file("red.png"));
    panel().request = GroundRequest::AddImage;
    runGroundRequest(*editor, host);
    ASSERT_EQ(editor->landscape.file.header->textureCount, imagesBefore + 1);
    EXPECT_EQ(editor->landscape.file.textureRecords[imagesBefore].texels[777], uint16_t(31 << 10));
    EXPECT_EQ(editor->history.undoLabel(), "Ground: add image " + std::to_string(imagesBefore) + " (red.png)");
    frame();
    EXPECT_EQ(panel().model.imageCount, imagesBefore + 1);

    // A field naming an image beyond the last is kept within the images there are.
    panel().fields.imageA = 99;
    panel().fields.imageB = -4;
    panel().request = GroundRequest::SetBands;
    runGroundRequest(*editor, host);
    const MaterialEntry& entry = editor->landscape.file.materialRecords[0].bands[0];
    EXPECT_EQ(entry.sourceA, imagesBefore);
    EXPECT_EQ(entry.sourceB, 0);
    EXPECT_TRUE(host.shownMessages.empty());

    // A file that is no picture is said so and changes nothing.
    ASSERT_TRUE(writeFileBytes(dir.file("notes.png"), {'n', 'o', 't', 'e'}));
    host.dialogAnswers.push_back(dir.file("notes.png"));
    const std::size_t depth = editor->history.undoDepth();
    panel().request = GroundRequest::ReplaceImage;
    runGroundRequest(*editor, host);
    EXPECT_EQ(editor->history.undoDepth(), depth);
    ASSERT_EQ(host.shownMessages.size(), 1u);
    EXPECT_NE(host.shownMessages[0].find("notes.png"), std::string::npos) << host.shownMessages[0];
}

TEST_F(GroundPanelGl, ADamagedGroundIsSaidSoAndEditsNeitherAreRefusedNorAddToTheDamage)
{
    // Band 9 of material 2 names source image 40, which the file does not have.
    LandscapeBuilder damaged = hills(4);
    damaged.material(2).bands[9].sourceA = 40;
    unload(*editor);
    startOn(damaged);
    tap('E');
    ASSERT_EQ(panel().model.problems.size(), 1u);
    EXPECT_NE(panel().model.problems[0].find("source image 40"), std::string::npos) << panel().model.problems[0];

    GroundSet ground = groundOf(editor->landscape.file);
    ground.materials[0].bands[3].weight = 17;
    std::string error;
    EXPECT_TRUE(applyGroundEdit(*editor, ground, "Ground: band 3 of Material 0", error)) << error;
    ground.materials[1].bands[3].sourceB = 41;
    EXPECT_FALSE(applyGroundEdit(*editor, ground, "Ground: band 3 of Material 1", error));
    EXPECT_NE(error.find("names source image 4"), std::string::npos) << error;
    EXPECT_NE(editor->landscape.file.materialRecords[1].bands[3].sourceB, 41);
    EXPECT_EQ(editor->landscape.file.materialRecords[0].bands[3].weight, 17);
    EXPECT_EQ(faultyBands(groundOf(editor->landscape.file)), 1);
}

TEST_F(GroundPanelGl, OnTheSampleThePartsLieWhereTheEndToEndTestsClick)
{
    unload(*editor);
    std::string error;
    ASSERT_TRUE(editor->landscape.file.load(binaryDir() + "/sample.lnd", error)) << error;
    ASSERT_TRUE(startUp(*editor, error)) << error;
    tap('E');
    frame();
    ASSERT_EQ(panel().model.names[1], "grass");
    const PixelRect grass = panel().places.materials[1];
    const PixelRect setBands = panel().places.setBands;
    EXPECT_TRUE(grass.contains(e2e::kGroundMaterialOne.x, e2e::kGroundMaterialOne.y))
        << "grass lies at " << grass.left << ", " << grass.top << ", " << grass.width << " x " << grass.height;
    EXPECT_TRUE(setBands.contains(e2e::kGroundSetBands.x, e2e::kGroundSetBands.y))
        << "Set bands lies at " << setBands.left << ", " << setBands.top << ", " << setBands.width << " x "
        << setBands.height;
}

}  // namespace
