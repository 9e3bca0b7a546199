// The remembered settings: the file's text read back to the same settings, what makes a file
// damaged (and what does not), reading and writing the file, and how a start takes them into
// the editor.
#include "EditorFixture.h"
#include "app/RememberedSettings.h"
#include "app/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Values in every section that differ from the defaults checked here, so a lost or misread key
// shows as a mismatch.
EditorSettings someSettings()
{
    EditorSettings settings;
    settings.window = {12, -40, 800, 610, true};
    settings.openFolder = "/home/someone/levels";
    // A folder name with a space, which the text must carry whole.
    settings.saveFolder = "/home/someone/saved levels";
    settings.tool = Tool::Paint;
    settings.heightTool = Tool::Flatten;
    settings.radius = 66.25f;
    // A negative strength, so the sign must survive the text.
    settings.strength = -1.6f;
    settings.brush = 7;
    settings.material = 12;
    settings.roadBankDegrees = 50.5f;
    settings.road = {8.5f, RoadBed::EvenEnds, true, 14.0f};
    settings.light = "sculpt";
    return settings;
}

TEST(Settings, TheTextReadsBackAsTheSameSettings)
{
    // The defaults and a filled set are both written out and read back.
    for (const EditorSettings& settings : {EditorSettings{}, someSettings()}) {
        EditorSettings read;
        read.brush = 99;  // overwritten by every key the text holds
        std::string problem;
        ASSERT_TRUE(parseSettings(settingsText(settings), read, problem)) << problem;
        EXPECT_TRUE(read == settings) << settingsText(read);
    }
}

