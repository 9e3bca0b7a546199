#include "EditorFixture.h"

#include "support/LandscapeFixtures.h"

#include <GL/gl.h>

std::string binaryDir() { return TELLURIX_BINARY_DIR; }

void EditorTest::SetUp()
{
    GlTest::SetUp();
    editor = std::make_unique<EditorState>();
    editor->resize(kWidth, kHeight);
    editor->setupGlState();
    editor->startDirectory = binaryDir();
}

void EditorTest::startOn(const LandscapeBuilder& builder)
{
    loadOrFail(*editor, builder);
    std::string error;
    ASSERT_TRUE(editor->startUp(error)) << error;
}

double EditorTest::heightSum() const
{
    double sum = 0.0;
    for (int b = 0; b < editor->geometry.blockCount; ++b)
        for (int v = 0; v < kCellsPerBlock; ++v)
            sum += editor->geometry.vertexPositions[b][v].y;
    return sum;
}

long EditorTest::attributeSum() const
{
    long sum = 0;
    for (int r = 0; r < editor->blockRecordCount(); ++r)
        for (const CellRecord& cell : editor->blockRecords[r].cells)
            sum += cell.attributes;
    return sum;
}

LandscapeBuilder threeByThree()
{
    return fixtureLandscape({{0, 0, 100}, {1, 0, 100}, {2, 0, 100},
                             {0, 1, 100}, {1, 1, 100}, {2, 1, 100},
                             {0, 2, 100}, {1, 2, 100}, {2, 2, 100}},
                            2, 1);
}
