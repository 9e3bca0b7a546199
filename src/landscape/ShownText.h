// Words from a file as messages quote them.
#pragma once

#include <string>
#include <string_view>

// A word as a message shows it: bytes that are not printable text (control characters, NUL
// included, and bytes that are not part of UTF-8) are written as \xNN, so that nothing in the
// word is invisible or cuts the message short.
std::string shown(std::string_view word);
