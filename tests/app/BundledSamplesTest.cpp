// The bundled sample landscapes as the editor opens them: saved without an edit they keep
// every byte, and the default view of the island is readable under the editor's lighting.
#include "EditorFixture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BundledSampleGl : public EditorTest {
protected:
    void open(const std::string& name)
    {
        std::string error;
        ASSERT_TRUE(editor->landscape.file.load(binaryDir() + "/" + name, error)) << error;
        ASSERT_TRUE(startUp(*editor, error)) << error;
    }
};

TEST_F(BundledSampleGl, SavingWithoutAnEditKeepsEveryByte)
{
    for (const char* name : {"sample.lnd", "large.lnd", "tiny.lnd"}) {
        SCOPED_TRACE(name);
        open(name);
        TempDir dir;
        std::string error;
        ASSERT_TRUE(saveLandscape(*editor, dir.file("saved.lnd"), error)) << error;
        const std::vector<uint8_t> original = readFileBytes(binaryDir() + "/" + name);
        const std::vector<uint8_t> saved = readFileBytes(dir.file("saved.lnd"));
        ASSERT_EQ(saved.size(), original.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < saved.size(); ++i)
            differing += saved[i] != original[i];
        EXPECT_EQ(differing, 0u);
        unload(*editor);
    }
}

// Near-black: every channel below 30. Slopes turned away from the light get only the
// ambient part of it, so the materials there must be bright for the ground to read.
TEST_F(BundledSampleGl, DefaultViewOfTheIslandIsHardlyEverNearBlack)
{
    open("sample.lnd");
    editor->cursorSource = [] { return CursorPoint{-1000000, -1000000}; };
    const std::vector<unsigned char> rgba = drawnFrame();
    std::size_t dark = 0;
    for (std::size_t p = 0; p < rgba.size(); p += 4)
        dark += rgba[p] < 30 && rgba[p + 1] < 30 && rgba[p + 2] < 30;
    const double share = double(dark) / double(rgba.size() / 4);
    RecordProperty("near_black_percent", std::to_string(100.0 * share));
    EXPECT_LT(share, 0.02) << 100.0 * share << " % of the view is near-black";
}

}  // namespace
