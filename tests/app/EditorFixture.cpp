/*
 * Sets up the editor state used by the GL tests and the helpers around it. SetUp gives each test a
 * fresh EditorState on the heap, fitted to the test window and told to look for data files in the
 * build directory. startOn then loads a builder's image and runs start-up. The other helpers run
 * frames, strokes and deferred work, or read back heights, attribute words, pixels and notices.
 * restartLookingDown can call SetUp again partway through a test, so one test can move to another
 * landscape.
 */
#include "EditorFixture.h"

#include "support/LandscapeFixtures.h"

#include <GL/gl.h>

#include <cmath>

std::string binaryDir() { return TELLURIX_BINARY_DIR; }

void EditorTest::SetUp()
{
    GlTest::SetUp();
    editor = std::make_unique<EditorState>();
    editor->renderCache.window.resize(kWidth, kHeight);
    editor->renderCache.window.setupGlState();
    // Tests that need another start directory set it after SetUp and before startOn.
    editor->dataDirectories.start = binaryDir();
}

void EditorTest::startOn(const LandscapeBuilder& builder)
{
    loadOrFail(editor->landscape.file, builder);
    std::string error;
    ASSERT_TRUE(startUp(*editor, error)) << error;
}

void EditorTest::finishDeferredWork()
{
    // Each call is repeated until it reports that nothing was left to do, so after this no texture
    // or terrain list is still waiting.
    while (makeDeferredTextures(*editor, 1.0).worked) {
    }
    while (editor->renderCache.buildDeferredTerrainLists(editor->landscape.geometry, kMaxBlocks)) {
    }
}

int EditorTest::blockAt(int column, int row) const
{
    const BlockGeometry& geometry = editor->landscape.geometry;
    // This is a linear search that returns the first block whose map square matches.
    for (int b = 0; b < geometry.blockCount; ++b)
        if (geometry.blockInfo[b].mapColumn == column && geometry.blockInfo[b].mapRow == row)
            return b;
    return -1;
}

void EditorTest::centreViewOn(int column, int row)
{
    float ground = 0.0f;
    if (const int block = blockAt(column, row); block >= 0) {
        for (const Vec3& p : editor->landscape.geometry.vertexPositions[block])
            ground += p.y;
        // The mean of the block's vertex heights. A square with no block keeps ground 0.
        ground /= float(kCellsPerBlock);
    }
    // The view tilts about a point 100 units behind the pan (see applyCameraTransform): a point
    // lies on the axis when its z before the tilt equals its height.
    constexpr float kTiltOffset = 100.0f;
    // The middle of the square is half a span past its corner. For square (1, 2) on flat ground at
    // 100, panX is 1.5·kBlockSpan and panZ is 2.5·kBlockSpan + 100 + 100.
    editor->camera.panX = float(kBlockSpan) * (float(column) + 0.5f);
    editor->camera.panZ = float(kBlockSpan) * (float(row) + 0.5f) + ground + kTiltOffset;
}

void EditorTest::restartLookingDown(const LandscapeBuilder& builder, CursorPoint cursor, float panX, float panZ)
{
    if (editor->landscape.geometry.blockCount > 0) {
        // The qualified call runs only this fixture's SetUp and not a subclass override. That is
        // why the cursor source is set again below.
        unload(*editor);
        EditorTest::SetUp();
    }
    startOn(builder);
    editor->cursorSource = [cursor] { return cursor; };
    editor->pointer.lastCursor = cursor;
    editor->camera.distance = -1200.0f;
    editor->camera.panX = panX;
    editor->camera.panZ = panZ;
    for (float& sample : editor->tools.profile.samples)
        sample = 1.0f;
}

void EditorTest::stroke(int frames)
{
    editor->pointer.leftButton = true;
    for (int f = 0; f < frames; ++f)
        runFrame(*editor);
    // With frames 0, only the frame with the button up runs.
    editor->pointer.leftButton = false;
    runFrame(*editor);
}

