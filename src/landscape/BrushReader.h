// Reads the brush profiles from "Brushes.txt": a count, then ten samples 0..10 per profile.
//
// The text is split into tokens at spaces, tabs and line feeds; a token starting with '#'
// comments out the rest of its line and stands for one empty token. "Brushes" is followed by
// the profile count, "Brush" starts the profile list: for each of the count profiles a
// profile number, ten values and one token that is skipped (normally the next "Brush").
// Every token of the list counts by position, so an empty token reads as the value 0.
// A comment line "# N name" gives profile N a name, shown beside its number.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class BrushReader {
public:
    virtual ~BrushReader();

    // Largest profile count a file may declare.
    static constexpr int kMaxProfiles = 1000;
    // A token longer than this is refused.
    static constexpr int kMaxTokenLength = 99;

    // brushCount profiles of ten samples each; profile p's sample j at 10 * p + j, stored as
    // 0.1f * value. Profiles the file never gives are all zeros.
    std::unique_ptr<float[]> table;
    int brushCount = 0;
    // brushCount names, by profile number; empty where the file gives none.
    std::vector<std::string> names;

    // Longest name kept, in bytes; a longer one is cut at a character's start.
    static constexpr std::size_t kMaxNameLength = 40;

    // Parses the file. On success replaces the table; on failure keeps the old table and
    // `error` names the file, the line and the problem.
    bool readBrushFile(const std::string& path, std::string& error);

    // Same, from text in memory; `name` is used in messages.
    bool readBrushText(const std::string& text, const std::string& name, std::string& error);
};
