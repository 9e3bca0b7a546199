// The help panel's rows: one per key command of the table the main loop runs, in its order,
// with the keys named as keyboards label them, and the mouse gestures.
#include "app/HelpRows.h"

#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

TEST(HelpRows, KeysAreNamedAsKeyboardsLabelThem)
{
    const struct {
        int key;
        const char* name;
    } cases[] = {
        {'V', "V"},
        {'0', "0"},
        {platform::kKeyUp, "Up"},
        {platform::kKeyDown, "Down"},
        {platform::kKeyLeft, "Left"},
        {platform::kKeyRight, "Right"},
        {platform::kKeyReturn, "Return"},
        {platform::kKeyEscape, "Esc"},
        {platform::kKeyF1, "F1"},
        {platform::kKeyF1 + 11, "F12"},
        {0x2E, "Delete"},
        {platform::kKeyOpenBracket, "["},
        {platform::kKeyCloseBracket, "]"},
        {0xBA, ";"},
        {0xDC, "\\"},
        {0xE2, "Key 0xE2"},  // no name: its code
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyName(c.key), c.name) << c.key;
}

void noAction(EditorState&, CommandHost&) {}

TEST(HelpRows, EveryCommandOfTheTableHasItsRowInTableOrder)
{
    const KeyCommand table[] = {
        {platform::kKeyUp, kModNone, true, "Larger brush", noAction},
        {'Z', kModCtrl, false, "Undo", noAction},
        {'Z', kModCtrl | kModShift, false, "Redo", noAction},
    };
    const std::vector<HelpRow> two = helpRows(std::span(table, 2));
    const std::vector<HelpRow> three = helpRows(table);
    ASSERT_EQ(three.size(), two.size() + 1) << "a command more, a row more";
    // Escape first, then the table's commands, then the mouse.
    EXPECT_EQ(three[0].keys, "Esc");
    const struct {
        const char* keys;
        const char* action;
    } expected[] = {{"Up", "Larger brush"}, {"Ctrl + Z", "Undo"}, {"Ctrl + Shift + Z", "Redo"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three[std::size_t(i) + 1].keys, expected[i].keys);
        EXPECT_EQ(three[std::size_t(i) + 1].action, expected[i].action);
    }
    EXPECT_NE(three.back().keys.find("button"), std::string::npos) << "the mouse gestures close the list";

    // The editor's own table: a row for each of its commands, in its order, between Escape's
    // row and the mouse gestures, and every key with a name of its own.
    const std::size_t gestures = three.size() - 4;
    const std::vector<HelpRow> rows = helpRows(keyCommands());
    const std::span<const KeyCommand> commands = keyCommands();
    ASSERT_EQ(rows.size(), 1 + commands.size() + gestures) << "Escape, the commands, the mouse gestures";
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(rows[i + 1].action, commands[i].name);
        EXPECT_EQ(rows[i + 1].keys.find("Key 0x"), std::string::npos) << "unnamed key for " << commands[i].name;
    }
}

TEST(HelpRows, TheEditorsKeysAreListedAsTheUserPressesThem)
{
    // What the user reads in the panel, for keys of each kind: letters, digits, arrows,
    // brackets, function keys and modifiers.
    const struct {
        const char* keys;
        const char* action;
    } expected[] = {
        {"Esc", "Close this help; else open the menu or step it back"},
        {"Up", "Larger brush"},
        {"Return", "Take the menu's front entry or the chooser's item"},
        {"V", "Save as"},
        {"F2", "Material chooser"},
        {"3", "Flatten to a picked height or where the stroke began (again: forget the pick)"},
        {"L", "Game light or sculpting light"},
        {"O", "Overview of the whole map on or off"},
        {"Alt or E held + left button", "Pick the height (for flatten) and material under the cursor"},
        {"Ctrl + Z", "Undo the last stroke"},
        {"Ctrl + Shift + Z", "Redo the stroke undone last"},
        {"Ctrl + S", "Save"},
        {"Ctrl + Shift + S", "Save as"},
        {"[", "Brush a quarter smaller"},
        {"Shift + ]", "Brush a quarter stronger"},
        {"Home", "Frame the whole landscape"},
        {"H", "Show or hide this help"},
    };
    const std::vector<HelpRow> rows = helpRows(keyCommands());
    for (const auto& row : expected) {
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const HelpRow& shown) {
            return shown.keys == row.keys && shown.action == row.action;
        });
        EXPECT_TRUE(listed) << row.keys << "  " << row.action;
    }
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const HelpRow& row) { return row.keys == "Shift + ["; }));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const HelpRow& row) { return row.keys == "Wheel"; }));
}

// The key names in the first column of README.md's key table (between "<!-- manual: KEYS -->"
// and "<!-- /manual -->"): each name in backticks, so that one row may list several keys
// ("`Up` / `Down`", "`Ctrl + Y`, `Ctrl + Shift + Z`").
std::set<std::string> readmeKeyNames(const std::string& readme)
{
    std::set<std::string> names;
    const std::size_t start = readme.find("<!-- manual: KEYS -->");
    const std::size_t end = readme.find("<!-- /manual -->", start);
    if (start == std::string::npos || end == std::string::npos)
        return names;
    std::istringstream lines(readme.substr(start, end - start));
    bool header = true;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("|", 0) != 0) {
            if (!names.empty() || !header)
                break;  // the key table is the section's first table
            continue;
        }
        if (header || line.find_first_not_of("|-: ") == std::string::npos) {
            header = false;
            continue;
        }
        // The first cell ends at the first bar outside backticks.
        bool code = false;
        std::string name;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '`') {
                if (code)
                    names.insert(name);
                name.clear();
                code = !code;
            } else if (code) {
                name += line[i];
            } else if (line[i] == '|') {
                break;
            }
        }
    }
    return names;
}

TEST(HelpRows, ReadmeKeyTableListsEveryKeyOfTheHelpPanelAndNoOther)
{
    std::ifstream in(std::string(TELLURIX_SOURCE_DIR) + "/README.md");
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::set<std::string> listed = readmeKeyNames(readme);
    ASSERT_FALSE(listed.empty()) << "README.md has no key table in its KEYS section";
    std::set<std::string> keys;
    for (const HelpRow& row : helpRows(keyCommands()))
        keys.insert(row.keys);
    for (const std::string& key : keys)
        EXPECT_TRUE(listed.count(key)) << "README.md's key table lacks `" << key
                                       << "`; add a row \"| `" << key << "` | what it does |\"";
    for (const std::string& name : listed)
        EXPECT_TRUE(keys.count(name)) << "README.md's key table lists `" << name
                                      << "`, which the key table (src/app/KeyTable.cpp) does not have";
}

}  // namespace
