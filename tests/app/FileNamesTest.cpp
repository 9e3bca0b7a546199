// A file's one display name, which every message, box, title and status line shows.
#include "app/FileNames.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileNames, DisplayNameIsTheLastPartOfThePathAsValidUtf8)
{
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/ana/maps/sample.lnd", "sample.lnd"},
        {"sample.lnd", "sample.lnd"},
        {"maps/", ""},
        {"", ""},
        {"/tmp/\xC3\xA9t\xE9 \xFF.lnd", "\xC3\xA9t\uFFFD \uFFFD.lnd"},  // Latin-1 bytes in a UTF-8 name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileDisplayName(c.path), c.shown) << c.path;
        EXPECT_EQ(quotedFileName(c.path), "\u201C" + std::string(c.shown) + "\u201D") << c.path;
    }
}
