// The rules text read into rules, and the first rule a sample meets.
#include "landscape/MaterialRules.h"

#include "landscape/InputFile.h"
#include "landscape/Records.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace {

std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool sameWord(const std::string& word, const char* keyword)
{
    std::string lower = word;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return lower == keyword;
}

// A whole word read as a finite number.
bool readNumber(const std::string& word, double& value)
{
    const char* end = word.data() + word.size();
    const auto [stop, problem] = std::from_chars(word.data(), end, value);
    return problem == std::errc() && stop == end && std::isfinite(value);
}

// One rule line (without its comment) that holds at least one word.
class RuleLine {
public:
    RuleLine(const std::vector<std::string>& words, int materialCount) : words_(words), materialCount_(materialCount) {}

    // Reads the rule, or says what is wrong with the line.
    bool read(MaterialRule& rule, std::string& problem)
    {
        const std::string& first = words_[0];
        const char* end = first.data() + first.size();
        int material = -1;
        const auto [stop, failed] = std::from_chars(first.data(), end, material);
        if (failed != std::errc() || stop != end) {
            problem = "\"" + first + "\" is not a material number; a rule reads MATERIAL height LO HI slope A B";
            return false;
        }
        if (material < 0 || material >= std::min(materialCount_, kMaxMaterials)) {
            problem = "material " + first + " is not in the landscape, whose materials are " +
                      (materialCount_ <= 0 ? std::string("none")
                                           : "0 ... " + std::to_string(std::min(materialCount_, kMaxMaterials) - 1));
            return false;
        }
        rule.material = material;
        bool height = false, slope = false;
        for (std::size_t w = 1; w < words_.size(); w += 3) {
            const std::string& keyword = words_[w];
            const bool isHeight = sameWord(keyword, "height");
            if (!isHeight && !sameWord(keyword, "slope")) {
                problem = "\"" + keyword + "\" is neither \"height\" nor \"slope\"";
                return false;
            }
            bool& seen = isHeight ? height : slope;
            if (seen) {
                problem = "\"" + keyword + "\" is given twice";
                return false;
            }
            seen = true;
            double low = 0.0, high = 0.0;
            if (w + 2 >= words_.size() || !readNumber(words_[w + 1], low) || !readNumber(words_[w + 2], high)) {
                problem = "\"" + keyword + "\" needs two numbers, its lowest and highest value";
                return false;
            }
            if (low > high) {
                problem = "the " + std::string(isHeight ? "height" : "slope") + " range runs from " + words_[w + 1] +
                          " down to " + words_[w + 2] + "; give its lowest value first";
                return false;
            }
            if (!isHeight && (low < 0.0 || high > 90.0)) {
                problem = "slopes lie between 0 and 90 degrees";
                return false;
            }
            GroundCondition& c = rule.condition;
            (isHeight ? c.lowestHeight : c.leastSlope) = low;
            (isHeight ? c.highestHeight : c.greatestSlope) = high;
        }
        return true;
    }

private:
    const std::vector<std::string>& words_;
    int materialCount_;
};

}  // namespace

bool MaterialRules::needSlopes() const
{
    return std::any_of(rules.begin(), rules.end(), [](const MaterialRule& r) { return r.condition.limitsSlope(); });
}

bool parseMaterialRules(const std::string& text, const std::string& name, int materialCount, MaterialRules& rules,
                        std::string& error)
{
    MaterialRules parsed;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty())
            continue;
        MaterialRule rule;
        rule.line = number;
        std::string problem;
        if (!RuleLine(words, materialCount).read(rule, problem)) {
            error = name + " line " + std::to_string(number) + ": " + problem;
            return false;
        }
        parsed.rules.push_back(rule);
    }
    if (parsed.rules.empty()) {
        error = name + ": there is no rule in it (a rule reads MATERIAL height LO HI slope A B)";
        return false;
    }
    rules = std::move(parsed);
    return true;
}

bool readMaterialRules(const std::string& path, int materialCount, MaterialRules& rules, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error, kMaxRulesFileSize)) {
        error += "; rules are read from a text file of at most 1 MiB";
        return false;
    }
    return parseMaterialRules(std::string(bytes.begin(), bytes.end()), path, materialCount, rules, error);
}

RuleMatcher::RuleMatcher(const MaterialRules& rules)
{
    constexpr double kOpen = std::numeric_limits<double>::infinity();
    for (const MaterialRule& rule : rules.rules) {
        const GroundCondition& c = rule.condition;
        compiled_.push_back({c.lowestHeight.value_or(-kOpen), c.highestHeight.value_or(kOpen), c.limitsSlope(),
                             rule.material});
        slopes_.emplace_back(c);
    }
}

int RuleMatcher::materialAt(const HeightGrid& grid, int x, int z) const
{
    const double height = grid.at(x, z);
    double gradient = -1.0;  // read once, when the first rule asks for it
    for (std::size_t r = 0; r < compiled_.size(); ++r) {
        const Compiled& rule = compiled_[r];
        if (height < rule.lowestHeight || height > rule.highestHeight)
            continue;
        if (rule.limitsSlope) {
            if (gradient < 0.0)
                gradient = sampleGradientSquared(grid, x, z);
            if (!slopes_[r].within(gradient))
                continue;
        }
        return rule.material;
    }
    return -1;
}

std::vector<int8_t> RuleMatcher::materialsOf(const HeightGrid& grid) const
{
    // Rule by rule over the samples still without a material: the same first match as
    // materialAt, in passes a processor predicts far better than a rule loop per sample.
    const std::size_t count = grid.heights.size();
    std::vector<double> gradients;
    const bool slopes = std::any_of(compiled_.begin(), compiled_.end(), [](const Compiled& r) { return r.limitsSlope; });
    if (slopes) {
        gradients.resize(count);
        for (int z = grid.top; z < grid.top + grid.depth; ++z)
            for (int x = grid.left; x < grid.left + grid.width; ++x)
                gradients[std::size_t(z - grid.top) * std::size_t(grid.width) + std::size_t(x - grid.left)] =
                    sampleGradientSquared(grid, x, z);
    }
    std::vector<int8_t> materials(count, -1);
    // Plain locals: the byte stores below could alias anything reached through members.
    int8_t* out = materials.data();
    const uint8_t* covered = grid.covered.data();
    const uint16_t* heights = grid.heights.data();
    const double* gradient = gradients.data();
    for (std::size_t r = 0; r < compiled_.size(); ++r) {
        const double lowest = compiled_[r].lowestHeight;
        const double highest = compiled_[r].highestHeight;
        const bool limitsSlope = compiled_[r].limitsSlope;
        const int8_t material = int8_t(compiled_[r].material);
        const SlopeBounds slope = slopes_[r];
        for (std::size_t p = 0; p < count; ++p) {
            if (out[p] >= 0 || !covered[p])
                continue;
            const double height = heights[p];
            if (height < lowest || height > highest)
                continue;
            if (limitsSlope && !slope.within(gradient[p]))
                continue;
            out[p] = material;
        }
    }
    return materials;
}
