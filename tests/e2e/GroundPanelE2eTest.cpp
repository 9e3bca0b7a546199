// The ground panel driven end to end: the real program on the sample, E and clicks sent by
// xdotool, the change judged from the saved file as export-ground writes its ground.
#include "SampleSession.h"
#include "support/GroundPanelLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class GroundPanelSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }

    void click(const e2e::PanelPoint& point)
    {
        editor.moveTo(point.x, point.y);
        editor.buttonDown(1);
        editor.buttonUp(1);
        view = editor.settledChangeFrom(view);
        ASSERT_FALSE(view.empty()) << "the click at " << point.x << ", " << point.y << " changed nothing on screen";
    }

    // The lines of material `material` in ground.txt as export-ground writes it for `path`.
    std::string exportedMaterial(const std::string& path, int material)
    {
        std::string out, errors;
        const std::string folder = dir.file("ground-" + std::to_string(material) + "-" + std::to_string(++exports));
        EXPECT_EQ(runCommand({TELLURIX_BINARY_DIR "/tellurix", "export-ground", path, folder, "--quiet"}, {}, out, errors),
                  0)
            << errors;
        std::ifstream in(folder + "/ground.txt");
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const std::size_t from = all.find("\nmaterial " + std::to_string(material));
        const std::size_t to = all.find("\nmaterial " + std::to_string(material + 1));
        return from == std::string::npos ? std::string() : all.substr(from, to - from);
    }

    int exports = 0;
};

}  // namespace

// E opens the panel; choosing grass and "Set bands" gives all its bands the entry of its band
// 0; the saved file's ground says so, and only grass changed.
TEST_F(GroundPanelSession, ABandRangeSetInThePanelIsWhatTheSavedFilesGroundShows)
{
    const std::string saved = dir.file("grounded.lnd");
    ASSERT_NO_FATAL_FAILURE(startOnSample({saved}));
    const std::string grassBefore = exportedMaterial(dir.file("sample.lnd"), 1);
    ASSERT_GT(e2e::occurrences(grassBefore, "\n  band"), 1u) << "grass has one entry already:" << grassBefore;
    ASSERT_NO_FATAL_FAILURE(pressAndSee("e"));
    ASSERT_NO_FATAL_FAILURE(click(e2e::kGroundMaterialOne));
    ASSERT_NO_FATAL_FAILURE(click(e2e::kGroundSetBands));
    LandscapeFile after;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad(saved, after));

    const std::string grassAfter = exportedMaterial(saved, 1);
    const std::size_t first = grassBefore.find("  band");
    const std::string firstEntry = grassBefore.substr(grassBefore.find(':', first), grassBefore.find('\n', first) -
                                                                                       grassBefore.find(':', first));
    EXPECT_EQ(grassAfter, "\nmaterial 1\n  leading 00 00 00 00\n  bands 0-255" + firstEntry + "\n") << grassAfter;
    for (const int other : {0, 2, 6})
        EXPECT_EQ(exportedMaterial(saved, other), exportedMaterial(dir.file("sample.lnd"), other)) << other;
}
