// The open and save file dialogs of the desktop, part of what the program may ask of it
// (see Platform.h).
#pragma once

#include <string>

namespace platform {

// What a dialog offers: landscapes ("Moonvale Landscape (*.lnd)"), material rules (text
// files, "*.txt", with every file as a second choice), or pictures (PNG, JPEG, BMP, TGA, GIF).
enum class FileKind { Landscape, MaterialRules, Picture };

// The file dialogs, with the filter of `kind`. `initial` is the file shown at first, in its
// own folder (a relative name is taken from the current folder and given to the chooser as an
// absolute one). True and `chosen` set when the user picked a file; false on cancel (or when
// no file chooser can be run, which is also reported in a message box). The save dialog
// accepts new names and asks before overwriting.
bool openFileDialog(const std::string& title, const std::string& initial, std::string& chosen,
                    FileKind kind = FileKind::Landscape);
bool saveFileDialog(const std::string& title, const std::string& initial, std::string& chosen);

}  // namespace platform
