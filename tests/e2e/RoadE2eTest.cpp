// The road tool in the real program on a copy of the sample, driven with xdotool: key 9, three
// clicks on the ground, one point dragged, Return, and Ctrl+S; judged from the files the
// program writes over the open file and from the frames it draws, never from the time taken.
#include "SampleSession.h"
#include "landscape/BlockGeometry.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

class RoadSession : public ::testing::Test, protected e2e::SampleSession {
protected:
    void SetUp() override { prepare(); }

    // A click of the left button at (x, y), once a frame has seen the pointer there; the view
    // has changed by the time it returns (the preview's point shows).
    void clickAt(int x, int y)
    {
        editor.moveTo(x, y);
        view = editor.settledScreenshot();
        ASSERT_FALSE(view.empty()) << editor.log();
        editor.buttonDown(1);
        editor.buttonUp(1);
        view = editor.settledChangeFrom(view);
        ASSERT_FALSE(view.empty()) << "the click at " << x << ", " << y << " changed nothing on screen";
    }

    // Presses the left button at (x, y), moves it to (toX, toY) in frames of its own and lets go.
    void dragFrom(int x, int y, int toX, int toY)
    {
        editor.moveTo(x, y);
        view = editor.settledScreenshot();
        ASSERT_FALSE(view.empty()) << editor.log();
        editor.buttonDown(1);
        ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames)) << editor.log();
        editor.dragTo(x, y, toX, toY, 4);
        ASSERT_TRUE(editor.waitFrames(e2e::kInputFrames)) << editor.log();
        editor.buttonUp(1);
        view = editor.settledChangeFrom(view);
        ASSERT_FALSE(view.empty()) << "the drag changed nothing on screen";
    }

    // A key whose effect shows in the view.
    void keyChangingTheView(const std::string& name)
    {
        editor.key(name);
        view = editor.settledChangeFrom(view);
        ASSERT_FALSE(view.empty()) << name << " changed nothing on screen; the editor said: " << editor.log();
    }

    // Ctrl+S, and the bytes of the open file once the save has replaced it (the safe write
    // renames a new file over it, so its inode changes even when its bytes do not); empty when
    // it was not replaced.
    std::vector<uint8_t> saveWithCtrlS()
    {
        const std::string path = dir.file("sample.lnd");
        struct stat before {};
        ::stat(path.c_str(), &before);
        editor.key("ctrl+s");
        const bool replaced = e2e::waitUntil([&] {
            struct stat now {};
            return ::stat(path.c_str(), &now) == 0 && now.st_ino != before.st_ino;
        });
        if (!replaced)
            return {};
        view = editor.settledScreenshot();
        return readFileBytes(path);
    }
};

// Where the heights of landscape file `after` differ from those of `before`, once per ground
// position.
std::map<std::pair<float, float>, float> changedHeights(const std::string& before, const std::string& after)
{
    LandscapeFile was, now;
    std::string error;
    EXPECT_TRUE(was.load(before, error)) << error;
    EXPECT_TRUE(now.load(after, error)) << error;
    const std::unique_ptr<BlockGeometry> old = makeGeometry();
    const std::unique_ptr<BlockGeometry> changed = makeGeometry();
    buildBlocks(was, *old);
    buildBlocks(now, *changed);
    std::map<std::pair<float, float>, float> heights;
    EXPECT_EQ(old->blockCount, changed->blockCount);
    for (int b = 0; b < old->blockCount && b < changed->blockCount; ++b)
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const Vec3& p = old->vertexPositions[b][k];
            const Vec3& q = changed->vertexPositions[b][k];
            if (p.y != q.y)
                heights[{q.x, q.z}] = q.y;
        }
    return heights;
}

}  // namespace

// The points change only the preview; Return lays the road, which a save writes as a band along
// a curve; one Ctrl+Z takes it all back, so the next save writes the original bytes.
TEST_F(RoadSession, ClicksAndADragLayARoadThatOneUndoTakesBack)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample({}));
    ASSERT_NO_FATAL_FAILURE(keyChangingTheView("9"));  // the status line names the road tool
    // Three points across the view, the middle one then dragged a little up the screen: a
    // long, gently bent road.
    ASSERT_NO_FATAL_FAILURE(clickAt(180, 300));
    ASSERT_NO_FATAL_FAILURE(clickAt(320, 300));
    ASSERT_NO_FATAL_FAILURE(clickAt(460, 300));
    ASSERT_NO_FATAL_FAILURE(dragFrom(320, 300, 320, 280));

    const std::vector<uint8_t> previewed = saveWithCtrlS();
    ASSERT_FALSE(previewed.empty()) << "Ctrl+S wrote nothing; the editor said: " << editor.log();
    EXPECT_TRUE(previewed == original) << "the preview changed the file";

    ASSERT_NO_FATAL_FAILURE(keyChangingTheView("Return"));
    const std::vector<uint8_t> laid = saveWithCtrlS();
    ASSERT_FALSE(laid.empty()) << "Ctrl+S wrote nothing; the editor said: " << editor.log();
    ASSERT_FALSE(laid == original) << "Return laid no road";

    // A road is a band along its curve: far longer than it is wide. The spread of the changed
    // ground along its main direction and across it tells the two apart.
    ASSERT_TRUE(writeFileBytes(dir.file("original.lnd"), original));
    ASSERT_TRUE(writeFileBytes(dir.file("laid.lnd"), laid));
    const std::map<std::pair<float, float>, float> changed =
        changedHeights(dir.file("original.lnd"), dir.file("laid.lnd"));
    ASSERT_GT(changed.size(), 40u);
    double meanX = 0.0, meanZ = 0.0;
    for (const auto& [place, height] : changed) {
        meanX += place.first;
        meanZ += place.second;
    }
    meanX /= double(changed.size());
    meanZ /= double(changed.size());
    double xx = 0.0, zz = 0.0, xz = 0.0;
    for (const auto& [place, height] : changed) {
        const double dx = place.first - meanX, dz = place.second - meanZ;
        xx += dx * dx;
        zz += dz * dz;
        xz += dx * dz;
    }
    const double middle = 0.5 * (xx + zz);
    const double spread = std::sqrt(0.25 * (xx - zz) * (xx - zz) + xz * xz);
    const double along = middle + spread, across = middle - spread;
    EXPECT_GT(along, 4.0 * across) << "the changed ground is no band: " << along << " along, " << across << " across";

    ASSERT_NO_FATAL_FAILURE(keyChangingTheView("ctrl+z"));
    const std::vector<uint8_t> undone = saveWithCtrlS();
    ASSERT_FALSE(undone.empty()) << "Ctrl+S wrote nothing; the editor said: " << editor.log();
    EXPECT_TRUE(undone == original) << "the undone road left bytes behind";
    EXPECT_TRUE(editor.process().running()) << editor.log();
}
