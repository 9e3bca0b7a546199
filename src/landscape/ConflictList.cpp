#include "landscape/ConflictList.h"

#include "landscape/Records.h"

#include <cstdio>

namespace {

std::string squareAndCell(const MergeConflict& c)
{
    std::string text = "square " + std::to_string(c.column) + "," + std::to_string(c.row);
    if (c.cell >= 0)
        text += " sample " + std::to_string(c.cell % kCellsPerSide) + "," + std::to_string(c.cell / kCellsPerSide);
    return text;
}

std::string valueText(int value, bool hex)
{
    if (value < 0)
        return "none";
    if (!hex)
        return std::to_string(value);
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", unsigned(value));
    return text;
}

const char* squareState(int state) { return state == 0 ? "removed" : state == 1 ? "unchanged" : "changed"; }

}  // namespace

std::string describeConflict(const MergeConflict& c)
{
    switch (c.kind) {
    case MergeConflict::Kind::Height:
    case MergeConflict::Kind::Attributes: {
        const bool hex = c.kind == MergeConflict::Kind::Attributes;
        return std::string(hex ? "attributes" : "height") + " at " + squareAndCell(c) + ": base " +
               valueText(c.base, hex) + ", ours " + valueText(c.ours, hex) + ", theirs " + valueText(c.theirs, hex);
    }
    case MergeConflict::Kind::RecordBytes:
        return "record bytes at " + squareAndCell(c) + ": changed differently on both sides";
    case MergeConflict::Kind::Square:
        return "square at " + squareAndCell(c) + ": " + squareState(c.ours) + " on ours, " + squareState(c.theirs) +
               " on theirs";
    case MergeConflict::Kind::Section:
        return "section " + c.section + ": changed differently on both sides";
    case MergeConflict::Kind::Fault:
        return "the merged landscape: " + c.section;
    }
    return {};
}

std::string conflictListText(const std::vector<MergeConflict>& conflicts, MergeSide side)
{
    std::string text = std::string("tellurix merge conflicts, ") + std::to_string(conflicts.size()) +
                       ", the landscape holds " + (side == MergeSide::Ours ? "ours" : "theirs") + " at each\n";
    for (const MergeConflict& conflict : conflicts)
        text += describeConflict(conflict) + "\n";
    return text;
}

namespace {

// "123", "0x01a0" or "none" (-1); false for anything else or a value beyond 16 bits.
bool parseValue(const std::string& text, bool hex, int& value)
{
    if (text == "none") {
        value = -1;
        return true;
    }
    const std::size_t digits = hex ? 2 : 0;
    if (text.size() <= digits || text.size() > digits + 5 || (hex && text.compare(0, 2, "0x") != 0))
        return false;
    value = 0;
    for (std::size_t i = digits; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * (hex ? 16 : 10) + digit;
    }
    return value <= 0xFFFF;
}

bool parseSampleConflict(const std::string& line, MergeConflict& conflict)
{
    const bool hex = line.rfind("attributes at square ", 0) == 0;
    if (!hex && line.rfind("height at square ", 0) != 0)
        return false;
    int column = 0, row = 0, i = 0, j = 0, used = 0;
    char base[16] = {}, ours[16] = {}, theirs[16] = {};
    const char* format = hex ? "attributes at square %d,%d sample %d,%d: base %15[^,], ours %15[^,], theirs %15s%n"
                             : "height at square %d,%d sample %d,%d: base %15[^,], ours %15[^,], theirs %15s%n";
    if (std::sscanf(line.c_str(), format, &column, &row, &i, &j, base, ours, theirs, &used) != 7 ||
        std::size_t(used) != line.size())
        return false;
    if (column < 0 || column >= kMapSide || row < 0 || row >= kMapSide || i < 0 || i >= kCellsPerSide || j < 0 ||
        j >= kCellsPerSide)
        return false;
    conflict.kind = hex ? MergeConflict::Kind::Attributes : MergeConflict::Kind::Height;
    conflict.column = column;
    conflict.row = row;
    conflict.cell = i + kCellsPerSide * j;
    return parseValue(base, hex, conflict.base) && parseValue(ours, hex, conflict.ours) &&
           parseValue(theirs, hex, conflict.theirs) && conflict.ours >= 0 && conflict.theirs >= 0;
}

}  // namespace

bool parseConflictList(const std::string& text, const std::string& name, std::vector<MergeConflict>& conflicts,
                       std::string& error)
{
    conflicts.clear();
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (number == 1) {
            if (line.rfind("tellurix merge conflicts, ", 0) != 0) {
                error = name + ": this is not a list of merge conflicts";
                return false;
            }
            continue;
        }
        MergeConflict conflict;
        if (line.rfind("height at ", 0) == 0 || line.rfind("attributes at ", 0) == 0) {
            if (!parseSampleConflict(line, conflict)) {
                error = name + ", line " + std::to_string(number) + ": this is not a conflict the merge writes";
                return false;
            }
        } else {
            conflict.kind = MergeConflict::Kind::Section;
            conflict.section = line;
        }
        conflicts.push_back(conflict);
    }
    if (number == 0) {
        error = name + ": this is not a list of merge conflicts";
        return false;
    }
    return true;
}
