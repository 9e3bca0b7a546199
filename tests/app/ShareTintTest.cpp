// The share tint (key G), read back from the frame: it lies over the squares whose record
// another square names and nowhere else, and squares that name one record get one tint.
#include "EditorFixture.h"

#include "landscape/ShareGroups.h"
#include "render/GlMatrices.h"
#include "render/ShareTint.h"
#include "support/LandscapeFixtures.h"
#include "tools/GroundUnderCursor.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

class ShareTintGl : public EditorTest {};

// Three by three flat squares; (0, 0) and (2, 2) name record 1, (1, 1) and (1, 2) record 5, the
// others a record of their own.
LandscapeBuilder twoGroups()
{
    LandscapeBuilder builder = fixtureLandscape(
        {{0, 0, 100}, {1, 0, 100}, {2, 0, 100}, {0, 1, 100}, {1, 1, 100}, {2, 1, 100}, {0, 2, 100}}, 2, 1);
    builder.setMapEntry(2, 2, 1);
    builder.setMapEntry(1, 2, 5);
    return builder;
}

}  // namespace

TEST_F(ShareTintGl, OnlySharedSquaresAreTintedAndEachGroupHasOneTint)
{
    startOn(twoGroups());
    editor->camera.panX = 408.0f;
    editor->camera.panZ = 408.0f;
    editor->cursorSource = [] { return CursorPoint{-100, -100}; };  // off the landscape: no footprint
    const std::vector<unsigned char> plain = drawnFrame();
    editor->renderCache.shareTint = true;
    const std::vector<unsigned char> tinted = drawnFrame();

    // Which square and cell each sampled pixel shows, by the frame's own picking.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyViewTransform(*editor);
    const std::map<int, int> groupOfSquare = {{squareIndex(0, 0), 0}, {squareIndex(2, 2), 0},
                                              {squareIndex(1, 1), 1}, {squareIndex(1, 2), 1}};
    std::map<int, std::array<float, 3>> tintOfGroup;  // as the first pixel of the group shows it
    int own = 0, shared = 0;
    for (int y = 4; y < kHeight; y += 8) {
        for (int x = 4; x < kWidth; x += 8) {
            PickResult pick;
            pickLandscape(editor->landscape.geometry, mouseRayFromGl(float(x), float(y), kWidth, kHeight), pick);
            const GroundPoint ground = groundUnderCursor(editor->landscape.geometry, pick);
            // Inside a square, away from its edges and from the strength bar.
            if (!ground.onLandscape || ground.cellColumn < 2 || ground.cellColumn > 14 || ground.cellRow < 2 ||
                ground.cellRow > 14 || x > kWidth - 80)
                continue;
            const std::size_t at = 4 * (std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x));
            const auto group = groupOfSquare.find(squareIndex(ground.blockColumn, ground.blockRow));
            if (group == groupOfSquare.end()) {
                ++own;
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(tinted[at + k], plain[at + k]) << "a square of its own is tinted at " << x << ", " << y;
                continue;
            }
            ++shared;
            // tinted = (1 - a) plain + a tint, so the tint is found again within rounding.
            std::array<float, 3> tint;
            for (int k = 0; k < 3; ++k)
                tint[k] = (float(tinted[at + k]) - (1.0f - kShareTintAlpha) * float(plain[at + k])) / kShareTintAlpha;
            const auto [first, added] = tintOfGroup.emplace(group->second, tint);
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(tint[k], first->second[k], 6.0f) << "group " << group->second << " at " << x << ", " << y;
        }
    }
    EXPECT_GT(own, 50);
    EXPECT_GT(shared, 50);
    ASSERT_EQ(tintOfGroup.size(), 2u);
    float apart = 0.0f;
    for (int k = 0; k < 3; ++k)
        apart = std::fmax(apart, std::fabs(tintOfGroup[0][k] - tintOfGroup[1][k]));
    EXPECT_GT(apart, 40.0f) << "the two groups look alike";
}

// With the tint on, the cursor over a shared square outlines every square of its record, the far
// one too; over a square of its own nothing is outlined.
TEST_F(ShareTintGl, TheSquaresSharingTheRecordUnderTheCursorAreOutlined)
{
    startOn(twoGroups());
    editor->camera.panX = 408.0f;
    editor->camera.panZ = 408.0f;
    editor->renderCache.shareTint = true;
    editor->cursorSource = [] { return CursorPoint{-100, -100}; };
    drawnFrame();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyViewTransform(*editor);
    // The square each sampled pixel shows, and a pixel near the middle of (0, 0) and of (1, 0).
    std::map<std::pair<int, int>, int> squareAt;  // by pixel (x, y): 32 row + column, -1 off the landscape
    std::map<int, CursorPoint> middleOf;
    for (int y = 2; y < kHeight; y += 4)
        for (int x = 2; x < kWidth; x += 4) {
            PickResult pick;
            pickLandscape(editor->landscape.geometry, mouseRayFromGl(float(x), float(y), kWidth, kHeight), pick);
            const GroundPoint ground = groundUnderCursor(editor->landscape.geometry, pick);
            const int square = ground.onLandscape ? squareIndex(ground.blockColumn, ground.blockRow) : -1;
            squareAt[{x, y}] = square;
            if (ground.onLandscape && ground.cellColumn == 8 && ground.cellRow == 8)
                middleOf[square] = CursorPoint{x, y};
        }
    ASSERT_TRUE(middleOf.count(squareIndex(0, 0)) && middleOf.count(squareIndex(1, 0)));

    // Outline pixels on the ground of the far square (2, 2) and the squares across its edges.
    const auto outlinedFarAway = [&](CursorPoint cursor) {
        editor->cursorSource = [cursor] { return cursor; };
        const std::vector<unsigned char> frame = drawnFrame();
        int outlined = 0;
        for (const auto& [pixel, square] : squareAt) {
            if (square < 0 || square % kMapSide + square / kMapSide < 3)
                continue;
            const std::size_t at = 4 * (std::size_t(kHeight - 1 - pixel.second) * kWidth + std::size_t(pixel.first));
            outlined += frame[at] > 235 && frame[at + 1] > 190 && frame[at + 1] < 235 && frame[at + 2] < 80 ? 1 : 0;
        }
        return outlined;
    };
    EXPECT_GT(outlinedFarAway(middleOf[squareIndex(0, 0)]), 5);
    EXPECT_EQ(outlinedFarAway(middleOf[squareIndex(1, 0)]), 0);
}
