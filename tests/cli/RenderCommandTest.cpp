// tellurix render draws without a display what the editor shows in its first frame, with the
// data files found where the editor finds them.
#include "app/EditorFixture.h"

#include "landscape/Png.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace {

class RenderCommandGl : public EditorTest {
protected:
    // Runs the command with no display in the environment; the decoded image, or a failure.
    PngImage render(const std::string& landscape, const std::string& options)
    {
        const std::string out = dir.file("out.png");
        const std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                    binaryDir() + "/tellurix' render '" + landscape + "' out.png " + options;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::vector<uint8_t> bytes = readFileBytes(out);
        PngImage image;
        std::string error;
        EXPECT_TRUE(decodePng(bytes.data(), bytes.size(), out, image, error)) << error;
        return image;
    }

    TempDir dir;
};

TEST_F(RenderCommandGl, DrawsTheEditorsFirstFrameWithoutADisplayInEitherLight)
{
    const std::string sample = binaryDir() + "/sample.lnd";
    std::string error;
    ASSERT_TRUE(editor->landscape.file.load(sample, error)) << error;
    ASSERT_TRUE(startUp(*editor, error)) << error;
    editor->cursorSource = [] { return CursorPoint{-1000000, -1000000}; };
    struct Case {
        const char* options;
        LightMode light;
    } const cases[] = {{"", LightMode::Game}, {"--light sculpt", LightMode::Sculpt}, {"--light game", LightMode::Game}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const PngImage image = render(sample, c.options);
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        ASSERT_EQ(image.channels, 3);

        editor->renderCache.light = c.light;
        const std::vector<unsigned char> frame = drawnFrame();

        // The PNG starts at the top, GL's read-back at the bottom.
        long total = 0, far = 0;
        std::set<uint32_t> colours;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t p = (std::size_t(y) * kWidth + std::size_t(x)) * 3;
                const std::size_t q = (std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4;
                int worst = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    const int d = std::abs(int(image.samples[p + std::size_t(ch)]) - int(frame[q + std::size_t(ch)]));
                    total += d;
                    worst = std::max(worst, d);
                }
                far += worst > 8;
                colours.insert(uint32_t(image.samples[p] << 16 | image.samples[p + 1] << 8 | image.samples[p + 2]));
            }
        const double meanDifference = double(total) / (3.0 * kWidth * kHeight);
        RecordProperty("mean_channel_difference", std::to_string(meanDifference));
        RecordProperty("pixels_off_by_more_than_8", std::to_string(far));
        EXPECT_GT(colours.size(), 1000u);
        EXPECT_LT(meanDifference, 1.0);
        EXPECT_LT(far, kWidth * kHeight / 200);
    }
}

TEST_F(RenderCommandGl, TopViewShowsEveryBlockOfASmallLandscape)
{
    // Three by three blocks at the map's corner, far from where the first view looks.
    ASSERT_TRUE(writeFileBytes(dir.file("hills.lnd"), hills(3).bytes()));
    const PngImage image = render(dir.file("hills.lnd"), "--view top --size 300x200");
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 200);
    // The blocks' square fills the image's height, about 190 pixels: ground, not the clear
    // colour (0, 76, 153), under the middle of each block.
    for (const int x : {88, 150, 212})
        for (const int y : {38, 100, 162}) {
            const std::size_t p = (std::size_t(y) * 300 + std::size_t(x)) * 3;
            const bool clear = image.samples[p] == 0 && image.samples[p + 1] == 76 && image.samples[p + 2] == 153;
            EXPECT_FALSE(clear) << x << "," << y;
        }
    const std::size_t corner = 0;
    EXPECT_EQ(image.samples[corner + 2], 153) << "the corner shows the clear colour";
}

