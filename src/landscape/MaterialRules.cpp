// The rules text read into rules, and the first rule a sample meets.
#include "landscape/MaterialRules.h"

#include "landscape/Heightmap.h"
#include "landscape/InputFile.h"
#include "landscape/Records.h"
#include "landscape/ShownText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

std::string quoted(std::string_view word) { return "\"" + shown(word) + "\""; }

// The words of a line, split at white space (space, tab, vertical tab, form feed).
void wordsOf(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    for (std::size_t at = 0; at < line.size();) {
        while (at < line.size() && space(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !space(line[at]))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
}

bool sameWord(std::string_view word, std::string_view keyword)
{
    return word.size() == keyword.size() &&
           std::equal(word.begin(), word.end(), keyword.begin(),
                      [](char w, char k) { return std::tolower(static_cast<unsigned char>(w)) == k; });
}

// A whole word read as a finite number.
bool readNumber(std::string_view word, double& value)
{
    const char* end = word.data() + word.size();
    const auto [stop, problem] = std::from_chars(word.data(), end, value);
    return problem == std::errc() && stop == end && std::isfinite(value);
}

// One rule line (without its comment) that holds at least one word.
class RuleLine {
public:
    RuleLine(const std::vector<std::string_view>& words, int materialCount) : words_(words), materialCount_(materialCount)
    {
    }

    // Reads the rule, or says what is wrong with the line.
    bool read(MaterialRule& rule, std::string& problem)
    {
        const std::string_view first = words_[0];
        const char* end = first.data() + first.size();
        int material = -1;
        const auto [stop, failed] = std::from_chars(first.data(), end, material);
        if (failed != std::errc() || stop != end) {
            problem = quoted(first) + " is not a material number; a rule reads MATERIAL height LO HI slope A B";
            return false;
        }
        if (material < 0 || material >= std::min(materialCount_, kMaxMaterials)) {
            problem = "material " + shown(first) + " is not in the landscape, whose materials are " +
                      (materialCount_ <= 0 ? std::string("none")
                                           : "0 ... " + std::to_string(std::min(materialCount_, kMaxMaterials) - 1));
            return false;
        }
        rule.material = material;
        bool height = false, slope = false;
        for (std::size_t w = 1; w < words_.size(); w += 3) {
            const std::string_view keyword = words_[w];
            const bool isHeight = sameWord(keyword, "height");
            if (!isHeight && !sameWord(keyword, "slope")) {
                problem = quoted(keyword) + " is neither \"height\" nor \"slope\"";
                return false;
            }
            bool& seen = isHeight ? height : slope;
            if (seen) {
                problem = quoted(keyword) + " is given twice";
                return false;
            }
            seen = true;
            double low = 0.0, high = 0.0;
            if (w + 2 >= words_.size() || !readNumber(words_[w + 1], low) || !readNumber(words_[w + 2], high)) {
                problem = quoted(keyword) + " needs two numbers, its lowest and highest value";
                return false;
            }
            if (low > high) {
                problem = "the " + std::string(isHeight ? "height" : "slope") + " range runs from " +
                          shown(words_[w + 1]) + " down to " + shown(words_[w + 2]) + "; give its lowest value first";
                return false;
            }
            if (!isHeight && (low < 0.0 || high > 90.0)) {
                problem = "slopes lie between 0 and 90 degrees";
                return false;
            }
            if (isHeight && (low < 0.0 || high > double(kHighestHeight))) {
                problem = "heights lie between 0 and " + std::to_string(kHighestHeight);
                return false;
            }
            GroundCondition& c = rule.condition;
            (isHeight ? c.lowestHeight : c.leastSlope) = low;
            (isHeight ? c.highestHeight : c.greatestSlope) = high;
        }
        return true;
    }

private:
    const std::vector<std::string_view>& words_;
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
    // A byte-order mark, which some editors put first, is no part of the first rule; lines
    // end in LF, CR LF or CR alone.
    const std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    int number = 0;
    std::vector<std::string_view> words;
    const std::string_view all = text;
    for (std::size_t at = start; at < all.size();) {
        const std::size_t end = std::min(all.find_first_of("\r\n", at), all.size());
        std::string_view line = all.substr(at, end - at);
        at = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++number;
        const std::size_t comment = line.find('#');
        if (comment != std::string_view::npos)
            line = line.substr(0, comment);
        wordsOf(line, words);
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
        conditions_.push_back(c);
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

namespace {

// A sample as the rules judge it: its height, its squared gradient and where it lies in the
// grid's order.
struct RuledSample {
    double height;
    double gradient;
    std::size_t index;
};

// The part of the (height, squared gradient) plane a rule can meet, bounds included.
struct RuleBox {
    double lowestHeight, highestHeight;
    double leastGradient, greatestGradient;
};

// The samples still without a material, in a tree that splits them alternately by height and
// by squared gradient. A rule visits only the parts of the tree its box reaches and that still
// hold samples, so a long list of rules costs about the square root of the samples for each
// rule that meets few, and nothing once every sample has its material.
class SampleTree {
public:
    explicit SampleTree(std::vector<RuledSample> samples) : samples_(std::move(samples)), taken_(samples_.size(), 0)
    {
        if (!samples_.empty())
            build(0, samples_.size(), 0);
    }

    bool empty() const { return nodes_.empty() || nodes_[0].alive == 0; }

    // Takes every sample left in `box` for which `meets` holds and gives it `material`.
    template <class Meets>
    void take(const RuleBox& box, const Meets& meets, int8_t material, int8_t* out)
    {
        if (!nodes_.empty())
            takeFrom(0, box, meets, material, out);
    }

private:
    static constexpr std::size_t kLeafSize = 16;

    struct Node {
        double lowestHeight, highestHeight, leastGradient, greatestGradient;
        std::size_t begin, end;
        std::size_t alive;
        uint32_t first = 0, second = 0;  // children; none in a leaf
    };

    uint32_t build(std::size_t begin, std::size_t end, int depth)
    {
        const uint32_t at = uint32_t(nodes_.size());
        nodes_.push_back(Node{0, 0, 0, 0, begin, end, end - begin});
        if (end - begin > kLeafSize) {
            const std::size_t middle = begin + (end - begin) / 2;
            const bool byHeight = depth % 2 == 0;
            std::nth_element(samples_.begin() + std::ptrdiff_t(begin), samples_.begin() + std::ptrdiff_t(middle),
                             samples_.begin() + std::ptrdiff_t(end),
                             [byHeight](const RuledSample& l, const RuledSample& r) {
                                 return byHeight ? l.height < r.height : l.gradient < r.gradient;
                             });
            const uint32_t first = build(begin, middle, depth + 1);
            const uint32_t second = build(middle, end, depth + 1);
            Node& node = nodes_[at];
            node.first = first;
            node.second = second;
            const Node& l = nodes_[first];
            const Node& r = nodes_[second];
            node.lowestHeight = std::min(l.lowestHeight, r.lowestHeight);
            node.highestHeight = std::max(l.highestHeight, r.highestHeight);
            node.leastGradient = std::min(l.leastGradient, r.leastGradient);
            node.greatestGradient = std::max(l.greatestGradient, r.greatestGradient);
            return at;
        }
        Node& node = nodes_[at];
        node.lowestHeight = node.leastGradient = std::numeric_limits<double>::infinity();
        node.highestHeight = node.greatestGradient = -std::numeric_limits<double>::infinity();
        for (std::size_t p = begin; p < end; ++p) {
            node.lowestHeight = std::min(node.lowestHeight, samples_[p].height);
            node.highestHeight = std::max(node.highestHeight, samples_[p].height);
            node.leastGradient = std::min(node.leastGradient, samples_[p].gradient);
            node.greatestGradient = std::max(node.greatestGradient, samples_[p].gradient);
        }
        return at;
    }

    template <class Meets>
    std::size_t takeFrom(uint32_t at, const RuleBox& box, const Meets& meets, int8_t material, int8_t* out)
    {
        Node& node = nodes_[at];
        if (node.alive == 0 || box.highestHeight < node.lowestHeight || box.lowestHeight > node.highestHeight ||
            box.greatestGradient < node.leastGradient || box.leastGradient > node.greatestGradient)
            return 0;
        std::size_t taken = 0;
        if (node.first == 0) {
            for (std::size_t p = node.begin; p < node.end; ++p) {
                if (taken_[p] || !meets(samples_[p]))
                    continue;
                taken_[p] = 1;
                out[samples_[p].index] = material;
                ++taken;
            }
        } else {
            taken = takeFrom(node.first, box, meets, material, out) + takeFrom(node.second, box, meets, material, out);
        }
        nodes_[at].alive -= taken;
        return taken;
    }

    std::vector<RuledSample> samples_;
    std::vector<uint8_t> taken_;
    std::vector<Node> nodes_;
};

// The squared gradients a slope bound in degrees can let through, a little wider than the
// bound so that the exact judgement at the samples decides.
double gradientBound(double degrees, bool least)
{
    constexpr double kWider = 1e-6;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (degrees < 0.0)
        return least ? -kInfinity : -1.0;
    if (degrees >= 90.0 && !least)
        return kInfinity;
    // No finite squared gradient reaches 90 degrees; a bound of 90 or more lets through only
    // gradients beyond that of a hair below 90.
    const double t = std::tan(std::min(degrees, 89.9999999) * (3.14159265358979323846 / 180.0));
    return least ? t * t * (1.0 - kWider) : t * t * (1.0 + kWider);
}

}  // namespace

std::vector<int8_t> RuleMatcher::materialsOf(const HeightGrid& grid) const
{
    // Rule by rule over the samples still without a material, which gives each sample the
    // material of the first rule it meets, as materialAt does. The first rules go over a list
    // of those samples that shrinks as they are taken; a long list of rules goes on with the
    // samples left in a tree, where a rule visits only the samples its bounds can reach.
    constexpr std::size_t kRulesBeforeTree = 32;
    const bool slopes = std::any_of(compiled_.begin(), compiled_.end(), [](const Compiled& r) { return r.limitsSlope; });
    // Rows with no block under them are passed over whole, each in one comparison: the blocks
    // of a map often cover a small part of it, and the rest was most of the work.
    const std::size_t width = std::size_t(std::max(grid.width, 0));
    const std::vector<uint8_t> bareRow(width, 0);
    std::vector<RuledSample> samples;
    for (int z = grid.top; z < grid.top + grid.depth; ++z) {
        const std::size_t row = std::size_t(z - grid.top) * width;
        if (width == 0 || std::memcmp(&grid.covered[row], bareRow.data(), width) == 0)
            continue;
        for (int x = grid.left; x < grid.left + grid.width; ++x) {
            const std::size_t p = row + std::size_t(x - grid.left);
            if (grid.covered[p])
                samples.push_back({double(grid.heights[p]), slopes ? sampleGradientSquared(grid, x, z) : 0.0, p});
        }
    }
    std::vector<int8_t> materials(grid.heights.size(), -1);
    const auto meets = [this](std::size_t r, const RuledSample& sample) {
        const Compiled& rule = compiled_[r];
        return sample.height >= rule.lowestHeight && sample.height <= rule.highestHeight &&
               (!rule.limitsSlope || slopes_[r].within(sample.gradient));
    };
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The bounds of rule r; the squared gradients a little wider than the exact judgement.
    const auto boxOf = [&](std::size_t r) {
        const Compiled& rule = compiled_[r];
        const GroundCondition& condition = conditions_[r];
        RuleBox box{rule.lowestHeight, rule.highestHeight, -kInfinity, kInfinity};
        if (rule.limitsSlope) {
            if (condition.leastSlope)
                box.leastGradient = gradientBound(*condition.leastSlope, true);
            if (condition.greatestSlope)
                box.greatestGradient = gradientBound(*condition.greatestSlope, false);
        }
        return box;
    };
    std::size_t r = 0;
    for (; r < compiled_.size() && r < kRulesBeforeTree && !samples.empty(); ++r) {
        // Plain locals: the byte stores below could alias anything reached through members.
        const RuleBox box = boxOf(r);
        const bool limitsSlope = compiled_[r].limitsSlope;
        const int8_t material = int8_t(compiled_[r].material);
        const SlopeBounds slope = slopes_[r];
        int8_t* out = materials.data();
        RuledSample* kept = samples.data();
        for (const RuledSample& sample : samples) {
            if (sample.height >= box.lowestHeight && sample.height <= box.highestHeight &&
                (!limitsSlope || (sample.gradient >= box.leastGradient && sample.gradient <= box.greatestGradient &&
                                  slope.within(sample.gradient))))
                out[sample.index] = material;
            else
                *kept++ = sample;
        }
        samples.resize(std::size_t(kept - samples.data()));
    }
    if (r == compiled_.size() || samples.empty())
        return materials;

    SampleTree tree(std::move(samples));
    for (; r < compiled_.size() && !tree.empty(); ++r)
        tree.take(
            boxOf(r), [&](const RuledSample& sample) { return meets(r, sample); }, int8_t(compiled_[r].material),
            materials.data());
    return materials;
}
