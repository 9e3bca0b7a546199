// Material rules: which material the cells of a landscape get by their height and slope.
// The text has one rule a line, "MATERIAL height LO HI slope A B" (heights in file units,
// slopes in degrees, bounds included, either clause may be left out), '#' starts a comment;
// a cell takes the material of the first rule it meets, and one that meets none keeps its own.
#pragma once

#include "landscape/GroundCondition.h"
#include "landscape/HeightGrid.h"

#include <cstdint>
#include <string>
#include <vector>

struct MaterialRule {
    int material = 0;
    GroundCondition condition;
    int line = 0;  // where the rule stands in its text, from 1
};

struct MaterialRules {
    std::vector<MaterialRule> rules;

    bool needSlopes() const;
};

// The longest rules file read.
constexpr std::size_t kMaxRulesFileSize = std::size_t(1) << 20;

// Parses rules for a landscape with `materialCount` materials. Refused, with `error` naming
// `name`, the line and what is wrong and `rules` untouched: a line that is not a rule, a
// material the landscape does not have, a range whose low end lies above its high end, a
// height outside 0 ... 2048 or a slope outside 0 ... 90 degrees, and a text without any rule.
// A byte-order mark before the first rule is skipped, lines may end in LF, CR LF or CR, and
// words quoted in messages show unprintable bytes as \xNN.
bool parseMaterialRules(const std::string& text, const std::string& name, int materialCount, MaterialRules& rules,
                        std::string& error);

// Reads the rules file at `path` (a regular file of at most kMaxRulesFileSize bytes) and
// parses it as parseMaterialRules does.
bool readMaterialRules(const std::string& path, int materialCount, MaterialRules& rules, std::string& error);

// The rules made ready for judging many samples: each rule's bounds are worked out once.
class RuleMatcher {
public:
    explicit RuleMatcher(const MaterialRules& rules);

    // The material of the first rule that map sample (x, z) meets, or -1 when it meets none.
    // The grid must hold the sample (and its neighbours, for rules that limit the slope).
    int materialAt(const HeightGrid& grid, int x, int z) const;

    // materialAt for every sample the grid holds, in the grid's order; -1 for the rest.
    std::vector<int8_t> materialsOf(const HeightGrid& grid) const;

private:
    // A rule with its height range closed by infinities where it is open.
    struct Compiled {
        double lowestHeight;
        double highestHeight;
        bool limitsSlope;
        int material;
    };
    std::vector<Compiled> compiled_;
    std::vector<SlopeBounds> slopes_;
    std::vector<GroundCondition> conditions_;
};
