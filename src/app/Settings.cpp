// The settings file: plain "key = value" text under section headings, read strictly so that
// a damaged file is noticed rather than half-used.
#include "app/Settings.h"

#include "landscape/CellHeights.h"
#include "landscape/InputFile.h"
#include "landscape/SafeWrite.h"
#include "platform/ProcessPaths.h"
#include "tools/FocusSet.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// A settings file is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// How each tool is written. A tool not listed here is not remembered (the rules brush needs
// the rules file of its session).
struct ToolWord {
    Tool tool;
    const char* word;
};
// Each tool appears once and each word is unique, because toolWord and toolOf both take the first
// match. A tool left out is written as "raise-lower", and its word is rejected on reading.
constexpr ToolWord kToolWords[] = {
    {Tool::RaiseLower, "raise-lower"},
    {Tool::Smooth, "smooth"},
    {Tool::Flatten, "flatten"},
    {Tool::Paint, "paint"},
    {Tool::Ramp, "ramp"},
    {Tool::Erode, "erode"},
    {Tool::Noise, "noise"},
    {Tool::Terrace, "terrace"},
    {Tool::Sharpen, "sharpen"},
    {Tool::Road, "road"},
    {Tool::Squares, "squares"},
    {Tool::Select, "select"},
};

// Falls back to "raise-lower" for any tool not in kToolWords. For example, Tool::Rules is saved as
// "raise-lower", so the next start opens with that tool.
const char* toolWord(Tool tool)
{
    for (const ToolWord& entry : kToolWords)
        if (entry.tool == tool)
            return entry.word;
    return "raise-lower";
}

// On an unknown word, `tool` is left as it was and false makes the whole file damaged.
bool toolOf(const std::string& word, Tool& tool)
{
    for (const ToolWord& entry : kToolWords)
        if (word == entry.word) {
            tool = entry.tool;
            return true;
        }
    return false;
}

// How the road tool's bed takes its height, as the file writes it.
constexpr const char* kRoadBedWords[] = {"ground", "even-ends", "even-points"};

// Indexes the array by the enum's value, so RoadBed's values must be 0, 1 and 2 in the order of
// kRoadBedWords.
const char* roadBedWord(RoadBed bed) { return kRoadBedWords[std::size_t(bed)]; }

// The word's position k becomes RoadBed(k), which is the inverse of roadBedWord.
bool roadBedOf(const std::string& word, RoadBed& bed)
{
    for (std::size_t k = 0; k < std::size(kRoadBedWords); ++k)
        if (word == kRoadBedWords[k]) {
            bed = RoadBed(k);
            return true;
        }
    return false;
}

// Strips spaces, tabs and carriage returns from both ends; text that is all blank becomes empty.
// The '\r' matters because getline splits only on '\n', so CRLF files leave one at each line's
// end.
std::string trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// The whole text must be one base-10 integer within [low, high], both ends included. "12px" fails
// on *end, a value past long's range fails on errno, and "0" fails when low is 1. `value` is
// written only on success.
bool readInteger(const std::string& text, long low, long high, int& value)
{
    if (text.empty())
        return false;
    // strtol sets errno only on failure, so a value left from an earlier call must be cleared
    // first.
    errno = 0;
    char* end = nullptr;
    const long read = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || read < low || read > high)
        return false;
    value = int(read);
    return true;
}

// Values too large for a float come back infinite, and like "nan" or "inf" they fail isfinite. A
// trailing "f", as in "2f", fails on *end.
bool readFloat(const std::string& text, float low, float high, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(read) || read < low || read > high)
        return false;
    value = read;
    return true;
}

// A folder is remembered by its absolute path on one line. One with a carriage return in it
// is not kept, as settingsText does not write it: it could not be read back as it was.
bool readFolder(const std::string& text, std::string& folder)
{
    // A relative path is damage. Empty text is accepted and means no folder is remembered.
    if (!text.empty() && text[0] != '/')
        return false;
    folder = text.find('\r') == std::string::npos ? text : std::string();
    return true;
}

using Reader = std::function<bool(const std::string& value, EditorSettings& settings)>;

