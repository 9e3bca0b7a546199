// What most end-to-end tests start from: an X server of their own and a directory holding a
// copy of the sample data, with the sample landscape's bytes kept to compare saves with.
#pragma once

#include "Desktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct SampleSession {
    // Fails the test when the X server did not start or the sample data cannot be copied.
    void prepare()
    {
        ASSERT_TRUE(desktop.ok()) << "Xvfb did not start";
        std::string error;
        ASSERT_TRUE(editor.copySampleData(error)) << error;
        original = readFileBytes(dir.file("sample.lnd"));
    }

    TempDir dir;
    VirtualDesktop desktop;
    EditorOnDesktop editor{desktop, dir.path()};
    std::vector<uint8_t> original;  // the sample landscape as copied
};

}  // namespace e2e
