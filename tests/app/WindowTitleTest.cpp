// The window title from the file and its unsaved mark, and that the desktop is told only of
// changes.
#include "app/WindowTitle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowTitle, NameFileAndUnsavedMark)
{
    EXPECT_EQ(windowTitle("Tellurix 1.0b SE", "/home/ana/sample.lnd", false), "Tellurix 1.0b SE \u2014 sample.lnd");
    EXPECT_EQ(windowTitle("Tellurix 1.0b SE", "/home/ana/sample.lnd", true), "Tellurix 1.0b SE \u2014 sample.lnd *");
    EXPECT_EQ(windowTitle("Tellurix 1.0b SE", "large.lnd", true), "Tellurix 1.0b SE \u2014 large.lnd *");
    EXPECT_EQ(windowTitle("Tellurix 1.0b SE", "", false), "Tellurix 1.0b SE");
}

TEST(WindowTitle, TheDesktopHearsOnlyOfChanges)
{
    std::vector<std::string> set;
    WindowTitle title([&set](const std::string& text) { set.push_back(text); });
    for (const char* shown : {"A", "A", "A *", "A *", "A", "A"})
        title.show(shown);
    EXPECT_EQ(set, (std::vector<std::string>{"A", "A *", "A"}));
    EXPECT_EQ(title.current(), "A");
}

}  // namespace