TEST(Settings, AFileIsDamagedByALineOrValueItCannotTakeAndNotByWhatItDoesNotKnow)
{
    struct Case {
        const char* text;
        const char* problem;  // empty: accepted
    };
    // The first four texts are accepted: an empty text, comments with # or ; and blank lines,
    // unknown sections and keys, and CRLF line ends; each other text is rejected with the message
    // given.
    const Case cases[] = {
        {"", ""},
        {"# comment\n; another\n\n[tools]\nradius = 20\n", ""},
        {"[future]\nsomething = anything\n[tools]\nunknown = 3\n", ""},
        {"[tools]\r\nbrush = 4\r\n", ""},
        {"[window\n", "line 1: \"[window\" is not a [section] heading"},
        {"[tools]\nradius\n", "line 2: \"radius\" is not a \"key = value\" line"},
        {"[tools]\n= 5\n", "line 2: \"= 5\" is not a \"key = value\" line"},
        {"[tools]\nradius = 1100\n", "line 2: radius cannot be \"1100\""},
        {"[tools]\nradius = 20x\n", "line 2: radius cannot be \"20x\""},
        {"[tools]\nstrength = nan\n", "line 2: strength cannot be \"nan\""},
        {"[tools]\ntool = ramp-ish\n", "line 2: tool cannot be \"ramp-ish\""},
        {"[tools]\nheight-tool = paint\n", "line 2: height-tool cannot be \"paint\""},
        {"[tools]\nmaterial = 256\n", "line 2: material cannot be \"256\""},
        {"[tools]\nroad-bank = 90\n", "line 2: road-bank cannot be \"90\""},
        {"[tools]\nroad-grade = 90\n", "line 2: road-grade cannot be \"90\""},
        {"[tools]\nroad-bed = uphill\n", "line 2: road-bed cannot be \"uphill\""},
        {"[tools]\nroad-paint = 1\n", "line 2: road-paint cannot be \"1\""},
        {"[tools]\nriver-depth = -3\n", "line 2: river-depth cannot be \"-3\""},
        {"[window]\nwidth = 0\n", "line 2: width cannot be \"0\""},
        {"[window]\npositioned = maybe\n", "line 2: positioned cannot be \"maybe\""},
        {"[folders]\nopen = relative/folder\n", "line 2: open cannot be \"relative/folder\""},
        {"[view]\nlight = bright\n", "line 2: light cannot be \"bright\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditorSettings settings = someSettings();
        std::string problem;
        const bool accepted = parseSettings(c.text, settings, problem);
        // An empty expected problem marks a text that must be accepted.
        if (c.problem[0] == '\0') {
            EXPECT_TRUE(accepted) << problem;
            continue;
        }
        EXPECT_FALSE(accepted);
        EXPECT_EQ(problem, c.problem);
        // A rejected text must leave the settings exactly as they were before.
        EXPECT_TRUE(settings == someSettings()) << "a damaged text changed the settings";
    }
    // A key the text gives changes only that setting.
    EditorSettings settings = someSettings();
    std::string problem;
    // Only the radius is given, so every other field keeps its value.
    ASSERT_TRUE(parseSettings("[tools]\nradius = 20\n", settings, problem));
    EditorSettings expected = someSettings();
    expected.radius = 20.0f;
    EXPECT_TRUE(settings == expected);
}

TEST(Settings, TheFileIsMissingReadOrDamagedAndWrittenWithItsFolder)
{
    TempDir dir;
    // The folders on this path do not exist yet; the write must make them.
    const std::string path = dir.file("config/tellurix/settings.ini");
    // Nothing is written yet, so the read reports Missing.
    EXPECT_EQ(readSettingsFile(path).outcome, SettingsRead::Outcome::Missing);

    std::string error;
    ASSERT_TRUE(writeSettingsFile(path, someSettings(), error)) << error;
    const SettingsRead read = readSettingsFile(path);
    EXPECT_EQ(read.outcome, SettingsRead::Outcome::Read);
    EXPECT_TRUE(read.settings == someSettings());

    struct Case {
        std::string bytes;
        const char* problem;
    };
    for (const Case& c : {Case{"[tools]\nbrush = many\n", "settings.ini line 2: brush cannot be \"many\""},
                          Case{std::string("[tools]\0\n", 9), "settings.ini: the file holds binary data"},
                          Case{std::string(100000, '#'), "the file has 100000 bytes, more than the 65536"}}) {
        // Binary mode writes the bytes as given, without line-end translation.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        const SettingsRead damaged = readSettingsFile(path);
        EXPECT_EQ(damaged.outcome, SettingsRead::Outcome::Damaged);
        // A damaged file yields the defaults, not a partly read set.
        EXPECT_TRUE(damaged.settings == EditorSettings{}) << "a damaged file gives the defaults";
        EXPECT_NE(damaged.problem.find(c.problem), std::string::npos) << damaged.problem;
        // rfind with position 0 succeeds only when the report begins with the path.
        EXPECT_EQ(damaged.problem.rfind(path, 0), 0u) << "the report names the file: " << damaged.problem;
    }
}

class RememberedSettingsGl : public EditorTest {};

TEST_F(RememberedSettingsGl, AStartTakesWhatTheBrushFileAndLandscapeHoldAndTheEndGivesItBack)
{
    startOn(threeByThree());  // two materials, the build's ten brush profiles
    EditorSettings settings = someSettings();
    // Material 1 is the last of the landscape's two.
    settings.material = 1;
    applySettings(*editor, settings);
    EXPECT_EQ(editor->tools.tool, Tool::Paint);
    EXPECT_EQ(editor->tools.heightTool, Tool::Flatten);
    EXPECT_FLOAT_EQ(editor->tools.radius, 66.25f);
    EXPECT_FLOAT_EQ(editor->tools.strength, -1.6f);
    EXPECT_EQ(editor->tools.profile.index, 7);
    EXPECT_EQ(editor->tools.material, 1);
    EXPECT_EQ(editor->renderCache.light, LightMode::Sculpt);

    // A brush or material the files do not hold leaves the editor's own.
    settings.brush = 10;
    settings.material = 2;
    applySettings(*editor, settings);
    EXPECT_EQ(editor->tools.profile.index, 7);
    EXPECT_EQ(editor->tools.material, 1);

    // The end writes back what is in use, within what the file takes.
    editor->tools.strength = 5000.0f;
    EditorSettings captured;
    captureSettings(*editor, captured);
    EXPECT_EQ(captured.tool, Tool::Paint);
    EXPECT_EQ(captured.brush, 7);
    EXPECT_EQ(captured.material, 1);
    EXPECT_FLOAT_EQ(captured.strength, 1000.0f);
    EXPECT_EQ(captured.light, "sculpt");
    // The light mode is captured each time, not only at the start.
    editor->renderCache.light = LightMode::Game;
    captureSettings(*editor, captured);
    EXPECT_EQ(captured.light, "game") << "the light in use is kept";
}

}  // namespace
