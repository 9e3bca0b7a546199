// The rows of the help panel: every key command of the key table and every mouse gesture, with
// the keys written as the user presses them.
#pragma once

#include "app/KeyTable.h"
#include "render/Readouts.h"

#include <span>
#include <string>
#include <vector>

// The name of a key by its virtual-key code, as keyboards print it: "Up", "Esc", "F1", "V", "[".
std::string keyName(int key);

// A key with its modifiers: "Ctrl + Z", "Shift + [".
std::string keyLabel(int key, unsigned modifiers);

// One row for Escape, which the main loop handles before the table, one for each command of
// `commands` in its order, and one for the wheel and each mouse gesture. README.md's key table
// lists the same keys (a test compares them).
std::vector<HelpRow> helpRows(std::span<const KeyCommand> commands);
