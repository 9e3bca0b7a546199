// A file's one display name, which every message, box, title and status line shows.
#include "app/FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>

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

// The rules dialog starts at the rules file chosen last, else in the landscape's folder (as a
// full path, also for a relative name), else where the chooser likes.
TEST(FileNames, RulesDialogStartsAtTheLastRulesFileOrInTheLandscapesFolder)
{
    const std::string here = std::filesystem::canonical(std::filesystem::current_path()).string();
    const struct {
        const char* rules;
        const char* landscape;
        std::string start;
    } cases[] = {
        {"/home/ana/rules/hills.txt", "/home/ana/maps/sample.lnd", "/home/ana/rules/hills.txt"},
        {"", "/no/such/folder/sample.lnd", "/no/such/folder/"},
        {"", "sample.lnd", here + "/"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rulesDialogStart(c.rules, c.landscape), c.start) << c.rules << " | " << c.landscape;
}
