// How the editor names files: by their full path where two names must be recognised as the
// same file, and by one display name in every message, box, title and status line.
#pragma once

#include <string>

// A file's name as the user sees it: the part of `path` after its last '/', as valid UTF-8
// (each byte that is not becomes U+FFFD), so that a name that is not UTF-8 still reads as
// nearly itself: "sample.lnd" for "/home/ana/maps/sample.lnd".
std::string fileDisplayName(const std::string& path);

// The display name in typographic quotes, as sentences in messages and boxes name a file:
// "“sample.lnd”".
std::string quotedFileName(const std::string& path);

// The same file under every name it is given (relative, through links). A file that does not
// exist gets its folder's full path and its own name (the name made absolute when the folder
// is missing too), so that a file deleted while open keeps the name it had.
std::string fullPath(const std::string& path);

// Where the material rules dialog starts: at `rulesPath`, the rules file chosen last, when
// there is one; else in the folder of the landscape at `landscapePath`, as a full path ending
// in '/' ("/home/ana/maps/"), which the chooser opens as a folder; else empty, the chooser's
// own choice.
std::string rulesDialogStart(const std::string& rulesPath, const std::string& landscapePath);
