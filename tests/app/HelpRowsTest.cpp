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

    // The editor's own table: each of its commands is listed, H among them.
    const std::vector<HelpRow> rows = helpRows(keyCommands());
    for (const KeyCommand& command : keyCommands()) {
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const HelpRow& row) {
            return row.keys == keyLabel(command.key, command.modifiers) && row.action == command.name;
        });
        EXPECT_TRUE(listed) << command.name;
    }
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const HelpRow& row) { return row.keys == "H"; }));
}

}  // namespace
