// The installed program: `cmake --install` of this build into a prefix of the test's own,
// checked file by file where the freedesktop and FHS conventions put them, by the desktop's
// own validators, and by running the installed copy from elsewhere, as a user would.
#include "Desktop.h"
#include "ManualText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

const char* const kMimeType = "application/x-moonvale-landscape";
const char* const kMimeIcon = "application-x-moonvale-landscape";  // the icon named after the type
const char* const kMetainfo = "share/metainfo/" TELLURIX_APP_ID ".metainfo.xml";
const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// Installs this build into `prefix`; false with the installer's words in `error`.
bool installInto(const std::string& prefix, std::string& error)
{
    std::string output;
    const int code = runCommand({TELLURIX_CMAKE_COMMAND, "--install", TELLURIX_BINARY_DIR, "--prefix", prefix}, {},
                                output, error);
    error = "cmake --install exited with " + std::to_string(code) + ": " + output + error;
    return code == 0;
}

// Width and height from a PNG's header, or 0 × 0 when the file is no PNG.
std::pair<int, int> pngSize(const std::string& path)
{
    const std::vector<uint8_t> bytes = readFileBytes(path);
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
        return {0, 0};
    const auto be32 = [&bytes](std::size_t at) {
        return static_cast<int>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
    };
    return {be32(16), be32(20)};
}

// The value of `key` in a desktop-entry style file, empty when absent.
std::string entryValue(const std::string& path, const std::string& key)
{
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(installInto(prefix(), error)) << error;
    }
    std::string prefix() const { return root.file("prefix"); }
    std::string path(const std::string& relative) const { return prefix() + "/" + relative; }

    TempDir root;
};

}  // namespace

