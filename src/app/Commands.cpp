// The subcommand table, their help, and the splitting of their arguments.
#include "app/Commands.h"

#include "app/CommandSupport.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Declared ahead because the table below names runHelp, and runHelp looks commands up in that
// table.
int runHelp(const CommandArgs& args);

// The fields of each entry are, in order: name, synopsis, summary, details, flags, options that
// take a value, the minimum and maximum number of positionals (-1 for no maximum), and the
// function to run.
const CommandInfo kCommands[] = {
    {"info", "FILE [--json]", "print what a landscape holds",
     "Prints the number of block records, the map squares in use and how many of them share a\n"
     "record with another square, the map extent (first and last column and row used), the\n"
     "material, texture and large record counts, the lowest and highest height of the blocks in\n"
     "use and the file size.\n"
     "\n"
     "  --json  print the same as one JSON object, for scripts\n",
     {"--json"}, {}, 1, 1, runInfo},
    {"check", "FILE...", "check landscapes as the editor's load does",
     "Runs every check of the editor's load on each FILE and prints \"FILE: ok\", or the load's\n"
     "own message naming what is wrong. Seams where neighbouring blocks give their shared edge\n"
     "different heights are reported as warnings. Exits with 0 when every file is sound and 1\n"
     "otherwise.\n",
     {}, {}, 1, -1, runCheck},
    {"export-heights", "FILE OUT", "write the map's heights as a 513 x 513 heightmap",
     "Writes the heights of the whole 32 x 32 map as one image of 513 x 513 16-bit samples:\n"
     "pixel column 16a + i and row 16c + j hold sample (i, j) of the block at map column a and\n"
     "row c, in the file's own order (column a grows along the image's width, row c down it).\n"
     "Where two blocks share an edge, the block at the lower column, then the lower row, wins.\n"
     "OUT ending in .png is a 16-bit grey-and-alpha PNG, with alpha 0 where a square has no\n"
     "block; .r16 or .raw is raw little-endian 16-bit, row after row, with 0 where a square has\n"
     "no block.\n",
     {}, {}, 2, 2, runExportHeights},
    {"import-heights", "FILE IN OUT.lnd [--scale] [--split] [--in-place]",
     "write a copy of a landscape with heights from a heightmap",
     "Writes a copy of FILE whose blocks take their heights from IN, a 513 x 513 heightmap laid\n"
     "out as export-heights writes it (16-bit PNG, grey or grey and alpha, or .r16/.raw). The\n"
     "values are taken as they are, so exporting and importing again gives back the same file\n"
     "byte for byte (where neighbouring blocks disagree on a shared edge, which check reports,\n"
     "the import gives both the exported value). Squares without a block are ignored, and so\n"
     "is alpha. Cells whose height changes get the low-height bits of their attribute words\n"
     "set as the height brush sets them; nothing else in the file changes. With --in-place,\n"
     "OUT may be left out.\n"
     "\n"
     "  --scale     map the image's full range (0 ... 65535, or 0 ... 255 for an 8-bit PNG)\n"
     "              onto the heights 0 ... 2048; without it values above 2048 and 8-bit images\n"
     "              are refused\n"
     "  --split     squares that share a block record but get different heights get records\n"
     "              of their own (at most 255 records in all); without it they are refused\n"
     "  --in-place  allow OUT to be FILE\n",
     {"--scale", "--split", "--in-place"}, {}, 2, 3, runImportHeights},
    {"render", "FILE OUT.png [--size WxH] [--view default|top] [--full-detail]", "draw a landscape into a PNG image",
     "Draws the landscape as the editor shows it, textured and lit, with no display and no\n"
     "window (Mesa's software renderer), and writes an RGB PNG. Brushes.txt and Tellurix.dat\n"
     "are found as the editor finds them.\n"
     "\n"
     "  --size WxH     image size, 16 ... 4096 pixels each way (default 640x480, the editor's view)\n"
     "  --view V       default: the editor's first view; top: straight down on the blocks\n"
     "  --full-detail  every block with all its triangles; without it distant blocks are drawn\n"
     "                 with fewer, as the editor draws them, within a pixel of the full surface\n",
     {"--full-detail"}, {"--size", "--view"}, 2, 2, runRender},
    {"new", "OUT.lnd --blocks WxH [--at COLUMN,ROW] [--height H | --heights IN [--scale]] [--materials-from FILE]",
     "start a new landscape",
     "Writes a new landscape of W x H blocks (at most 255, inside the 32 x 32 map), flat or\n"
     "shaped by a heightmap. Ground materials, source images and band offsets are the built-in\n"
     "ones (each cell's material follows its height and slope) or those of FILE (every cell\n"
     "then takes the material FILE uses most).\n"
     "\n"
     "  --blocks WxH          blocks across and down\n"
     "  --at COLUMN,ROW       map square of the first block (default: the blocks are centred\n"
     "                        where the editor's camera looks first, column 16, row 15)\n"
     "  --height H            height of every cell, 0 ... 2048 (default 64)\n"
     "  --heights IN          heights from a 513 x 513 heightmap, as import-heights reads it\n"
     "  --scale               with --heights: map the image's full range onto 0 ... 2048\n"
     "  --materials-from FILE materials and source images of another landscape\n",
     {"--scale"}, {"--blocks", "--at", "--height", "--heights", "--materials-from"}, 1, 1, runNew},
    {"help", "[COMMAND]", "show the help of a command", "", {}, {}, 0, 1, runHelp},
};

