// What the subcommands share: their entry in the command table, their arguments split into
// positionals and options, exit codes, usage errors, and the checks every output goes through.
// A subcommand is one file that defines its CommandInfo (`extern const CommandInfo kNameCommand
// = {...}`) and one entry in the table of Commands.cpp.
#pragma once

#include "landscape/Heightmap.h"
#include "landscape/LandscapeSummary.h"
#include "landscape/RecordGroups.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a file is missing, damaged or refused
constexpr int kExitUsage = 2;   // a wrong command line

struct CommandInfo {
    const char* name;
    const char* synopsis;  // the arguments after the name, for usage lines
    const char* summary;   // one line
    const char* details;   // the rest of the help text, may be empty
    std::vector<std::string> flags;          // options without a value, such as "--json"
    std::vector<std::string> valueOptions;   // options that take a value, such as "--size"
    int minPositionals;
    int maxPositionals;
    int (*run)(const struct CommandArgs& args);
    const char* exitCodes = nullptr;  // the help's line on exit codes, when not the usual one
};

struct CommandArgs {
    const CommandInfo* command = nullptr;
    std::vector<std::string> positionals;
    std::map<std::string, std::string> options;  // flags map to ""

    bool has(const std::string& option) const { return options.count(option) != 0; }
    std::string value(const std::string& option) const
    {
        const auto it = options.find(option);
        return it == options.end() ? std::string() : it->second;
    }
};

// Prints "tellurix NAME: problem" and the command's usage line to standard error; returns 2.
int usageError(const CommandInfo& command, const std::string& problem);

// Prints `message` (which names the file) to standard error; returns 1.
int failure(const std::string& message);

// A whole number from `min` to `max` written in decimal digits alone, or false.
bool parseNumber(const std::string& text, long min, long max, long& value);

// Two such numbers joined by one of `separators`, such as "640x480" or "14,12".
bool parsePair(const std::string& text, const char* separators, long min, long max, long& first, long& second);

// True when both paths name the same existing file (or are the same text).
bool sameFile(const std::string& a, const std::string& b);

// Whether a landscape may be written to the new name `out` (not the landscape being read):
// an empty name and, unless --force, a name not ending in .lnd are usage errors, and an
// existing file (or link, or folder) at `out` is refused. kExitOk, or the exit code after
// the message.
int landscapeOutputName(const CommandArgs& args, const std::string& out);

// Where a command that writes a changed copy of the landscape FILE (positional 0) writes it:
// OUT (positional `outAt`) or, with --in-place, FILE itself. Sets `out` and returns kExitOk,
// or reports and returns the exit code when OUT is missing without --in-place, names FILE
// without --in-place, names the file `input` that the command reads besides (`inputKind`
// says what that is, such as "heightmap"; none when empty), or is refused by
// landscapeOutputName.
int copyOutput(const CommandArgs& args, std::size_t outAt, const std::string& input, const char* inputKind,
               std::string& out);

// Writes `bytes` to `path` through the safe write; false with `error` naming the file.
bool writeOutput(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// How --scale and --range LO:HI (either, or neither) say an image's values become heights.
// False with `problem` set for a wrong command line.
bool heightValuesOption(const CommandArgs& args, HeightValues& values, std::string& problem);

// The help lines of --scale and --range, for the commands that read heightmaps; a macro so
// that it joins the literal of each command's help text.
#define TELLURIX_HEIGHT_VALUES_HELP                                                              \
    "  --scale     the image holds heights times 32, as export-heights --scale writes them\n"   \
    "              (its full range is 0 ... 2048; an 8-bit image's too)\n"                      \
    "  --range LO:HI  map the image's own lowest to highest value under the blocks onto\n"      \
    "              the heights LO ... HI (each 0 ... 2048)\n"

// Where the blocks that take an image's heights lie, when the image is stretched over them
// instead of being a heightmap of the whole map.
struct StretchArea {
    int firstColumn = 0;
    int firstRow = 0;
    int columns = 0;
    int rows = 0;
};

// Reads a heightmap file and checks it against the squares of `blockMap` (32 x 32 entries,
// non-zero where a block lies) that will take its heights. With `stretch`, an image of any
// size is stretched over that area first. What the reader noticed about the file, such as
// extra data it ignored, goes to standard error.
bool readHeights(const std::string& path, const uint8_t* blockMap, const HeightValues& values,
                 std::vector<uint16_t>& heights, std::string& error, const StretchArea* stretch = nullptr);

// Says on standard error, as warnings naming the landscape `path`, what check would report
// about the loaded `file` (see landscapeProblems), so that a command that goes on with such a
// file does not leave its output's faults unexplained.
void warnAboutLandscape(const std::string& path, const class LandscapeFile& file);

// `text` as a JSON string. JSON is UTF-8 throughout, but a Linux file name is any bytes: each
// byte that is not part of valid UTF-8 becomes U+FFFD, and control characters, the quote and
// the backslash are escaped.
std::string jsonString(const std::string& text);

// Unless --quiet was given, says on standard output what was written: "Wrote NAME (SIZE):
// WHAT", the size read back from the file.
void reportWritten(const CommandArgs& args, const std::string& path, const std::string& what);

// The lowest and highest of `heights` where `covered` is set, as "LOW ... HIGH"; "no heights"
// when nothing is covered.
std::string heightSpan(const std::vector<uint16_t>& heights, const std::vector<uint8_t>& covered);

// The choice of --split, --linked (not both) and --region COL,ROW,W,H (map squares: columns
// COL ... COL + W - 1 and rows ROW ... ROW + H - 1 of the 32 x 32 map) for the commands that
// rewrite the whole map. kExitOk, or the exit code after the usage error.
int recordChoiceOption(const CommandArgs& args, RecordChoice& choice);

// For a refusal `error` of squares sharing block records: a second line saying that --linked or
// --region lets the command go on, unless --linked was given; empty for any other refusal.
std::string sharedRecordsHint(const RecordChoice& choice, const std::string& error);

// The help lines of --split, --linked and --region; `what` says what differs between squares
// sharing a record ("would change differently"), for the --split line.
#define TELLURIX_RECORD_CHOICE_HELP(what)                                                          \
    "  --split     squares that share a block record but " what " get\n"                      \
    "              records of their own (at most 255 records in all); without it or --linked\n" \
    "              they are refused\n"                                                          \
    "  --linked    such squares keep sharing their record, which takes the result of its\n"    \
    "              square built last (the map is built column by column); every seam this\n"   \
    "              opens is reported as check reports it\n"                                     \
    "  --region COL,ROW,W,H  change only the map squares of columns COL ... COL+W-1 and rows\n" \
    "              ROW ... ROW+H-1 (the map is 32 x 32 squares); the others keep their ground\n"

// Prints, as check does (to standard output, naming `path`), the seams of `file` that are not
// among `before` (all of them when `before` is empty), and says which squares beside each share
// their record with others. Returns how many it printed.
int printSeams(const std::string& path, const class LandscapeFile& file,
               const std::vector<SeamMismatch>& before = {});

// A landscape a command is about to change: read from FILE with its geometry derived, and the
// seams it had before (so that only the seams the change opens are reported afterwards).
struct LoadedForEdit {
    std::unique_ptr<struct Landscape> landscape;  // sized for the whole map: too large for the stack
    std::vector<SeamMismatch> seamsBefore;
};

// Loads `path` into `loaded`; false with `error` naming the file.
bool loadForEdit(const std::string& path, LoadedForEdit& loaded, std::string& error);