TEST_F(Installed, EveryFileIsWhereTheConventionsPutIt)
{
    std::set<std::string> expected = {
        "bin/tellurix",
        "share/tellurix/Brushes.txt",
        "share/tellurix/Tellurix.dat",
        "share/tellurix/samples/sample.lnd",
        "share/tellurix/samples/large.lnd",
        "share/tellurix/samples/tiny.lnd",
        "share/applications/tellurix.desktop",
        "share/mime/packages/tellurix.xml",
        "share/thumbnailers/tellurix.thumbnailer",
        kMetainfo,
        "share/man/man1/tellurix.1",
        "share/icons/hicolor/scalable/apps/tellurix.svg",
        std::string("share/icons/hicolor/scalable/mimetypes/") + kMimeIcon + ".svg",
    };
    for (const int size : kIconSizes) {
        const std::string theme = "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size);
        expected.insert(theme + "/apps/tellurix.png");
        expected.insert(theme + "/mimetypes/" + kMimeIcon + ".png");
    }
    std::set<std::string> installed;
    for (const auto& entry : fs::recursive_directory_iterator(prefix()))
        if (!entry.is_directory())
            installed.insert(fs::relative(entry.path(), prefix()).string());
    EXPECT_EQ(installed, expected) << "exactly these files, nothing from the tests or libraries";

    struct stat st {};
    ASSERT_EQ(::stat(path("bin/tellurix").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXOTH) << "the program is executable by everyone";
    EXPECT_TRUE(::stat(path("share/tellurix").c_str(), &st) == 0 && (st.st_mode & S_IROTH) && (st.st_mode & S_IXOTH))
        << "data directory readable by everyone";

    for (const int size : kIconSizes) {
        const std::string theme = path("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size));
        EXPECT_EQ(pngSize(theme + "/apps/tellurix.png"), std::make_pair(size, size));
        EXPECT_EQ(pngSize(theme + "/mimetypes/" + kMimeIcon + ".png"), std::make_pair(size, size));
    }
    const std::string svg = e2e::readText(path("share/icons/hicolor/scalable/apps/tellurix.svg"));
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST_F(Installed, DesktopValidatorsAcceptTheEntryFileTypeAndMetadata)
{
    std::string output, errors;
    const std::string desktop = path("share/applications/tellurix.desktop");
    EXPECT_EQ(runCommand({"desktop-file-validate", desktop}, {}, output, errors), 0) << output << errors;
    EXPECT_EQ(output + errors, "") << "no errors, no warnings, no hints";

    EXPECT_EQ(runCommand({"appstreamcli", "validate", "--no-net", path(kMetainfo)}, {}, output, errors), 0)
        << output << errors;

    // The file type is registered for *.lnd once the MIME database is rebuilt from the package.
    EXPECT_EQ(runCommand({"update-mime-database", path("share/mime")}, {}, output, errors), 0) << output << errors;
    EXPECT_NE(e2e::readText(path("share/mime/globs2")).find(std::string(kMimeType) + ":*.lnd"), std::string::npos);

    // The entry, the thumbnailer and the metadata speak of the same type, program and icon.
    EXPECT_EQ(entryValue(desktop, "MimeType"), std::string(kMimeType) + ";");
    EXPECT_EQ(entryValue(path("share/thumbnailers/tellurix.thumbnailer"), "MimeType"), std::string(kMimeType) + ";");
    EXPECT_NE(e2e::readText(path(kMetainfo)).find(std::string("<mediatype>") + kMimeType), std::string::npos);
    EXPECT_NE(e2e::readText(path(kMetainfo)).find("<launchable type=\"desktop-id\">tellurix.desktop"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(path("share/icons/hicolor/scalable/apps/" + entryValue(desktop, "Icon") + ".svg")));
    EXPECT_EQ(entryValue(desktop, "Exec"), "tellurix %f");
}

TEST_F(Installed, ManualPageFormatsCleanlyAndCoversTheProgram)
{
    std::string page, warnings;
    // Plain text (-P-cbou: no bold or underline sequences), every warning on.
    const std::string manual = path("share/man/man1/tellurix.1");
    ASSERT_EQ(runCommand({"groff", "-man", "-Tutf8", "-ww", "-P-cbou", manual}, {}, page, warnings), 0) << warnings;
    EXPECT_EQ(warnings, "");
    std::string help, ignored;
    runCommand({path("bin/tellurix"), "--help"}, {}, help, ignored);
    // Every option that --help names is in the manual, and so are the README's sections.
    for (std::size_t at = help.find("\n  -"); at != std::string::npos; at = help.find("\n  -", at + 1)) {
        const std::string option = help.substr(at + 3, help.find_first_of(" \n", at + 3) - at - 3);
        EXPECT_NE(page.find(option), std::string::npos) << option;
    }
    for (const std::string& command : helpCommands(help))
        EXPECT_NE(page.find("tellurix " + command), std::string::npos) << "the command " << command;
    for (const char* text : {"SYNOPSIS", "tellurix [FILE]", "KEYS AND MOUSE", "paint mode on / off", "FILES",
                             "Brushes.txt", "ENVIRONMENT", "TELLURIX_FILE_CHOOSER", "EXIT STATUS"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
}

TEST_F(Installed, RelocatedCopyRunsFromAnotherDirectory)
{
    // The whole prefix moves; the program still finds its data beside itself.
    const std::string moved = root.file("elsewhere");
    fs::rename(prefix(), moved);
    const std::string work = root.file("work"), home = root.file("home");
    fs::create_directories(work);
    fs::create_directories(home);
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.ok());
    const e2e::FrameClock frames(root.file("frames"));
    const std::map<std::string, std::string> env = {
        {"DISPLAY", desktop.display()}, {"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"},
        {"TELLURIX_NO_MESSAGE_BOXES", "1"}, {"TELLURIX_FRAME_COUNTER", frames.path()}};
    ChildProcess editor;
    std::string error;
    const std::string window =
        e2e::startWithWindow(desktop, editor, {moved + "/bin/tellurix", moved + "/share/tellurix/samples/sample.lnd"},
                             env, work, root.file("editor.log"), "Tellurix 1.0b SE", error);
    ASSERT_FALSE(window.empty()) << error;

    // The landscape is drawn: the client area comes to hold more than the clear colour.
    int left = 0, top = 0;
    desktop.windowOrigin(window, left, top);
    const auto coloursShown = [&] {
        const std::vector<unsigned char> screen = desktop.screenshot();
        std::set<int> colours;
        if (screen.size() < std::size_t{VirtualDesktop::kWidth} * VirtualDesktop::kHeight * 3)
            return colours.size();
        for (int y = top; y < top + 480 && y < VirtualDesktop::kHeight; y += 8)
            for (int x = left; x < left + 640 && x < VirtualDesktop::kWidth; x += 8) {
                const unsigned char* p = &screen[(static_cast<std::size_t>(y) * VirtualDesktop::kWidth + x) * 3];
                colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            }
        return colours.size();
    };
    // The start-up draws a progress bar in frames of its own before the first frame of the
    // landscape.
    std::size_t colours = coloursShown();
    while (colours <= 20 && frames.waitFrames(1, editor))
        colours = coloursShown();
    EXPECT_GT(colours, 20u) << "the window shows a textured landscape";

    ASSERT_TRUE(desktop.closeWindow(window));
    EXPECT_EQ(editor.wait(30.0 * e2e::slowdown()), 0) << e2e::readText(root.file("editor.log"));
    EXPECT_TRUE(fs::is_empty(work)) << "nothing is written where it was started";
}

TEST_F(Installed, UsersOwnBrushFileWinsOverTheInstalledOne)
{
    // A damaged copy in the settings folder is the one read, and the message names it.
    const std::string config = root.file("config");
    fs::create_directories(config + "/tellurix");
    const std::string own = config + "/tellurix/Brushes.txt";
    std::ofstream(own) << "not a brush file\n";
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.ok());
    ChildProcess editor;
    ASSERT_TRUE(editor.start({path("bin/tellurix"), path("share/tellurix/samples/tiny.lnd")},
                             {{"DISPLAY", desktop.display()}, {"XDG_CONFIG_HOME", config},
                              {"TELLURIX_NO_MESSAGE_BOXES", "1"}},
                             root.path(), root.file("editor.log")));
    EXPECT_EQ(editor.wait(60.0 * e2e::slowdown()), 1);
    EXPECT_NE(e2e::readText(root.file("editor.log")).find(own), std::string::npos)
        << e2e::readText(root.file("editor.log"));
}

TEST_F(Installed, ThumbnailerWritesAPictureOfTheRequestedSize)
{
    const std::string entry = path("share/thumbnailers/tellurix.thumbnailer");
    ASSERT_EQ(entryValue(entry, "TryExec"), "tellurix");
    // The entry's command needs the render subcommand, which the program's help lists.
    std::string help, ignored;
    runCommand({path("bin/tellurix"), "--help"}, {}, help, ignored);
    EXPECT_NE(help.find("render"), std::string::npos) << "the help names no render subcommand: " << help;

    // The command as a file manager runs it: %i the landscape, %o the picture, %s the size.
    std::string command = entryValue(entry, "Exec");
    const std::string output = root.file("thumbnail.png");
    const std::map<std::string, std::string> codes = {
        {"%i", path("share/tellurix/samples/sample.lnd")}, {"%o", output}, {"%s", "128"}};
    std::vector<std::string> argv;
    std::string word;
    for (std::size_t i = 0; i <= command.size(); ++i) {
        if (i == command.size() || command[i] == ' ') {
            if (!word.empty())
                argv.push_back(word);
            word.clear();
        } else if (command[i] == '%' && i + 1 < command.size() && codes.count(command.substr(i, 2))) {
            word += codes.at(command.substr(i, 2));
            ++i;
        } else {
            word += command[i];
        }
    }
    ASSERT_FALSE(argv.empty());
    argv[0] = path("bin/" + argv[0]);
    ChildProcess thumbnailer;
    ASSERT_TRUE(thumbnailer.start(argv, {}, root.path(), root.file("thumbnailer.log")));
    EXPECT_EQ(thumbnailer.wait(60.0 * e2e::slowdown()), 0) << e2e::readText(root.file("thumbnailer.log"));
    EXPECT_EQ(pngSize(output), std::make_pair(128, 128)) << e2e::readText(root.file("thumbnailer.log"));
}
