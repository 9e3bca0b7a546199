// The view the area tool tests work in: the hills of three by three blocks seen from 1200
// units, panned to (400, 400), with a pointer the test moves frame by frame, and a folder
// to save the landscape into and compare a tool's work byte for byte.
#pragma once

#include "EditorFixture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class AreaToolTest : public EditorTest {
protected:
    // Starts on the hills under that camera, the cursor read from `cursor`.
    void startOnHillsFromAbove()
    {
        startOn(hills(3));
        editor->cursorSource = [this] { return cursor; };
        editor->camera.distance = -1200.0f;
        editor->camera.panX = 400.0f;
        editor->camera.panZ = 400.0f;
    }

    // One frame with the pointer at (x, y).
    void moveTo(int x, int y)
    {
        cursor = {x, y};
        runFrame(*editor);
    }

    // The left button pressed at (x, y), moved to (toX, toY) over three frames, let go; Shift
    // held throughout when `shift`.
    void dragFrom(int x, int y, int toX, int toY, bool shift = false)
    {
        moveTo(x, y);
        editor->pointer.shift = shift;
        editor->pointer.leftButton = true;
        runFrame(*editor);
        for (int step = 1; step <= 3; ++step)
            moveTo(x + (toX - x) * step / 3, y + (toY - y) * step / 3);
        editor->pointer.leftButton = false;
        runFrame(*editor);
        editor->pointer.shift = false;
    }

    // The landscape saved as `name` in the test's folder, read back; a refused save fails the test.
    std::vector<uint8_t> saved(const std::string& name)
    {
        std::string error;
        EXPECT_TRUE(saveLandscape(*editor, dir.file(name), error)) << error;
        return readFileBytes(dir.file(name));
    }

    CursorPoint cursor;
    TempDir dir;
};
