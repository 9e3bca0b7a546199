// The manual page's text: what the README and --help say must reach man(7) intact, and
// nothing in them may be taken by roff as a request.
#include "ManualText.h"
#include "app/HelpRows.h"
#include "app/KeyTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

// roffText turns each hyphen into \-, each backslash into \e, and puts \& before a dot or
// apostrophe that begins a line, so roff never reads the text as a request. A dot inside a line,
// as in "a.b", stays as it is.
TEST(ManualText, TextIsEscapedForRoff)
{
    const struct {
        const char* text;
        const char* roff;
    } cases[] = {
        {"--size WxH", "\\-\\-size WxH"},
        {"C:\\path", "C:\\epath"},
        {".lnd files", "\\&.lnd files"},
        {"'quoted'", "\\&'quoted'"},
        {"one\n.two", "one\n\\&.two"},
        {"a.b", "a.b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roffText(c.text), c.roff) << c.text;
}

// Only the lines between the KEYS marker and the closing marker are used. Prose lines are joined
// into one .PP paragraph, backticks become bold, a link keeps just its text, and images, the
// table's header and its separator are dropped. Each body row becomes a .TP whose tag is the first
// cell and whose body is the second, with \| read as a plain bar.
TEST(ManualText, ReadmeSectionBecomesParagraphsAndTaggedRows)
{
    const std::string readme = "# Title\n"
                               "<!-- manual: KEYS -->\n"
                               "Keys for the `tellurix` window\n"
                               "and the [menu](docs/menu.md).\n"
                               "\n"
                               "![picture](docs/a.png)\n"
                               "| Input | Effect |\n"
                               "|---|---|\n"
                               "| `Ctrl` + left | zoom (x \\| y) |\n"
                               "| .dot | starts with a dot |\n"
                               "<!-- /manual -->\n"
                               "Not part of it.\n";
    std::string roff, error;
    ASSERT_TRUE(readmeSection(readme, "KEYS", roff, error)) << error;
    EXPECT_EQ(roff, ".PP\n"
                    "Keys for the \\fBtellurix\\fR window and the menu.\n"
                    ".TP\n\\fBCtrl\\fR + left\nzoom (x | y)\n"
                    ".TP\n\\fB\\&.dot\\fR\nstarts with a dot\n");
    EXPECT_EQ(roff.find("Input"), std::string::npos) << "the header row is left out";
    EXPECT_EQ(roff.find("picture"), std::string::npos);
}

// Without an opening marker the error names that marker; an opening marker without a closing one
// is reported as "not closed".
TEST(ManualText, MissingOrUnclosedSectionIsAnError)
{
    std::string roff, error;
    EXPECT_FALSE(readmeSection("text\n", "FILES", roff, error));
    EXPECT_NE(error.find("<!-- manual: FILES -->"), std::string::npos) << error;
    EXPECT_FALSE(readmeSection("<!-- manual: FILES -->\ntext\n", "FILES", roff, error));
    EXPECT_NE(error.find("not closed"), std::string::npos) << error;
}

// The "Usage:" line and its aligned follow-up become synopsis lines, each ending with .br. Every
// two-space-indented entry becomes a .TP tag, deeper-indented lines add to its description, and
// text after a blank line becomes a .PP. Only the entry that does not start with a dash counts as
// a command.
TEST(ManualText, HelpGivesSynopsisAndTaggedEntries)
{
    const std::string help = "Usage: tellurix [FILE]\n"
                             "       tellurix render FILE OUT.png --size WxH\n"
                             "Edit the landscape FILE.\n"
                             "\n"
                             "  --help     show this help\n"
                             "  render FILE OUT.png --size WxH\n"
                             "             draw FILE into OUT.png\n"
                             "             and exit\n"
                             "\n"
                             "Exit status is 0 on success.\n";
    std::string synopsis, options;
    helpSections(help, synopsis, options);
    EXPECT_EQ(synopsis, "tellurix [FILE]\n.br\ntellurix render FILE OUT.png \\-\\-size WxH\n.br\n");
    EXPECT_EQ(options, ".TP\n\\fB\\-\\-help\\fR\nshow this help\n"
                       ".TP\n\\fBrender FILE OUT.png \\-\\-size WxH\\fR\ndraw FILE into OUT.png\nand exit\n"
                       ".PP\nExit status is 0 on success.\n");    EXPECT_EQ(helpCommands(help), std::vector<std::string>{"render"}) << "options are no commands";
}

// Each search starts where the previous heading was found, so the checks also prove the order: for
// example ".SH FILES" must come after ".SH KEYS AND MOUSE". The × from the README comes out as
// \[u00D7].
TEST(ManualText, PageHasEverySectionInAsciiOrNamesWhatIsMissing)
{
    std::string readme;
    for (const char* name : {"DESCRIPTION", "KEYS", "FILES", "ENVIRONMENT", "EXIT STATUS"})
        readme += std::string("<!-- manual: ") + name + " -->\n" + name + " text × 2\n<!-- /manual -->\n";
    std::string error;
    const std::vector<CommandHelp> commands = {
        {"render", "Usage: tellurix render FILE OUT.png\nDraw FILE.\n\n  --size WxH  picture size\n"}};
    const std::string page =
        manualPage(readme, "Usage: tellurix [FILE]\n  --version  print it\n  render  draw\n", commands, "1.0", error);
    ASSERT_FALSE(page.empty()) << error;
    std::size_t at = 0;
    for (const char* heading : {".TH TELLURIX 1", ".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS",
                                "\\-\\-version", ".SH COMMANDS", ".SS tellurix render FILE OUT.png\n",
                                "Draw FILE.", "\\fB\\-\\-size WxH\\fR\npicture size", ".SH KEYS AND MOUSE",
                                ".SH FILES", ".SH ENVIRONMENT", ".SH EXIT STATUS", "EXIT STATUS text \\[u00D7] 2"}) {
        at = page.find(heading, at);
        EXPECT_NE(at, std::string::npos) << heading << " in order in:\n" << page;
    }
    for (const char c : page)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u);

    // Each failure yields an empty page and an error naming the cause: help without "Usage:", a
    // command whose help has no usage, or a missing README section.
    EXPECT_EQ(manualPage(readme, "tellurix: bad option\n", {}, "1.0", error), "");
    EXPECT_NE(error.find("Usage:"), std::string::npos) << error;
    EXPECT_EQ(manualPage(readme, "Usage: tellurix\n", {{"info", "tellurix: no such command\n"}}, "1.0", error), "");
    EXPECT_NE(error.find("info"), std::string::npos) << error;
    // This erases everything from the FILES marker to the end, so FILES is the first section
    // missing and the error must name it.
    readme.erase(readme.find("<!-- manual: FILES"));
    EXPECT_EQ(manualPage(readme, "Usage: tellurix\n", {}, "1.0", error), "");
    EXPECT_NE(error.find("FILES"), std::string::npos) << error;
}

// The page's keys come from README.md's key table, which lists the keys the editor runs: each
// key of the help panel, written as the panel writes it, is the bold tag of a row in the
// page's KEYS section.
TEST(ManualText, TheKeysSectionTagsEveryKeyOfTheEditorsKeyTable)
{
    std::ifstream in(std::string(TELLURIX_SOURCE_DIR) + "/README.md");
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string roff, error;
    ASSERT_TRUE(readmeSection(readme, "KEYS", roff, error)) << error;
    std::string tags;
    std::istringstream lines(roff);
    // Only the line that follows each .TP is kept, since that line is the row's bold tag.
    for (std::string line, previous; std::getline(lines, line); previous = line)
        if (previous == ".TP")
            tags += line + "\n";
    // Each key is escaped with roffText just as readmeSection escapes README cells, so the tag it
    // looks for matches the page's text.
    for (const HelpRow& row : helpRows(keyCommands()))
        EXPECT_NE(tags.find("\\fB" + roffText(row.keys) + "\\fR"), std::string::npos)
            << "the manual page has no row for " << row.keys;
}
