// The search for the data files: the user's copies win over the program's, and an installed
// program finds its data in ../share/tellurix beside its own directory.
#include "landscape/DataFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Writes the text as the whole of Brushes.txt, so the test can tell by content which copy was
// found. create_directories comes first because most places do not exist yet.
void putFile(const std::string& directory, const std::string& text)
{
    std::filesystem::create_directories(directory);
    writeFileBytes(directory + "/Brushes.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

// The cases remove copies from the front of the order start, settings folder, program directory,
// installed data. Each case then expects the first remaining copy.
TEST(DataFiles, FirstPlaceHoldingTheFileWins)
{
    // A prefix laid out as installed: bin/ for the program, share/tellurix/ for its data.
    struct Case {
        const char* description;
        bool inStart, inConfig, inProgram, inShare;
        const char* expected;  // which copy is read
    } cases[] = {
        {"every place", true, true, true, true, "start"},
        {"settings folder before the program's copies", false, true, true, true, "config"},
        {"build folder before installed data", false, false, true, true, "program"},
        {"installed data only", false, false, false, true, "share"},
    };
    for (const Case& c : cases) {
        TempDir root;
        const std::string start = root.file("work"), config = root.file("config/tellurix"),
                          program = root.file("prefix/bin"), share = root.file("prefix/share/tellurix");
        // The start and program directories always exist; the settings folder and share directory
        // exist only when they hold a copy.
        std::filesystem::create_directories(start);
        std::filesystem::create_directories(program);
        if (c.inStart) putFile(start, "start");
        if (c.inConfig) putFile(config, "config");
        if (c.inProgram) putFile(program, "program");
        if (c.inShare) putFile(share, "share");

        std::string error;
        // Only three directories are passed in. The share place is derived from the program
        // directory, so prefix/bin leads to prefix/share/tellurix.
        const std::string found = findDataFile("Brushes.txt", {start, config, program}, error);
        ASSERT_FALSE(found.empty()) << c.description << ": " << error;
        const std::vector<uint8_t> bytes = readFileBytes(found);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected) << c.description;
    }
}

TEST(DataFiles, MissingFileNamesEveryPlaceLookedIn)
{
    TempDir root;
    std::filesystem::create_directories(root.file("prefix/bin"));
    // A directory that carries the file's name must not count as finding the file.
    std::filesystem::create_directories(root.file("prefix/share/tellurix/Brushes.txt"));  // not a file
    const DataDirectories directories{root.file("work"), root.file("config/tellurix"), root.file("prefix/bin")};
    std::string error;
    EXPECT_EQ(findDataFile("Brushes.txt", directories, error), "");
    for (const char* part : {"Brushes.txt", "/work (the current directory)", "/config/tellurix (your settings folder)",
                             "/prefix/bin (the program's directory)", "/prefix/share/tellurix (the installed data)",
                             "put your own copy in"})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
    // The share place is reached through "..", yet the message must show it without "..".
    EXPECT_EQ(error.find(".."), std::string::npos) << "paths are shown tidied: " << error;
}

TEST(DataFiles, PlacesLeaveOutUnknownAndRepeatedDirectories)
{
    // Started in the program's own directory, with no settings folder known.
    const std::vector<DataPlace> places = dataPlaces({"/opt/tx/bin", "", "/opt/tx/bin/"});
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].directory, "/opt/tx/bin");
    EXPECT_EQ(places[1].directory, "/opt/tx/share/tellurix");

    // With no program directory, no installed-data place is derived, leaving only the start and
    // settings directories.
    EXPECT_EQ(dataPlaces({"/home/u", "/home/u/.config/tellurix", ""}).size(), 2u) << "no program directory";
}
