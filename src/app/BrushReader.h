// Reads the brush profiles from "Brushes.txt": a count, then ten samples 0..10 per profile.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class BrushReader {
public:
    virtual ~BrushReader();

    // brushCount profiles of ten samples each; profile p's sample j at 10 * p + j.
    std::unique_ptr<float[]> table;
    int brushCount = 0;

    // Parses the file. On success replaces the table; on failure keeps the old table and
    // `error` names the file, the line and the problem.
    bool readBrushFile(const std::string& path, std::string& error);

    // Same, from text in memory; `name` is used in messages.
    bool readBrushText(const std::string& text, const std::string& name, std::string& error);
};
