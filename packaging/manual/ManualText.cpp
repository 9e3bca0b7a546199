#include "ManualText.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

std::string escaped(char c)
{
    if (c == '\\')
        return "\\e";
    if (c == '-')
        return "\\-";
    return std::string(1, c);
}

// A line that would start with a control character is kept as text by a zero-width "\&".
std::string keptAsText(const std::string& line)
{
    return !line.empty() && (line[0] == '.' || line[0] == '\'') ? "\\&" + line : line;
}

// Characters beyond ASCII as groff's named Unicode escapes (\[u00D7]), so the page reads
// the same whether or not the formatter is told the input is UTF-8.
std::string asciiOnly(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 1) {
            out += text[i++];
            continue;
        }
        unsigned code = length ? lead & (0x7F >> length) : 0xFFFD;
        int k = 1;
        for (; length && k < length && i + k < text.size(); ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                break;
            code = (code << 6) | (next & 0x3F);
        }
        if (k != length)
            code = 0xFFFD;  // a broken sequence is shown as the replacement character
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\[u%04X]", code);
        out += escape;
        i += static_cast<std::size_t>(k > 0 ? k : 1);
    }
    return out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        out.push_back(line);
    return out;
}

std::string trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Markdown inline text as roff: `code` in bold, [text](link) as its text.
std::string inlineText(const std::string& markdown)
{
    std::string out;
    bool code = false;
    for (std::size_t i = 0; i < markdown.size(); ++i) {
        const char c = markdown[i];
        if (c == '`') {
            out += code ? "\\fR" : "\\fB";
            code = !code;
            // A span that starts with a dot or a quote gets roff's zero-width guard, as text at the
            // start of a line does, so a key named "." reads the same wherever it stands.
            if (code && i + 1 < markdown.size() && (markdown[i + 1] == '.' || markdown[i + 1] == '\''))
                out += "\\&";
        } else if (c == '[' && !code) {
            const std::size_t close = markdown.find("](", i);
            const std::size_t end = close == std::string::npos ? close : markdown.find(')', close);
            if (end == std::string::npos) {
                out += c;
                continue;
            }
            for (std::size_t k = i + 1; k < close; ++k)
                out += escaped(markdown[k]);
            i = end;
        } else {
            out += escaped(c);
        }
    }
    if (code)
        out += "\\fR";
    return keptAsText(out);
}

