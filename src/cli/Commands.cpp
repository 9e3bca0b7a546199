// The subcommand table, their help, and the splitting of their arguments.
#include "cli/Commands.h"

#include "cli/CommandSupport.h"
#include "landscape/SafeWrite.h"

#include <algorithm>

// The subcommands, each defined in a file of its own.
extern const CommandInfo kInfoCommand, kCheckCommand, kExportHeightsCommand, kImportHeightsCommand, kRenderCommand,
    kNewCommand;
extern const CommandInfo kCompactCommand, kErodeCommand, kPaintRulesCommand;
extern const CommandInfo kDiffCommand, kMergeCommand;
extern const CommandInfo kExportGroundCommand, kImportGroundCommand;
extern const CommandInfo kExtendCommand, kCropCommand, kStampCommand;
extern const CommandInfo kRoadCommand;

namespace {

// Declared ahead because kHelpCommand, defined before runHelp, points to it.
int runHelp(const CommandArgs& args);

// help takes no options and zero or one argument: with none it lists every command, with one it
// prints that command's full help. It leaves the exit-code text to the default in printHelp.
const CommandInfo kHelpCommand = {"help", "[COMMAND]", "show the help of a command", "", {}, {}, 0, 1, runHelp};

// The commands in the order the help lists them.
const CommandInfo* const kCommands[] = {
    &kInfoCommand, &kCheckCommand, &kExportHeightsCommand, &kImportHeightsCommand, &kRenderCommand, &kNewCommand,
    &kCompactCommand, &kErodeCommand, &kPaintRulesCommand,
    &kDiffCommand, &kMergeCommand,
    &kExportGroundCommand, &kImportGroundCommand,
    &kExtendCommand, &kCropCommand, &kStampCommand,
    &kRoadCommand,
    &kHelpCommand,
};

// A linear search of kCommands with an exact, case-sensitive match, giving null when no entry has
// that name. isCommandName, runHelp and runCommand all go through it, so a command left out of
// kCommands cannot be reached.
const CommandInfo* findCommand(const std::string& name)
{
    for (const CommandInfo* command : kCommands)
        if (name == command->name)
            return command;
    return nullptr;
}

void printHelp(const CommandInfo& command)
{
    // The summary's first character is turned into a capital by shifting it from 'a' to 'A', and a
    // full stop is added: "show the help of a command" prints as "Show the help of a command.".
    std::printf("Usage: tellurix %s %s\n%c%s.\n", command.name, command.synopsis,
                command.summary[0] - 'a' + 'A', command.summary + 1);
    // An empty details text prints nothing, not even the blank line before it.
    if (command.details[0] != '\0')
        std::printf("\n%s", command.details);
    // Commands that leave exitCodes null share this default text; diff gives its own.
    std::printf("\nExit codes: %s.\n", command.exitCodes ? command.exitCodes
                                                        : "0 success, 1 a file is missing, damaged or refused, 2 a "
                                                          "wrong command line");
}

int runHelp(const CommandArgs& args)
{
    if (args.positionals.empty()) {
        std::printf("Usage: tellurix COMMAND ARGUMENTS, or tellurix [FILE] to edit a landscape\n\nCommands:\n");
        printCommandSummary(stdout);
        std::printf("\nSee tellurix help COMMAND, or tellurix COMMAND --help.\n");
        return kExitOk;
    }
    const CommandInfo* command = findCommand(args.positionals[0]);
    // The error is reported against help itself, since args.command is the help command here.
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

void printCommandSummary(std::FILE* to)
{
    for (const CommandInfo* command : kCommands)
        std::fprintf(to, "  %-15s %s\n", command->name, command->summary);
}

int runCommand(int argc, const char* const* argv)
{
    // argv[0] here is the subcommand's name, not the program's. A name that is no command returns
    // the usage code without printing anything.
    const CommandInfo* command = argc > 0 ? findCommand(argv[0]) : nullptr;
    if (!command)
        return kExitUsage;
    CommandArgs args;
    args.command = command;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Arguments after "--", a lone "-" and any word not starting with '-' are positionals,
        // kept in order.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            args.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // --help or -h is answered as soon as it is met. Later arguments are not checked and the
        // positional count is not enforced, so COMMAND --help works with no FILE.
        if (argument == "--help" || argument == "-h") {
            printHelp(*command);
            return kExitOk;
        }
        // An option's name is its text up to the first '='. "--image=a.png" gives the name
        // "--image" and the value "a.png". A flag matches only without '=', so "--quiet=yes" falls
        // through to the value options and is otherwise an unknown option.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (contains(command->flags, name) && equals == std::string::npos) {
            args.options[name] = "";
        } else if (contains(command->valueOptions, name)) {
            if (equals != std::string::npos) {
                args.options[name] = argument.substr(equals + 1);
            } else if (i + 1 < argc) {
                // The value is the next argument whatever it looks like, so "--image --json" takes
                // "--json" as the file name. When an option is repeated, its last value is kept.
                args.options[name] = argv[++i];
            } else {
                return usageError(*command, name + " needs a value");
            }
        } else {
            return usageError(*command, "unknown option " + argument);
        }
    }
    const int count = int(args.positionals.size());
    // Counts are checked only after every option has been read. The message tells no arguments at
    // all apart from too few.
    if (count < command->minPositionals)
        return usageError(*command, count == 0 ? "arguments are missing" : "an argument is missing");
    // A negative maxPositionals means there is no upper limit.
    if (command->maxPositionals >= 0 && count > command->maxPositionals)
        return usageError(*command, "too many arguments");
    // Ctrl+C or a SIGTERM during a write leaves no temporary file behind.
    removeWritesInProgressOnSignals();
    // run receives positionals and options already checked against the command's limits, with the
    // signal handlers already installed.
    return command->run(args);
}