// A linear search by exact name; nullptr for a name that is not in the table.
const CommandInfo* findCommand(const std::string& name)
{
    for (const CommandInfo& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

// The summary's first letter is turned to upper case by arithmetic, which only works when it is a
// lowercase a to z: "print what a landscape holds" prints as "Print what a landscape holds.". A
// command whose details are empty, such as help, prints no details block.
void printHelp(const CommandInfo& command)
{
    std::printf("Usage: tellurix %s %s\n%c%s.\n", command.name, command.synopsis,
                command.summary[0] - 'a' + 'A', command.summary + 1);
    if (command.details[0] != '\0')
        std::printf("\n%s", command.details);
    std::printf("\nExit codes: 0 success, 1 a file is missing, damaged or refused, 2 a wrong command line.\n");
}

// With no argument, lists every command; with one, prints that command's help. An unknown name is
// a usage error reported as coming from help itself.
int runHelp(const CommandArgs& args)
{
    if (args.positionals.empty()) {
        std::printf("Usage: tellurix COMMAND ARGUMENTS, or tellurix [FILE] to edit a landscape\n\nCommands:\n");
        printCommandSummary(stdout);
        std::printf("\nSee tellurix help COMMAND, or tellurix COMMAND --help.\n");
        return kExitOk;
    }
    const CommandInfo* command = findCommand(args.positionals[0]);
    if (!command)
        return usageError(*args.command, "there is no command " + args.positionals[0]);
    printHelp(*command);
    return kExitOk;
}

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

bool isCommandName(const std::string& word) { return findCommand(word) != nullptr; }

// Names are padded to 15 columns so that the summaries line up.
void printCommandSummary(std::FILE* to)
{
    for (const CommandInfo& command : kCommands)
        std::fprintf(to, "  %-15s %s\n", command.name, command.summary);
}

// Returns kExitUsage so a caller can hand the result straight back as its exit code.
int usageError(const CommandInfo& command, const std::string& problem)
{
    std::fprintf(stderr, "tellurix %s: %s\nUsage: tellurix %s %s\n", command.name, problem.c_str(), command.name,
                 command.synopsis);
    return kExitUsage;
}

int failure(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return kExitFailed;
}

// Equal strings count as the same file. Otherwise both paths must stat successfully and share
// device and inode, so a link or another spelling of one path matches, while a path that does not
// exist never matches.
bool sameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Accepts only digits, with no sign, and at most 9 of them, so strtol cannot overflow a long:
// "007" gives 7, while "-1" and "" fail. value is assigned before the range check, so it is
// changed even when false is returned.
bool parseNumber(const std::string& text, long min, long max, long& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return value >= min && value <= max;
}

// Splits at the first separator character: "640x480" with "x" gives 640 and 480, while "3,4,5"
// with "," fails because "4,5" is not all digits.
bool parsePair(const std::string& text, const char* separators, long min, long max, long& first, long& second)
{
    const std::size_t at = text.find_first_of(separators);
    return at != std::string::npos && parseNumber(text.substr(0, at), min, max, first) &&
           parseNumber(text.substr(at + 1), min, max, second);
}

// argv[0] here is the command name. An unknown name returns kExitUsage without printing anything.
int runCommand(int argc, const char* const* argv)
{
    const CommandInfo* command = argc > 0 ? findCommand(argv[0]) : nullptr;
    if (!command)
        return kExitUsage;
    CommandArgs args;
    args.command = command;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A lone "-" and any word not starting with '-' are positionals, and so is everything
        // after "--", so "-- -x" passes "-x" as a file name.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            args.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // --help ends parsing at once with exit 0, so arguments after it are never checked; an
        // unknown option before it has already failed.
        if (argument == "--help" || argument == "-h") {
            printHelp(*command);
            return kExitOk;
        }
        // A flag given with "=value" (for example "--json=1") is not accepted as a flag; it then
        // fails as an unknown option unless the name is also an option that takes a value.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (contains(command->flags, name) && equals == std::string::npos) {
            args.options[name] = "";
        } else if (contains(command->valueOptions, name)) {
            // Both "--size=800x600" and "--size 800x600" are accepted. Repeating an option keeps
            // the last value, and an option with a value as the last word is a usage error.
            if (equals != std::string::npos) {
                args.options[name] = argument.substr(equals + 1);
            } else if (i + 1 < argc) {
                args.options[name] = argv[++i];
            } else {
                return usageError(*command, name + " needs a value");
            }
        } else {
            return usageError(*command, "unknown option " + argument);
        }
    }
    // The positional count is checked only after every option has been parsed: export-heights
    // given only FILE reports "an argument is missing", and none reports "arguments are missing".
    const int count = int(args.positionals.size());
    if (count < command->minPositionals)
        return usageError(*command, count == 0 ? "arguments are missing" : "an argument is missing");
    if (command->maxPositionals >= 0 && count > command->maxPositionals)
        return usageError(*command, "too many arguments");
    return command->run(args);
}
