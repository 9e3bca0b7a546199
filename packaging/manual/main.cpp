// tellurix-manpage README PROGRAM VERSION OUT: writes the manual page tellurix(1) made from
// the README's marked sections, what `PROGRAM --help` prints, and the --help of every
// subcommand that it lists.
#include "ManualText.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

bool readText(const char* path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return static_cast<bool>(file);
}

// What `program [command] --help` prints; false when it cannot be run or does not succeed.
bool helpText(const std::string& program, const std::string& subcommand, std::string& text)
{
    std::string command = "'";
    for (const char c : program)
        command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "' " + subcommand + " --help";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    return pclose(pipe) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "Usage: tellurix-manpage README PROGRAM VERSION OUT\n");
        return 2;
    }
    std::string readme, help, error;
    if (!readText(argv[1], readme)) {
        std::fprintf(stderr, "tellurix-manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!helpText(argv[2], "", help)) {
        std::fprintf(stderr, "tellurix-manpage: %s --help did not succeed\n", argv[2]);
        return 1;
    }
    std::vector<CommandHelp> commands;
    for (const std::string& name : helpCommands(help)) {
        commands.push_back({name, {}});
        if (!helpText(argv[2], name, commands.back().help)) {
            std::fprintf(stderr, "tellurix-manpage: %s %s --help did not succeed\n", argv[2], name.c_str());
            return 1;
        }
    }
    const std::string page = manualPage(readme, help, commands, argv[3], error);
    if (page.empty()) {
        std::fprintf(stderr, "tellurix-manpage: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(argv[4], std::ios::binary);
    out << page;
    if (!out.flush()) {
        std::fprintf(stderr, "tellurix-manpage: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