std::vector<float> EditorTest::vertexHeights() const
{
    std::vector<float> heights;
    for (int b = 0; b < editor->landscape.geometry.blockCount; ++b)
        for (int v = 0; v < kCellsPerBlock; ++v)
            heights.push_back(editor->landscape.geometry.vertexPositions[b][v].y);
    return heights;
}

std::vector<uint16_t> EditorTest::attributeWords() const
{
    std::vector<uint16_t> words;
    // Records are read in file order, whatever map squares name them.
    for (int r = 0; r < editor->landscape.file.blockRecordCount(); ++r)
        for (const CellRecord& cell : editor->landscape.file.blockRecords[r].cells)
            words.push_back(cell.attributes);
    return words;
}

LandscapeBuilder threeByThree()
{
    return fixtureLandscape({{0, 0, 100}, {1, 0, 100}, {2, 0, 100},
                             {0, 1, 100}, {1, 1, 100}, {2, 1, 100},
                             {0, 2, 100}, {1, 2, 100}, {2, 2, 100}},
                            2, 1);
}

// Hills and valleys over side x side blocks, with both diagonals, four materials and two
// patterned source images blended differently by each material and height band: a misplaced
// pixel, a wrong normal or texture coordinate shows, and the highlight has something to mark.
LandscapeBuilder hills(int side)
{
    LandscapeBuilder builder(side * side, 4, 2);
    for (int a = 0; a < side; ++a) {
        for (int c = 0; c < side; ++c) {
            // The map names record r as r + 1, placed at column a and row c.
            const int record = a * side + c;
            for (int j = 0; j < kCellsPerSide; ++j) {
                for (int i = 0; i < kCellsPerSide; ++i) {
                    const float x = float(kBlockSpan * a + kCellSpacing * i);
                    const float z = float(kBlockSpan * c + kCellSpacing * j);
                    CellRecord& cell = builder.block(record).cells[i + kCellsPerSide * j];
                    // The height stays between 0 and 200, so it fits in uint16_t. For example, x =
                    // 0 gives 100.
                    cell.height = uint16_t(100.0f + 100.0f * std::sin(x / 700.0f) * std::cos(z / 500.0f));
                    // The low bits give material (i/4 + j/3 + a) % 4, which is 0 to 3. The
                    // diagonal bit is set on every third cell along each anti-diagonal. Cell (0,
                    // 0) of block (0, 0) gets material 0 with the bit set.
                    cell.attributes = uint16_t(((i / 4 + j / 3 + a) % 4) | ((i + j + c) % 3 == 0 ? kDiagonalBit : 0));
                }
            }
            builder.setMapEntry(a, c, record + 1);
        }
    }
    for (int t = 0; t < kTextureSide * kTextureSide; ++t) {
        const int x = t % kTextureSide;
        const int y = t / kTextureSide;
        // Each texel packs three 5-bit fields at shifts 10, 5 and 0.
        builder.texture(0).texels[t] = uint16_t((((x ^ y) & 31) << 10) | (((x / 8) & 31) << 5) | ((y / 8) & 31));
        builder.texture(1).texels[t] = uint16_t((((y * 3) & 31) << 10) | (((x + y) & 31) << 5) | 20);
    }
    for (int m = 0; m < 4; ++m)
        for (int band = 0; band < kBandCount; ++band)
            builder.material(m).bands[band] = {m % 2, 1 - m % 2, (band + 60 * m) % 256};
    return builder;
}

std::vector<unsigned char> EditorTest::drawnFrame()
{
    runFrame(*editor);
    // The size is computed in std::size_t before it is multiplied.
    std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::vector<std::string> EditorTest::noticeTexts() const
{
    std::vector<std::string> texts;
    for (const Notices::Shown& shown : editor->readouts.notices.shownAt(0.0))
        texts.push_back(shown.text);
    return texts;
}
