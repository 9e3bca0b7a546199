// The rows of the help panel: every key command of the key table and every mouse gesture, with
// the keys written as the user presses them.
#pragma once

#include <string>

// The name of a key by its virtual-key code, as keyboards label it: "Up", "Esc", "F1", "V".
std::string keyName(int key);
