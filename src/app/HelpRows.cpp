/*
 * Builds the text of the help panel. keyName turns a virtual-key code into its printed name,
 * keyLabel prefixes the held modifiers, and helpRows lists Escape first, then each key command in
 * the table's order, then the fixed mouse gesture rows.
 */
#include "app/HelpRows.h"

#include "platform/Platform.h"

#include <cstdio>

namespace {

// What the mouse does; the frame driver reads the buttons, the wheel and Ctrl itself.
const HelpRow kMouseGestures[] = {
    {"Left button", "Use the brush's tool (named at the bottom left)"},
    {"Wheel", "Zoom to the pointer; in the menu: turn it; over this panel: scroll"},
    {"Ctrl + middle button, move", "Turn the view"},
    {"Ctrl + left and right buttons, move", "Zoom (up brings the ground nearer)"},
    {"Ctrl + right button, move", "Drag the landscape along"},
    {"Alt or E held + left button", "Pick the height (for flatten) and material under the cursor"},
};

// The punctuation keys by their virtual-key codes, as printed on a US keyboard.
struct PrintedKey {
    int key;
    const char* name;
};
// Searched one by one by keyName after the named keys; a code absent here falls through to a hex
// name.
const PrintedKey kPunctuation[] = {
    {0xBA, ";"}, {0xBB, "="}, {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"},
    {0xC0, "`"}, {0xDB, "["}, {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"},
};

}  // namespace

std::string keyName(int key)
{
    // Letters and digits print as the character whose code they carry.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, char(key));
    // Twelve consecutive codes from kKeyF1 name F1 to F12: kKeyF1 + 3 gives "F4".
    if (key >= platform::kKeyF1 && key < platform::kKeyF1 + 12)
        return "F" + std::to_string(key - platform::kKeyF1 + 1);
    switch (key) {
    case 0x08: return "Backspace";
    case 0x09: return "Tab";
    case platform::kKeyReturn: return "Return";
    case platform::kKeyShift: return "Shift";
    case platform::kKeyControl: return "Ctrl";
    case platform::kKeyEscape: return "Esc";
    case 0x20: return "Space";
    case 0x21: return "Page Up";
    case 0x22: return "Page Down";
    case 0x23: return "End";
    case 0x24: return "Home";
    case platform::kKeyLeft: return "Left";
    case platform::kKeyUp: return "Up";
    case platform::kKeyRight: return "Right";
    case platform::kKeyDown: return "Down";
    case 0x2D: return "Insert";
    case 0x2E: return "Delete";
    default: break;
    }
    for (const PrintedKey& printed : kPunctuation)
        if (printed.key == key)
            return printed.name;
    char text[16];
    // Any other code prints its low byte in hex, so a code above 255 shows only its last two hex
    // digits.
    std::snprintf(text, sizeof text, "Key 0x%02X", unsigned(key) & 0xFFu);
    return text;
}

std::string keyLabel(int key, unsigned modifiers)
{
    std::string label;
    // Ctrl always comes before Shift: both bits on Z give "Ctrl + Shift + Z".
    if (modifiers & kModCtrl)
        label += "Ctrl + ";
    if (modifiers & kModShift)
        label += "Shift + ";
    return label + keyName(key);
}

std::vector<HelpRow> helpRows(std::span<const KeyCommand> commands)
{
    std::vector<HelpRow> rows;
    // Escape's row is written here rather than taken from `commands`, named by keyName like the
    // rest.
    rows.push_back({keyName(platform::kKeyEscape), "Close this help; else open the menu or step it back"});
    for (const KeyCommand& command : commands)
        rows.push_back({keyLabel(command.key, command.modifiers), command.name});
    // The mouse rows come last, in the array's order.
    rows.insert(rows.end(), std::begin(kMouseGestures), std::end(kMouseGestures));
    return rows;
}
