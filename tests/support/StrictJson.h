// A strict reader of JSON text (RFC 8259) that only says whether the text is valid, for tests
// of output meant for other programs' JSON readers: one value, UTF-8 throughout, no control
// characters inside strings, only the escapes JSON has, numbers in JSON's form.
#pragma once

#include <string>

// Empty when `text` is one valid JSON value (with whitespace around it); otherwise what is
// wrong and at which byte.
std::string jsonProblem(const std::string& text);
