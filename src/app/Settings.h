// What the editor remembers between runs: the window's place and size, the folders the open
// and save dialogs showed last, the tool and brush, the road options, and the light. Kept as text in
// $XDG_CONFIG_HOME/tellurix/settings.ini, written through the safe write when the editor ends
// and read at its next start.
#pragma once

#include "platform/Platform.h"
#include "tools/ToolSettings.h"

#include <string>

struct EditorSettings {
    platform::WindowPlacement window;
    std::string openFolder;  // empty: none remembered
    std::string saveFolder;
    Tool tool = Tool::RaiseLower;
    Tool heightTool = Tool::RaiseLower;  // the height tool painting gives way to
    float radius = 53.0f;
    float strength = 2.0f;
    int brush = 0;     // brush profile
    int material = 2;
    float roadBankDegrees = kDefaultRoadBankDegrees;  // the banks of a road the ramp cuts
    RoadOptions road;  // the road tool's grade, bed, painting and river depth
    // The light the view is drawn with (key L): "game" (the game's fixed light) or "sculpt".
    std::string light = "game";

    bool operator==(const EditorSettings&) const = default;
};

// The file's text: a comment, then "[section]" headings and "key = value" lines.
std::string settingsText(const EditorSettings& settings);

// Reads `text` as settingsText writes it. Blank lines, comments (#, ;) and keys or sections it
// does not know (from another version) are passed over; a line that is not a heading, a
// comment or "key = value", or a value that is not one the key takes, makes the text damaged:
// false, with `problem` saying which line and what is wrong, and `settings` untouched.
// Keys the text does not give keep their value in `settings`.
bool parseSettings(const std::string& text, EditorSettings& settings, std::string& problem);

// The settings file of this user: settings.ini in the user's settings folder; empty when
// there is none (no HOME).
std::string settingsPath();

// What reading the settings file found.
struct SettingsRead {
    enum class Outcome {
        Missing,  // no file yet: the defaults
        Read,     // read and sound
        Damaged,  // could not be read or was damaged: the defaults, and `problem` says why
    };
    Outcome outcome = Outcome::Missing;
    EditorSettings settings;
    std::string problem;  // names the file
};

SettingsRead readSettingsFile(const std::string& path);

// Writes the settings to `path` through the safe write, making its folder first. False with
// `error` naming the file when it cannot be written.
bool writeSettingsFile(const std::string& path, const EditorSettings& settings, std::string& error);
