// The help panel's rows: key names as keyboards label them.
#include "app/HelpRows.h"

#include "platform/Platform.h"

#include <gtest/gtest.h>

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

}  // namespace
