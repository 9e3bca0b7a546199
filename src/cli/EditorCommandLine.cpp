// The editor's options and its help, which lists the subcommands too.
#include "cli/EditorCommandLine.h"

#include "app/ProgramName.h"
#include "cli/Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Printed to standard output for --help and to standard error after each usage error.
void printUsage(std::FILE* to)
{
    std::fprintf(to,
                 "Usage: tellurix [FILE]\n"
                 "Edit the Moonvale landscape FILE (.lnd). Without FILE an open dialog asks for one.\n"
                 "Brushes.txt and Tellurix.dat are read from the current directory, else from\n"
                 "$XDG_CONFIG_HOME/tellurix (~/.config/tellurix), else from the program's data.\n"
                 "\n"
                 "  --help     show this help and exit\n"
                 "  --version  show the version and exit\n"
                 "  --benchmark-frames N FILE\n"
                 "             open FILE, draw N frames in the default view and N with the whole\n"
                 "             map in view, print frame times, start-up time and peak memory\n"
                 "             against bare GL floors, and exit\n"
                 "\n"
                 "Commands (tellurix COMMAND --help for each; a file named like a command opens\n"
                 "with tellurix ./NAME or tellurix -- NAME):\n");
    printCommandSummary(to);
}

// A frame count of 1 .. 1000000, or 0 when `text` is not one.
int frameCount(const std::string& text)
{
    // strtol parses base 10. The text is refused when it is empty, when characters follow the
    // number ("12x"), on overflow (errno), or when the value lies outside 1 to 1000000. strtol
    // also skips leading white space and accepts a sign, so "+5" gives 5.
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < 1 || value > 1000000)
        return 0;
    return static_cast<int>(value);
}

}  // namespace

int parseCommandLine(int argc, const char* const* argv, CommandLine& commandLine)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Options are recognised only before "--". After it, every argument is a file name, even
        // one starting with '-'.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            // --help and --version end parsing at once with exit code 0; later arguments are not
            // checked.
            printUsage(stdout);
            return 0;
        } else if (!optionsEnded && argument == "--version") {
            std::printf("%s (tellurix %s)\n", kProgramName, TELLURIX_VERSION);
            return 0;
        } else if (!optionsEnded && argument == "--benchmark-frames") {
            // The count is always taken from the next argument, which ++i then skips.
            // "--benchmark-frames FILE" therefore fails as a count of 0.
            commandLine.benchmarkFrames = i + 1 < argc ? frameCount(argv[i + 1]) : 0;
            if (commandLine.benchmarkFrames == 0) {
                std::fprintf(stderr, "tellurix: --benchmark-frames needs a frame count from 1 to 1000000\n");
                printUsage(stderr);
                return 2;
            }
            ++i;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // Reached only for arguments longer than one character, so a lone "-" goes on to the
            // file-name branches.
            std::fprintf(stderr, "tellurix: unknown option %s\n", argument.c_str());
            printUsage(stderr);
            return 2;
        } else if (!commandLine.file.empty()) {
            // A second file name is refused, even when it follows "--".
            std::fprintf(stderr, "tellurix: only one landscape file can be edited at a time\n");
            printUsage(stderr);
            return 2;
        } else {
            commandLine.file = argument;
        }
    }
    // Checked after the loop, so FILE may come before or after --benchmark-frames.
    if (commandLine.benchmarkFrames > 0 && commandLine.file.empty()) {
        std::fprintf(stderr, "tellurix: --benchmark-frames needs a landscape file\n");
        printUsage(stderr);
        return 2;
    }
    // kGoOn is -1, outside the exit codes returned above.
    return kGoOn;
}
