// The manual page's text, made from the two places that already describe the program: the
// README's marked sections (keys, files, environment, exit status) and the output of --help
// (usage, options, and each subcommand's own --help). Each is turned into roff for man(7).
#pragma once

#include <string>
#include <vector>

// Text made safe for roff: backslashes and hyphen-minus escaped, and a line that starts with
// a control character ('.' or '\'') kept as text.
std::string roffText(const std::string& text);

// The README section between "<!-- manual: NAME -->" and "<!-- /manual -->", converted:
// paragraphs, tables (a tagged paragraph per row), inline code in bold; images left out.
// False with `error` set when the section is missing or not closed.
bool readmeSection(const std::string& readme, const std::string& name, std::string& roff, std::string& error);

// The --help text as roff: "Usage:" lines for the synopsis, and every entry indented by two
// spaces (an option or a subcommand, its description after two or more spaces or on deeper
// indented lines below) as a tagged paragraph; other lines as paragraphs, except those before
// the first entry unless `keepLeadingText`.
void helpSections(const std::string& help, std::string& synopsis, std::string& options,
                  bool keepLeadingText = false);

// The subcommands that a --help text lists: its entries named by one lower-case word.
std::vector<std::string> helpCommands(const std::string& help);

struct CommandHelp {
    std::string name;
    std::string help;  // what `tellurix NAME --help` prints
};

// The whole page, with a section for the commands when there are any; empty with `error` set.
std::string manualPage(const std::string& readme, const std::string& help, const std::vector<CommandHelp>& commands,
                       const std::string& version, std::string& error);
