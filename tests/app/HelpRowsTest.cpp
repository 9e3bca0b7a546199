// The help panel's rows: one per key command of the table the main loop runs, in its order,
// with the keys named as keyboards label them, and the mouse gestures.
#include "app/HelpRows.h"

#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        {0xBA, "Key 0xBA"},  // no name: its code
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
    } expected[] = {{"Up", "Larger brush"}, {"Ctrl+Z", "Undo"}, {"Ctrl+Shift+Z", "Redo"}};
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
        {"Ctrl+Z", "Undo the last stroke"},
        {"Ctrl+Shift+Z", "Redo the stroke undone last"},
        {"Ctrl+S", "Save"},
        {"Ctrl+Shift+S", "Save as"},
        {"[", "Brush a quarter smaller"},
        {"Shift+]", "Brush a quarter stronger"},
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
}

}  // namespace
