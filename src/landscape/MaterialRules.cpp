// The rules text read into rules, and the first rule a sample meets.
#include "landscape/MaterialRules.h"

#include "landscape/Records.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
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
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = path + ": " + (code ? code.message() : std::string("not a regular file")) + "; rules are read from a text file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, code);
    if (code || size > kMaxRulesFileSize) {
        error = path + ": " + (code ? code.message() : "the file is larger than a rules file can be (1 MiB)");
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file || file.bad()) {
        error = path + ": cannot read the rules file";
        return false;
    }
    return parseMaterialRules(text.str(), path, materialCount, rules, error);
}

int ruleMaterialAt(const MaterialRules& rules, const HeightGrid& grid, int x, int z)
{
    const double height = grid.at(x, z);
    double slope = -1.0;  // read once, when the first rule asks for it
    for (const MaterialRule& rule : rules.rules) {
        const GroundCondition& condition = rule.condition;
        if (!condition.heightWithin(height))
            continue;
        if (condition.limitsSlope()) {
            if (slope < 0.0)
                slope = sampleSlopeDegrees(grid, x, z);
            if (!condition.slopeWithin(slope))
                continue;
        }
        return rule.material;
    }
    return -1;
}