// Every key the file may hold, by "section.key", with what it takes.
const std::map<std::string, Reader>& readers()
{
    // Built once on the first call. A reader may write into the settings before it fails, as
    // height-tool does with "paint"; that is harmless because parseSettings throws its copy away
    // on any failure.
    static const std::map<std::string, Reader> table = {
        {"window.x", [](const std::string& v, EditorSettings& s) { return readInteger(v, -100000, 100000, s.window.x); }},
        {"window.y", [](const std::string& v, EditorSettings& s) { return readInteger(v, -100000, 100000, s.window.y); }},
        {"window.width",
         [](const std::string& v, EditorSettings& s) { return readInteger(v, 1, 100000, s.window.width); }},
        {"window.height",
         [](const std::string& v, EditorSettings& s) { return readInteger(v, 1, 100000, s.window.height); }},
        {"window.positioned",
         [](const std::string& v, EditorSettings& s) {
             // Only the exact lowercase words count: "Yes" or "true" make the file damaged.
             if (v != "yes" && v != "no")
                 return false;
             s.window.positioned = v == "yes";
             return true;
         }},
        {"folders.open", [](const std::string& v, EditorSettings& s) { return readFolder(v, s.openFolder); }},
        {"folders.save", [](const std::string& v, EditorSettings& s) { return readFolder(v, s.saveFolder); }},
        {"tools.tool", [](const std::string& v, EditorSettings& s) { return toolOf(v, s.tool); }},
        {"tools.height-tool",
         [](const std::string& v, EditorSettings& s) { return toolOf(v, s.heightTool) && s.heightTool != Tool::Paint; }},
        {"tools.radius", [](const std::string& v, EditorSettings& s) { return readFloat(v, kSmallestBrushRadius, kLargestBrushRadius, s.radius); }},
        {"tools.strength",
         [](const std::string& v, EditorSettings& s) { return readFloat(v, -1000.0f, 1000.0f, s.strength); }},
        {"tools.brush", [](const std::string& v, EditorSettings& s) { return readInteger(v, 0, 999, s.brush); }},
        {"tools.material", [](const std::string& v, EditorSettings& s) { return readInteger(v, 0, 255, s.material); }},
        {"tools.road-bank",
         [](const std::string& v, EditorSettings& s) { return readFloat(v, 10.0f, 80.0f, s.roadBankDegrees); }},
        {"tools.road-grade",
         [](const std::string& v, EditorSettings& s) { return readFloat(v, 0.0f, 89.0f, s.road.gradeDegrees); }},
        {"tools.road-bed", [](const std::string& v, EditorSettings& s) { return roadBedOf(v, s.road.bed); }},
        {"tools.road-paint",
         [](const std::string& v, EditorSettings& s) {
             if (v != "yes" && v != "no")
                 return false;
             s.road.paint = v == "yes";
             return true;
         }},
        {"tools.river-depth",
         [](const std::string& v, EditorSettings& s) {
             // The depth cannot exceed the highest height a cell can hold.
             return readFloat(v, 0.0f, float(kHighestHeight), s.road.riverDepth);
         }},
        {"view.light",
         [](const std::string& v, EditorSettings& s) {
             // Any word other than these two makes the file damaged, so `light` only ever holds
             // one of them.
             if (v != "game" && v != "sculpt")
                 return false;
             s.light = v;
             return true;
         }},
    };
    return table;
}

}  // namespace

// Writes every key readers() knows, in sections matching its "section.key" names. Values within
// the readers' ranges parse back equal, except folder names with line breaks, which come back as
// none.
std::string settingsText(const EditorSettings& s)
{
    // A folder name with a line break in it cannot be written on one line; it is not kept.
    const auto folder = [](const std::string& path) {
        // A '\n' would split the line, and a '\r' at its end would be trimmed away on reading.
        return path.find_first_of("\r\n") == std::string::npos ? path : std::string();
    };
    std::ostringstream text;
    text << "# Tellurix settings, written when the editor ends. A damaged file is replaced by the defaults.\n"
         << "[window]\n"
         << "positioned = " << (s.window.positioned ? "yes" : "no") << "\n"
         << "x = " << s.window.x << "\n"
         << "y = " << s.window.y << "\n"
         << "width = " << s.window.width << "\n"
         << "height = " << s.window.height << "\n"
         << "\n[folders]\n"
         << "open = " << folder(s.openFolder) << "\n"
         << "save = " << folder(s.saveFolder) << "\n"
         << "\n[tools]\n"
         << "tool = " << toolWord(s.tool) << "\n"
         << "height-tool = " << toolWord(s.heightTool) << "\n"
         << "radius = " << number(s.radius) << "\n"
         << "strength = " << number(s.strength) << "\n"
         << "brush = " << s.brush << "\n"
         << "material = " << s.material << "\n"
         << "road-bank = " << number(s.roadBankDegrees) << "\n"
         << "road-grade = " << number(s.road.gradeDegrees) << "\n"
         << "road-bed = " << roadBedWord(s.road.bed) << "\n"
         << "road-paint = " << (s.road.paint ? "yes" : "no") << "\n"
         << "river-depth = " << number(s.road.riverDepth) << "\n"
         << "\n[view]\n"
         << "light = " << s.light << "\n";
    return text.str();
}

