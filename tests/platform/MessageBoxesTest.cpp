// The message boxes as the desktop's dialog tool gets them: the questions about a file that is
// read-only or was changed on disk carry the warning icon, an error its own. A stand-in zenity
// early on PATH writes down its arguments and answers with the last button.
#include "platform/Platform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// A box is shown only where a display is (SDL opens it first), so these tests run in the tier
// that has the X server: the suite's name ends in Gl for that, though it makes no GL context.
class MessageBoxesGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string zenity = dir_.file("zenity");
        std::ofstream out(zenity);
        out << "#!/bin/sh\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << dir_.file("arguments") << "\"\n"
               "exit 1\n";
        out.close();
        ::chmod(zenity.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
        unsetenv("TELLURIX_NO_MESSAGE_BOXES");
    }
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

    std::string arguments() const
    {
        std::ifstream in(dir_.file("arguments"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempDir dir_;
    std::string oldPath_;
};

TEST_F(MessageBoxesGl, QuestionsAboutTheTargetFileCarryTheWarningIcon)
{
    EXPECT_EQ(platform::askChoice("Tellurix", "\u201cmap.lnd\u201d is read-only", {"Save As\u2026", "Cancel"}), 1);
    EXPECT_NE(arguments().find("--icon-name=dialog-warning\n"), std::string::npos) << arguments();
    EXPECT_NE(arguments().find("--extra-button=Save As\u2026\n"), std::string::npos) << arguments();
    EXPECT_EQ(platform::askChoice("Tellurix", "\u201cmap.lnd\u201d was changed on disk since it was opened. Overwrite it?",
                                  {"Overwrite", "Save As\u2026", "Cancel"}),
              2);
    EXPECT_NE(arguments().find("--icon-name=dialog-warning\n"), std::string::npos) << arguments();
    platform::showMessageBox("Error", "map.lnd: the file is damaged");
    EXPECT_NE(arguments().find("--icon-name=dialog-error\n"), std::string::npos) << arguments();
}

}  // namespace
