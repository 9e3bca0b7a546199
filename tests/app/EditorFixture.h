// An editor state for tests: on the heap (it is sized for 1024 blocks), with a GL context,
// and optionally a fixture landscape loaded and started with the build's data files.
#pragma once

#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "landscape/LandscapeBuilder.h"
#include "support/GlTest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EditorTest : public GlTest {
protected:
    void SetUp() override;

    // Loads `builder`'s image and runs the start-up sequence; Brushes.txt and Tellurix.dat
    // come from the build directory.
    void startOn(const LandscapeBuilder& builder);

    // A fresh editor (the one before unloaded) on `builder`, the cursor held at `cursor`, the
    // camera at distance 1200 panned by (panX, panZ) and a brush profile of full weight in
    // every ring, so that a stroke moves every vertex it reaches alike.
    void restartLookingDown(const LandscapeBuilder& builder, CursorPoint cursor, float panX, float panZ);

    // What start-up and loads leave for the editor's rests, done: the block textures and the
    // terrain lists.
    void finishDeferredWork();

    // Every built vertex height, block by block, and every attribute word of the loaded
    // image, record by record: compared whole, they show whether a tool changed anything,
    // also where it raised and lowered by the same amount.
    std::vector<float> vertexHeights() const;
    std::vector<uint16_t> attributeWords() const;

    // The block drawn at map square (column, row); -1 where the map names no record.
    int blockAt(int column, int row) const;

    // Pans the camera so that the middle of map square (column, row), at the mean height of
    // its cells, lies on the view axis: under a cursor in the middle of the view.
    void centreViewOn(int column, int row);

    // Draws one editor frame and reads back the back buffer, RGBA, bottom row first.
    std::vector<unsigned char> drawnFrame();

    // The left button held for `frames` frames, then one frame with it up, which ends the stroke.
    void stroke(int frames);

    // The texts of the messages shown at the readouts' time 0 (tests that stop the clock).
    std::vector<std::string> noticeTexts() const;

    std::unique_ptr<EditorState> editor;
};

// Three by three blocks of level ground at height 100, with two materials.
LandscapeBuilder threeByThree();

// Hills and valleys over side x side blocks (map squares 0 .. side - 1), with both diagonals,
// four materials and patterned source images, so that wrong pixels show.
LandscapeBuilder hills(int side);

// The build directory, where the sample data files are written.
std::string binaryDir();