bool parseSettings(const std::string& text, EditorSettings& settings, std::string& problem)
{
    // Parses into a copy so that `settings` is untouched on failure. Starting from `settings`
    // means keys the text leaves out keep their value.
    EditorSettings read = settings;
    // Before any heading the section is empty, so keys there are looked up as ".key", which no
    // reader has, and are passed over.
    std::string section;
    std::istringstream lines(text);
    int lineNumber = 0;
    for (std::string raw; std::getline(lines, raw);) {
        ++lineNumber;
        const std::string line = trim(raw);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // Comments count only at the start of a line: "x = 5 # note" gives the value "5 # note",
        // which fails readInteger.
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // Rejects "[" and "[]". A heading such as "[ ]" passes and gives an empty section.
            if (line.back() != ']' || line.size() < 3) {
                problem = where + "\"" + line + "\" is not a [section] heading";
                return false;
            }
            // "[ tools ]" becomes "tools".
            section = trim(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t equals = line.find('=');
        // A line beginning with '=' has no key and is damage.
        if (equals == std::string::npos || equals == 0) {
            problem = where + "\"" + line + "\" is not a \"key = value\" line";
            return false;
        }
        const std::string key = trim(line.substr(0, equals));
        // The split is at the first '=', so a value may hold more, as in the folder "/a=b".
        const std::string value = trim(line.substr(equals + 1));
        const auto reader = readers().find(section + "." + key);
        // A known key under another section, such as "radius" under [window], is passed over like
        // an unknown one.
        if (reader == readers().end())
            continue;  // a key of another version
        // A key given twice takes the later line's value, since each reader overwrites.
        if (!reader->second(value, read)) {
            problem = where + key + " cannot be \"" + value + "\"";
            return false;
        }
    }
    settings = read;
    return true;
}

std::string settingsPath()
{
    const std::string folder = platform::userConfigDirectory();
    // An empty folder gives an empty path, which readSettingsFile treats as a missing file.
    return folder.empty() ? folder : folder + "/settings.ini";
}

SettingsRead readSettingsFile(const std::string& path)
{
    SettingsRead result;
    // A missing file, or no path at all, gives Outcome::Missing with default settings.
    if (path.empty() || pathEntry(path).kind == PathEntry::Kind::Missing)
        return result;
    std::vector<uint8_t> bytes;
    std::string error;
    // Reading is capped at 64 KiB. Any failure of readWholeFile counts as damage and keeps its
    // message.
    if (!readWholeFile(path, bytes, error, kLargestSettingsFile)) {
        result.outcome = SettingsRead::Outcome::Damaged;
        result.problem = error;
        return result;
    }
    const std::string text(bytes.begin(), bytes.end());
    // A NUL byte means the file is not text, and parsing would stop at it without noticing.
    if (text.find('\0') != std::string::npos) {
        result.outcome = SettingsRead::Outcome::Damaged;
        result.problem = path + ": the file holds binary data";
        return result;
    }
    // Starts from the defaults, so keys the file lacks take the default values.
    EditorSettings settings;
    std::string problem;
    if (!parseSettings(text, settings, problem)) {
        result.outcome = SettingsRead::Outcome::Damaged;
        result.problem = path + " " + problem;
        return result;
    }
    result.outcome = SettingsRead::Outcome::Read;
    result.settings = settings;
    return result;
}

bool writeSettingsFile(const std::string& path, const EditorSettings& settings, std::string& error)
{
    std::error_code failure;
    // The error_code form reports failure instead of throwing, and a folder that already exists is
    // not a failure.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
    if (failure) {
        error = path + ": its folder cannot be made: " + failure.message();
        return false;
    }
    const std::string text = settingsText(settings);
    // The whole text goes as one part, and writeFileAtomically's error message is passed back
    // unchanged.
    const WritePart parts[] = {{text.data(), text.size()}};
    return writeFileAtomically(path, parts, error);
}