// The top view is laid out as the map's heightmap image: an L of the map squares (0, 0),
// (1, 0) and (0, 1) shows at the image's top left, top right and bottom left, and nothing at
// its bottom right.
TEST_F(RenderCommandGl, TopViewHasTheHeightmapImagesTopLeftAtItsTopLeft)
{
    ASSERT_TRUE(writeFileBytes(dir.file("l.lnd"), fixtureLandscape({{0, 0, 100}, {1, 0, 100}, {0, 1, 100}}).bytes()));
    const PngImage image = render(dir.file("l.lnd"), "--view top --size 200x200");
    ASSERT_EQ(image.width, 200);
    const struct {
        int x, y;
        bool ground;
    } cases[] = {{55, 55, true}, {145, 55, true}, {55, 145, true}, {145, 145, false}};
    for (const auto& c : cases) {
        const std::size_t p = (std::size_t(c.y) * 200 + std::size_t(c.x)) * 3;
        const bool clear = image.samples[p] == 0 && image.samples[p + 1] == 76 && image.samples[p + 2] == 153;
        EXPECT_EQ(!clear, c.ground) << c.x << "," << c.y;
    }
}

TEST_F(RenderCommandGl, FindsTheDataFilesInTheSettingsFolderAlone)
{
    // A copy of the program with no data beside it or in ../share/tellurix, run from an empty
    // folder: Brushes.txt and Tellurix.dat lie only in the user's settings folder.
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("bin"));
    fs::create_directories(dir.file("work"));
    fs::create_directories(dir.file("home"));
    fs::create_directories(dir.file("config/tellurix"));
    fs::copy_file(binaryDir() + "/tellurix", dir.file("bin/tellurix"));
    for (const char* name : {"Brushes.txt", "Tellurix.dat"})
        fs::copy_file(binaryDir() + "/" + name, dir.file("config/tellurix/") + name);
    const auto run = [&](const std::string& environment) {
        const std::string command = "cd '" + dir.file("work") + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u " +
                                    "XDG_CONFIG_HOME HOME='" + dir.file("home") + "' " + environment + " ../bin/tellurix " +
                                    "render '" + binaryDir() + "/tiny.lnd' out.png 2> ../err.txt";
        const int status = std::system(command.c_str());
        const std::vector<uint8_t> err = readFileBytes(dir.file("err.txt"));
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(err.begin(), err.end()));
    };

    const auto [missingCode, missing] = run("");
    EXPECT_EQ(missingCode, 1) << missing;
    EXPECT_NE(missing.find("home/.config/tellurix (your settings folder)"), std::string::npos) << missing;
    EXPECT_FALSE(fs::exists(dir.file("work/out.png")));

    const auto [code, err] = run("XDG_CONFIG_HOME='" + dir.file("config") + "'");
    EXPECT_EQ(code, 0) << err;
    const std::vector<uint8_t> bytes = readFileBytes(dir.file("work/out.png"));
    PngImage image;
    std::string error;
    EXPECT_TRUE(decodePng(bytes.data(), bytes.size(), "out.png", image, error)) << error;
    EXPECT_EQ(image.width, kWidth);
}

// Distant blocks drawn at coarser levels change little against every block at full detail:
// the whole large map from above at 1280 x 1024, and the sample's first view.
TEST_F(RenderCommandGl, LevelOfDetailChangesFewPixels)
{
    const struct {
        const char* landscape;
        const char* options;
    } cases[] = {{"large.lnd", "--view top --size 1280x1024"}, {"sample.lnd", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landscape);
        const std::string path = binaryDir() + "/" + c.landscape;
        const PngImage coarse = render(path, c.options);
        const PngImage full = render(path, std::string(c.options) + " --full-detail");
        ASSERT_EQ(coarse.samples.size(), full.samples.size());
        ASSERT_FALSE(coarse.samples.empty());
        long far = 0, changed = 0;
        for (std::size_t p = 0; p < coarse.samples.size(); p += 3) {
            int worst = 0;
            for (std::size_t ch = 0; ch < 3; ++ch)
                worst = std::max(worst, std::abs(int(coarse.samples[p + ch]) - int(full.samples[p + ch])));
            far += worst > 24;
            changed += worst > 0;
        }
        const long pixels = long(coarse.samples.size() / 3);
        RecordProperty(std::string(c.landscape) + "_pixels_off_by_more_than_24", std::to_string(far));
        EXPECT_LE(far * 200, pixels) << far << " of " << pixels << " pixels differ by more than 24";
        EXPECT_GT(changed, 0) << "coarser levels should be drawn at all";
    }
}

}  // namespace