std::vector<std::string> tableCells(const std::string& row)
{
    std::vector<std::string> cells;
    std::string cell;
    bool code = false;
    for (std::size_t i = 1; i < row.size(); ++i) {  // past the leading '|'
        if (row[i] == '`')
            code = !code;
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';  // an escaped bar belongs to the cell
            ++i;
        } else if (row[i] == '|' && !code) {
            cells.push_back(trim(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

bool isSeparatorRow(const std::string& row)
{
    return row.find_first_not_of("|-: ") == std::string::npos;
}

}  // namespace

std::string roffText(const std::string& text)
{
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        out += escaped(c);
        lineStart = c == '\n';
    }
    return out;
}

bool readmeSection(const std::string& readme, const std::string& name, std::string& roff, std::string& error)
{
    const std::string open = "<!-- manual: " + name + " -->";
    const std::size_t start = readme.find(open);
    if (start == std::string::npos) {
        error = "the README has no section marked " + open;
        return false;
    }
    const std::size_t end = readme.find("<!-- /manual -->", start);
    if (end == std::string::npos) {
        error = "the README's section " + name + " is not closed with <!-- /manual -->";
        return false;
    }
    roff.clear();
    bool inTable = false;
    std::string paragraph;
    const auto flush = [&] {
        if (!paragraph.empty())
            roff += ".PP\n" + inlineText(paragraph) + "\n";
        paragraph.clear();
    };
    for (const std::string& raw : lines(readme.substr(start + open.size(), end - start - open.size()))) {
        const std::string line = trim(raw);
        if (line.empty() || line.rfind("![", 0) == 0) {
            flush();
            inTable = false;
        } else if (line[0] == '|') {
            flush();
            const bool header = !inTable;
            inTable = true;
            if (header || isSeparatorRow(line))
                continue;
            const std::vector<std::string> cells = tableCells(line);
            // The first cell is the tag, in bold unless it marks its own code.
            const std::string tag = cells.empty() ? "" : cells[0];
            const bool ownCode = tag.find('`') != std::string::npos;
            roff += ".TP\n" + (ownCode ? inlineText(tag) : "\\fB" + inlineText(tag) + "\\fR") + "\n";
            for (std::size_t i = 1; i < cells.size(); ++i)
                roff += inlineText(cells[i]) + "\n";
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
    }
    flush();
    return true;
}

void helpSections(const std::string& help, std::string& synopsis, std::string& options, bool keepLeadingText)
{
    synopsis.clear();
    options.clear();
    std::string paragraph;
    const auto flush = [&] {
        if (!paragraph.empty())
            options += ".PP\n" + roffText(paragraph) + "\n";
        paragraph.clear();
    };
    enum { Text, Usage, Entry } in = Text;
    for (const std::string& line : lines(help)) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            flush();
            in = Text;
        } else if (line.rfind("Usage:", 0) == 0 || (in == Usage && indent > 2)) {
            // "Usage: tellurix [FILE]" and its aligned or "or:" continuation lines.
            std::string form = trim(line.rfind("Usage:", 0) == 0 ? line.substr(6) : line);
            if (form.rfind("or:", 0) == 0)
                form = trim(form.substr(3));
            synopsis += roffText(form) + "\n.br\n";
            in = Usage;
        } else if (indent == 2) {
            flush();
            const std::size_t gap = line.find("  ", 2);
            const std::string tag = trim(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2));
            options += ".TP\n\\fB" + roffText(tag) + "\\fR\n";
            if (gap != std::string::npos)
                options += roffText(trim(line.substr(gap))) + "\n";
            in = Entry;
        } else if (indent > 2 && in == Entry) {
            options += roffText(trim(line)) + "\n";
        } else if (!options.empty() || keepLeadingText) {
            // Text before the first entry describes the program, which the manual's own
            // description does; text between and after entries is kept.
            paragraph += (paragraph.empty() ? "" : " ") + trim(line);
            in = Text;
        }
    }
    flush();
}

std::vector<std::string> helpCommands(const std::string& help)
{
    std::vector<std::string> names;
    for (const std::string& line : lines(help)) {
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] < 'a' || line[2] > 'z')
            continue;
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos)
            names.push_back(name);
    }
    return names;
}

std::string manualPage(const std::string& readme, const std::string& help, const std::vector<CommandHelp>& commands,
                       const std::string& version, std::string& error)
{
    std::string synopsis, options;
    helpSections(help, synopsis, options);
    if (synopsis.empty()) {
        error = "the --help text has no \"Usage:\" line";
        return {};
    }
    // Each command's own help, headed by its synopsis.
    std::string commandText;
    for (const CommandHelp& command : commands) {
        std::string form, text;
        helpSections(command.help, form, text, true);
        if (form.empty()) {
            error = "the --help text of " + command.name + " has no \"Usage:\" line";
            return {};
        }
        commandText += ".SS " + form.substr(0, form.find('\n')) + "\n" + text;
    }
    // Left-aligned and unhyphenated: command forms and option names must read (and be found)
    // exactly as they are typed, with no spread spaces or broken words.
    std::string page = ".TH TELLURIX 1 \"\" \"tellurix " + roffText(version) + "\" \"User Commands\"\n" +
                       ".ad l\n.nh\n" + ".SH NAME\ntellurix \\- editor for Moonvale landscape files\n" + ".SH SYNOPSIS\n" + synopsis;
    const struct {
        const char* heading;
        const char* section;  // in the README
    } parts[] = {
        {"DESCRIPTION", "DESCRIPTION"}, {"OPTIONS", nullptr},      {"COMMANDS", nullptr},
        {"KEYS AND MOUSE", "KEYS"},     {"FILES", "FILES"},        {"ENVIRONMENT", "ENVIRONMENT"},
        {"EXIT STATUS", "EXIT STATUS"},
    };
    for (const auto& part : parts) {
        std::string body = std::string(part.heading) == "COMMANDS" ? commandText : options;
        if (part.section && !readmeSection(readme, part.section, body, error))
            return {};
        if (!body.empty())
            page += std::string(".SH ") + part.heading + "\n" + body;
    }
    return asciiOnly(page);
}
