/*
 * Turns merge conflicts into one line of English each, and reads such lines back. describeConflict
 * builds a line from squareAndCell and valueText, and conflictListText puts a header before those
 * lines. parseConflictList splits text at newlines. It checks the header, sends height and
 * attribute lines through parseSampleConflict, and keeps any other line word for word as a Section
 * conflict. conflictingBits compares an attribute conflict one field at a time, to find the bits
 * that a choice of side decides.
 */
#include "landscape/ConflictList.h"

#include "landscape/Records.h"

#include <cstdio>
#include <string>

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
    // A negative value means the side has no value, and parseValue reads "none" back as -1.
    if (value < 0)
        return "none";
    if (!hex)
        return std::to_string(value);
    char text[16];
    // The value is padded to four lowercase hex digits, the only letters parseValue accepts. For
    // example, 416 prints as 0x01a0.
    std::snprintf(text, sizeof text, "0x%04x", unsigned(value));
    return text;
}

// Only 0 and 1 have their own names, and every other state reads as "changed".
const char* squareState(int state) { return state == 0 ? "removed" : state == 1 ? "unchanged" : "changed"; }

}  // namespace

std::string describeConflict(const MergeConflict& c)
{
    switch (c.kind) {
    case MergeConflict::Kind::Height:
    case MergeConflict::Kind::Attributes: {
        // Attribute values are bit fields, so they are shown in hex, and heights are shown in
        // decimal.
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
        // A Fault carries its whole message in `section`.
        return "the merged landscape: " + c.section;
    }
    // This is reached only for a kind outside the listed enumerators.
    return {};
}

std::string conflictListText(const std::vector<MergeConflict>& conflicts, MergeSide side)
{
    // parseConflictList checks only this prefix; it never reads the count or the side back.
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
    // `digits` is the prefix length. A decimal value takes 1 to 5 digits, and a hex value takes
    // "0x" followed by 1 to 5 digits.
    const std::size_t digits = hex ? 2 : 0;
    if (text.size() <= digits || text.size() > digits + 5 || (hex && text.compare(0, 2, "0x") != 0))
        return false;
    value = 0;
    for (std::size_t i = digits; i < text.size(); ++i) {
        const char c = text[i];
        // Signs, spaces and uppercase hex letters give -1 and fail the parse, so "-5" and "0x01A0"
        // are refused.
        const int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * (hex ? 16 : 10) + digit;
    }
    // Five digits can go past 16 bits, so the range is checked at the end. For example, "0x1ffff"
    // reads as 131071 and fails.
    return value <= 0xFFFF;
}

// Reads `line` from `at` on: the text `literal`, or a whole number of at most two digits, or a
// value up to the next comma (or the line's end); each moves `at` past what it read.
struct LineReader {
    const std::string& line;
    std::size_t at = 0;

    bool literal(const char* text)
    {
        const std::size_t length = std::char_traits<char>::length(text);
        if (line.compare(at, length, text) != 0)
            return false;
        at += length;
        return true;
    }

    bool smallNumber(int& value)
    {
        value = 0;
        std::size_t digits = 0;
        // The loop reads up to three digits so that a third one can be seen and refused. "123"
        // fails, and "07" reads as 7.
        for (; at < line.size() && digits < 3 && line[at] >= '0' && line[at] <= '9'; ++at, ++digits)
            value = 10 * value + (line[at] - '0');
        return digits > 0 && digits < 3;
    }

    std::string field()
    {
        const std::size_t comma = line.find(',', at);
        // `at` stops on the comma, so the caller's next literal (", ours ") consumes it. A value
        // therefore can never hold a comma.
        const std::size_t end = comma == std::string::npos ? line.size() : comma;
        std::string text = line.substr(at, end - at);
        at = end;
        return text;
    }
};

bool parseSampleConflict(const std::string& line, MergeConflict& conflict)
{
    // parseConflictList only passes lines that start with "height at " or "attributes at ", so any
    // other prefix is taken as a height.
    const bool hex = line.rfind("attributes at square ", 0) == 0;
    LineReader reader{line};
    int column = 0, row = 0, i = 0, j = 0;
    if (!reader.literal(hex ? "attributes at square " : "height at square ") || !reader.smallNumber(column) ||
        !reader.literal(",") || !reader.smallNumber(row) || !reader.literal(" sample ") || !reader.smallNumber(i) ||
        !reader.literal(",") || !reader.smallNumber(j) || !reader.literal(": base "))
        return false;
    const std::string base = reader.field();
    if (!reader.literal(", ours "))
        return false;
    const std::string ours = reader.field();
    if (!reader.literal(", theirs "))
        return false;
    const std::string theirs = reader.field();
    // The whole line must be used up, and the coordinates must lie inside the map and the block.
    // For example, "sample 17,0" fails when there are 17 samples a side.
    if (reader.at != line.size() || column >= kMapSide || row >= kMapSide || i >= kCellsPerSide || j >= kCellsPerSide)
        return false;
    conflict.kind = hex ? MergeConflict::Kind::Attributes : MergeConflict::Kind::Height;
    conflict.column = column;
    conflict.row = row;
    conflict.cell = i + kCellsPerSide * j;
    // The base may be "none", but ours and theirs must both hold values.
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
    // A newline at the very end moves `start` to the text's size, so it adds no empty line. An
    // empty line in the middle comes back as a Section with empty text.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // The header line is only checked for its prefix and is then skipped.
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
            // Square, record-byte, section and fault lines all come back this way, holding their
            // full text.
            conflict.kind = MergeConflict::Kind::Section;
            conflict.section = line;
        }
        conflicts.push_back(conflict);
    }
    // Empty text has no header, so it is refused with the same message.
    if (number == 0) {
        error = name + ": this is not a list of merge conflicts";
        return false;
    }
    return true;
}

uint16_t conflictingBits(const MergeConflict& conflict)
{
    uint16_t bits = 0;
    for (const uint16_t mask : kAttributeFields) {
        const int ours = conflict.ours & mask, theirs = conflict.theirs & mask;
        // With no base, -1 never equals a masked value, so a field conflicts whenever ours and
        // theirs differ. For example, with mask 0x00f0, base 0x0010, ours 0x0030 and theirs
        // 0x0010, theirs equals the base, so no bit is set.
        const int base = conflict.base < 0 ? -1 : conflict.base & mask;
        if (ours != theirs && ours != base && theirs != base)
            bits |= mask;
    }
    return bits;
}
