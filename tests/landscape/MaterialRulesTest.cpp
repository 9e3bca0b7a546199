// Material rules: the text and what it refuses, and the rules applied to whole files, checked
// cell by cell against a plain reference over the exported heights.
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "landscape/MaterialRules.h"
#include "landscape/PaintRules.h"
#include "landscape/RecordSplit.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <string>

namespace {

// Parses with seven materials by default (0 to 6, as the messages show); a failure is a non-fatal
// EXPECT, so the rules filled so far are still returned.
MaterialRules parsed(const std::string& text, int materialCount = 7)
{
    MaterialRules rules;
    std::string error;
    EXPECT_TRUE(parseMaterialRules(text, "rules.txt", materialCount, rules, error)) << error;
    return rules;
}

TEST(MaterialRules, ReadsRulesCommentsAndOptionalClauses)
{
    const MaterialRules rules = parsed("# shores and cliffs\r\n"
                                       "3 height 0 40   # sand by the water\r\n"
                                       "\n"
                                       "  4 SLOPE 35.5 90\n"
                                       "2 slope 0 15 height 300 600\n"
                                       "1\n");
    ASSERT_EQ(rules.rules.size(), 4u);
    const MaterialRule& shore = rules.rules[0];
    EXPECT_EQ(shore.material, 3);
    EXPECT_EQ(shore.line, 2);
    // A height clause sets both optional bounds; a clause left out leaves its bounds empty.
    EXPECT_EQ(*shore.condition.lowestHeight, 0.0);
    EXPECT_EQ(*shore.condition.highestHeight, 40.0);
    EXPECT_FALSE(shore.condition.limitsSlope());
    EXPECT_EQ(rules.rules[1].line, 4);
    EXPECT_EQ(*rules.rules[1].condition.leastSlope, 35.5);
    EXPECT_FALSE(rules.rules[1].condition.limitsHeight());
    EXPECT_TRUE(rules.rules[2].condition.limitsHeight() && rules.rules[2].condition.limitsSlope());
    // The bare rule "1" limits nothing, so it meets every sample; needSlopes is true because at
    // least one rule limits slope.
    EXPECT_FALSE(rules.rules[3].condition.limitsAnything());
    EXPECT_TRUE(rules.needSlopes());
}

TEST(MaterialRules, RefusesWhatIsNotARuleNamingTheLine)
{
    struct Case {
        const char* text;
        int materialCount;
        const char* message;
    };
    // With 20 materials the limit is still 15, matching the four low attribute bits that
    // referenceWord writes; "nan" is refused as a number, and a stray trailing number is read as a
    // keyword.
    const Case cases[] = {
        {"3 height 0\n", 7, "rules.txt line 1: \"height\" needs two numbers"},
        {"# c\n\n2 slope 10 5\n", 7, "rules.txt line 3: the slope range runs from 10 down to 5"},
        {"2 height 50 10", 7, "rules.txt line 1: the height range runs from 50 down to 10"},
        {"1\nrock height 0 1\n", 7, "rules.txt line 2: \"rock\" is not a material number"},
        {"9 height 0 1\n", 7, "rules.txt line 1: material 9 is not in the landscape, whose materials are 0 ... 6"},
        {"16 height 0 1\n", 20, "rules.txt line 1: material 16 is not in the landscape, whose materials are 0 ... 15"},
        {"-1\n", 7, "rules.txt line 1: material -1 is not in the landscape"},
        {"2 height 0 1 height 2 3\n", 7, "rules.txt line 1: \"height\" is given twice"},
        {"2 slope 0 95\n", 7, "rules.txt line 1: slopes lie between 0 and 90 degrees"},
        {"2 colour 0 1\n", 7, "rules.txt line 1: \"colour\" is neither \"height\" nor \"slope\""},
        {"2 height 0 nan\n", 7, "rules.txt line 1: \"height\" needs two numbers"},
        {"2 height 0 1 3\n", 7, "rules.txt line 1: \"3\" is neither \"height\" nor \"slope\""},
        {"", 7, "rules.txt: there is no rule in it"},
        {"# only a comment\n   \n", 7, "rules.txt: there is no rule in it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Rules are filled with one rule first, so each failed parse can be checked to leave them
        // untouched.
        MaterialRules rules = parsed("1\n");
        std::string error;
        EXPECT_FALSE(parseMaterialRules(c.text, "rules.txt", c.materialCount, rules, error));
        // rfind(message, 0) == 0 checks only that error begins with the message; anything after it
        // is allowed.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(rules.rules.size(), 1u) << "the rules held before stay";
    }
}

// Rules files as editors write them: a byte-order mark first, any line ending; what cannot
// be seen in a word is shown in the message, and heights outside the file's range are refused.
TEST(MaterialRules, ReadsTextAsEditorsWriteItAndShowsWhatCannotBeSeen)
{
    struct Accepted {
        std::string text;
        std::vector<int> lines;  // of the rules read
    };
    for (const Accepted& c : {Accepted{"\xEF\xBB\xBF" "1 height 0 40\n2\n", {1, 2}},
                              Accepted{"1 height 0 40\r\n\r\n2\r\n", {1, 3}},
                              Accepted{"1 height 0 40\r# shores\r2\r", {1, 3}},
                              Accepted{"\xEF\xBB\xBF" "1\r\n2\n3\r4", {1, 2, 3, 4}},
                              Accepted{"1 height 0 2048\n", {1}}}) {
        SCOPED_TRACE(c.text);
        const MaterialRules rules = parsed(c.text);
        std::vector<int> lines;
        for (const MaterialRule& rule : rules.rules)
            lines.push_back(rule.line);
        EXPECT_EQ(lines, c.lines);
    }
    struct Refused {
        std::string text;
        std::string message;  // the whole message
    };
    for (const Refused& c : {
             // Heights run from 0 to 2048 inclusive, so both -5 and 2048.5 are refused with the
             // whole message.
             Refused{"1 height -5 3000\n", "rules.txt line 1: heights lie between 0 and 2048"},
             Refused{"1 height 0 2048.5\n", "rules.txt line 1: heights lie between 0 and 2048"},
             Refused{"1\r2 height 5\r", "rules.txt line 2: \"height\" needs two numbers, its lowest and highest value"},
             Refused{std::string("1\n2\0x height 0 1\n", 18),
                     "rules.txt line 2: \"2\\x00x\" is not a material number; a rule reads MATERIAL height LO HI slope A B"},
             Refused{"1 h\x01\x7F" "eight\xFF\xC3\xA9 0 1\n",
                     "rules.txt line 1: \"h\\x01\\x7Feight\\xFF\xC3\xA9\" is neither \"height\" nor \"slope\""},
             Refused{"\xEF\xBB\xBF\xEF\xBB\xBF" "1\n",
                     "rules.txt line 1: \"\xEF\xBB\xBF" "1\" is not a material number; a rule reads MATERIAL height LO HI "
                     "slope A B"},
         }) {
        SCOPED_TRACE(c.message);
        MaterialRules rules;
        std::string error;
        EXPECT_FALSE(parseMaterialRules(c.text, "rules.txt", 7, rules, error));
        EXPECT_EQ(error, c.message);
    }
}

// A long list of rules costs little: the samples taken by a rule are not visited again, and a
// rule that meets nothing visits few. Before, every rule went over every sample of the map.
TEST(MaterialRules, AHundredThousandRulesOnAFullMapAgreeWithTheFirstMatch)
{
    LandscapeBuilder full(255, 4, 1);
    // 255 squares in row-major order, 32 per row, each name their own record r + 1, so every
    // record is used once.
    for (int r = 0; r < 255; ++r)
        full.setMapEntry(r % 32, r / 32, r + 1);
    for (int r = 0; r < 255; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k)
            full.block(r).cells[k].height = uint16_t((r * 37 + (k % 17) * (k / 17) * 5) % 2049);
    LandscapeFile file;
    loadOrFail(file, full);
    const HeightGrid grid = heightGridOfFile(file);

    struct Case {
        const char* what;
        std::string first;   // one rule, then...
        std::vector<std::string> repeated;  // ...these in turn, 100,000 rules in all, then...
        std::string last;
    };
    for (const Case& c : {Case{"the first meets every sample", "1\n", {"2 slope 10 20\n"}, ""},
                          Case{"none meets any sample", "", {"2 slope 89.99 90 height 2000 2048\n", "2 slope 90 90\n"},
                               "3\n"},
                          Case{"each meets a few", "", {}, ""}}) {
        SCOPED_TRACE(c.what);
        std::string text = c.first;
        if (c.repeated.empty()) {
            for (int r = 0; r < 100000; ++r)
                text += std::to_string(r % 4) + " height " + std::to_string(r % 2049) + " " +
                        std::to_string(r % 2049) + " slope " + std::to_string(r % 89) + " 90\n";
        } else {
            for (std::size_t r = 0; r < 100000; ++r)
                text += c.repeated[r % c.repeated.size()];
        }
        text += c.last;
        const MaterialRules rules = parsed(text, 4);
        // Only materialsOf is timed; parsing the 100,000 lines happens before the clock starts.
        const auto start = std::chrono::steady_clock::now();
        const std::vector<int8_t> materials = RuleMatcher(rules).materialsOf(grid);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 10.0) << "a generous bound; 100,000 rules took 16 s before";
        const RuleMatcher matcher(rules);
        // A sparse lattice with steps of 53 and 61 is compared with the one-sample matcher;
        // uncovered samples must come out as -1.
        for (int z = 0; z < grid.depth; z += 53)
            for (int x = 0; x < grid.width; x += 61) {
                const std::size_t p = std::size_t(z) * std::size_t(grid.width) + std::size_t(x);
                ASSERT_EQ(materials[p], grid.covered[p] ? matcher.materialAt(grid, x, z) : -1) << x << ", " << z;
            }
    }
}

TEST(MaterialRules, ReadsOnlyARegularFile)
{
    TempDir dir;
    MaterialRules rules;
    std::string error;
    EXPECT_FALSE(readMaterialRules(dir.path(), 7, rules, error));
    EXPECT_NE(error.find("rules are read from a text file"), std::string::npos) << error;
    EXPECT_FALSE(readMaterialRules(dir.file("missing.txt"), 7, rules, error));
    EXPECT_EQ(error.rfind(dir.file("missing.txt"), 0), 0u) << error;
    std::ofstream(dir.file("rules.txt")) << "2 slope 30 90\n5 height 0 1 colour\n";
    EXPECT_FALSE(readMaterialRules(dir.file("rules.txt"), 7, rules, error));
    EXPECT_EQ(error, dir.file("rules.txt") + " line 2: \"colour\" is neither \"height\" nor \"slope\"");
}

// The reference: the exported heights, the slope from its definition, the first rule met.
class Reference {
public:
    // The constructor exports the heights and stores each sample's slope in degrees as the
    // arctangent of the gradient magnitude.
    explicit Reference(const LandscapeFile& file) : map_(exportHeights(file)), slopes_(kHeightmapPixels)
    {
        for (int z = 0; z < kHeightmapSide; ++z)
            for (int x = 0; x < kHeightmapSide; ++x)
                slopes_[std::size_t(z) * kHeightmapSide + std::size_t(x)] =
                    std::atan(gradient(x, z)) * 180.0 / std::numbers::pi;
    }

    // Rules are tried in order and the first whose bounds all hold wins; bounds are inclusive
    // because only strict < and > reject, so "slope 0 0" meets exactly flat ground; if no rule is
    // met the result is -1.
    int material(const MaterialRules& rules, int x, int z) const
    {
        const double height = h(x, z);
        const double slope = slopes_[std::size_t(z) * kHeightmapSide + std::size_t(x)];
        for (const MaterialRule& rule : rules.rules) {
            const GroundCondition& c = rule.condition;
            if (c.lowestHeight && height < *c.lowestHeight)
                continue;
            if (c.highestHeight && height > *c.highestHeight)
                continue;
            if (c.leastSlope && slope < *c.leastSlope)
                continue;
            if (c.greatestSlope && slope > *c.greatestSlope)
                continue;
            return rule.material;
        }
        return -1;
    }

private:
    // A sample counts only when it lies on the heightmap and is covered by a block.
    bool inside(int x, int z) const
    {
        return x >= 0 && z >= 0 && x < kHeightmapSide && z < kHeightmapSide &&
               map_.covered[std::size_t(z) * kHeightmapSide + std::size_t(x)];
    }
    double h(int x, int z) const { return map_.heights[std::size_t(z) * kHeightmapSide + std::size_t(x)]; }
    // The steepness of the plane a + b dx + c dz that fits the heights round (x, z) best, by
    // weighted least squares (weights 1-2-1 along each axis, the covered samples within
    // one), solved by Cramer's rule on the normal equations.
    double gradient(int x, int z) const
    {
        // An uncovered sample gets slope 0, which is never read for it because uncovered cells
        // keep their word.
        if (!inside(x, z))
            return 0.0;
        const double weights[3] = {1, 2, 1};
        double m[3][3] = {}, v[3] = {};
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!inside(x + dx, z + dz))
                    continue;
                // The product of the axis weights gives 4 at the centre, 2 at the edge neighbours
                // and 1 at the corners; uncovered neighbours are left out.
                const double w = weights[dx + 1] * weights[dz + 1];
                const double row[3] = {1.0, double(dx), double(dz)};
                // This accumulates the normal equations: m sums w times row times row transposed,
                // and v sums w times row times the height.
                for (int i = 0; i < 3; ++i) {
                    v[i] += w * row[i] * h(x + dx, z + dz);
                    for (int j = 0; j < 3; ++j)
                        m[i][j] += w * row[i] * row[j];
                }
            }
        const auto det = [](const double a[3][3]) {
            return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                   a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        };
        // Every covered sample has covered ground along both axes round it (blocks are squares).
        const double whole = det(m);
        double slopes[2];
        for (int k = 1; k <= 2; ++k) {
            double replaced[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    replaced[i][j] = j == k ? v[i] : m[i][j];
            // Replacing column k of m with v and dividing determinants gives coefficient b when k
            // is 1 and c when k is 2, which is then divided by 17.0.
            slopes[k - 1] = det(replaced) / whole / 17.0;
        }
        // The steepness is the length of the (b, c) gradient vector.
        return std::hypot(slopes[0], slopes[1]);
    }

    Heightmap map_;
    std::vector<double> slopes_;  // degrees, by sample
};

// The attribute word the reference gives cell (i, j) of square (a, c) whose word was `word`.
uint16_t referenceWord(const Reference& reference, const MaterialRules& rules, int a, int c, int i, int j,
                       uint16_t word)
{
    // Cell (i, j) of square (a, c) is sample (16a + i, 16c + j), so neighbouring squares share an
    // edge sample; for example, a = 2, i = 16 and a = 3, i = 0 both give 48.
    const int material = reference.material(rules, 16 * a + i, 16 * c + j);
    // The material replaces the low four bits and the upper twelve bits are kept; with no rule met
    // the word stays as it was.
    return material < 0 ? word : uint16_t((word & 0xFFF0) | material);
}

// More than the first few rules go over the samples left in a tree; the last set reaches it
// with rules at the edges of the slopes.
const std::vector<std::pair<std::string, std::string>> kRuleSets = [] {
    // Forty identical rules come before the six distinct ones; the flat, sheer and 30-to-31 slope
    // bounds test the edges of the slope range, and the closing bare "5" meets everything else.
    std::string many;
    for (int r = 0; r < 40; ++r)
        many += "6 height 2047 2048 slope 80 90\n";
    many += "3 slope 0 0\n1 slope 90 90\n4 slope 30 31\n2 height 100 101\n0 height 0 0\n5\n";
    return std::vector<std::pair<std::string, std::string>>{
        {"heights", "0 height 0 60\n4 height 700 2048\n"},
        {"slopes", "3 slope 30 90\n6 slope 0 4.5\n"},
        {"both", "2 height 100 400 slope 10 30\n"},
        {"neither", "5\n"},
        {"flat and sheer", "3 slope 0 0\n1 slope 90 90\n"},
        {"all four", "3 slope 35 90\n0 height 0 40\n2 height 300 600 slope 0 15\n1\n"},
        {"many", many},
    };
}();

TEST(MaterialRules, EveryCellOfTheSamplesAgreesWithTheReference)
{
    // The three sample files are loaded from the build directory named by TELLURIX_BINARY_DIR.
    for (const char* name : {"sample.lnd", "large.lnd", "tiny.lnd"}) {
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(file.load(std::string(TELLURIX_BINARY_DIR) + "/" + name, error)) << error;
        const Reference reference(file);
        for (const auto& [what, text] : kRuleSets) {
            SCOPED_TRACE(std::string(name) + ", " + what);
            const MaterialRules rules = parsed(text);
            std::vector<uint8_t> image;
            // Starting at -1 makes the count comparison fail if paintRulesImage never writes it.
            int cellsChanged = -1;
            const bool applied = paintRulesImage(file, rules, true, name, image, error, &cellsChanged);

            // Squares that share a record must agree, or the split must need more records than
            // a map can name.
            std::map<int, std::vector<uint16_t>> wordsOfRecord;
            bool differ = false;
            int expectChanged = 0;
            for (int a = 0; a < kMapSide; ++a)
                for (int c = 0; c < kMapSide; ++c) {
                    // The map index is kMapSide * row + column; 0 means the square has no block,
                    // otherwise the entry is the record number counting from 1.
                    const int entry = file.header->blockMap[kMapSide * c + a];
                    if (entry == 0)
                        continue;
                    std::vector<uint16_t> words;
                    for (int k = 0; k < kCellsPerBlock; ++k) {
                        const uint16_t word = file.blockRecords[entry - 1].cells[k].attributes;
                        // Cell k lies at column k % 17 and row k / 17 of its square.
                        words.push_back(referenceWord(reference, rules, a, c, k % 17, k / 17, word));
                        expectChanged += words.back() != word ? 1 : 0;
                    }
                    const auto [it, first] = wordsOfRecord.emplace(entry, words);
                    differ = differ || (!first && it->second != words);
                }
            // A refusal is acceptable only when sharing squares really differ and the split would
            // need more than 255 records.
            if (!applied) {
                EXPECT_TRUE(differ);
                EXPECT_NE(error.find("but a block map can name at most 255"), std::string::npos) << error;
                continue;
            }
            EXPECT_EQ(cellsChanged, expectChanged);
            LandscapeFile out;
            ASSERT_TRUE(loadImage(out, image, error)) << error;
            for (int a = 0; a < kMapSide; ++a)
                for (int c = 0; c < kMapSide; ++c) {
                    // Splitting may renumber records, so each square's output is found through its
                    // own map entry rather than by record number.
                    const int before = file.header->blockMap[kMapSide * c + a];
                    const int after = out.header->blockMap[kMapSide * c + a];
                    ASSERT_EQ(after == 0, before == 0);
                    if (before == 0)
                        continue;
                    const CellRecord* was = file.blockRecords[before - 1].cells;
                    const CellRecord* now = out.blockRecords[after - 1].cells;
                    for (int k = 0; k < kCellsPerBlock; ++k) {
                        ASSERT_EQ(now[k].attributes, referenceWord(reference, rules, a, c, k % 17, k / 17, was[k].attributes))
                            << "square " << a << ", " << c << ", cell " << k;
                        // Painting changes only attribute words; every height must stay as it was.
                        ASSERT_EQ(now[k].height, was[k].height);
                    }
                }
        }
    }
}

// Squares sharing a record that the rules would paint differently: refused without a split,
// given records of their own with one, and refused when that needs more than 255 records.
TEST(MaterialRules, SquaresSharingARecordFollowTheSplitRules)
{
    // Square (0, 0)'s seam with the high square (1, 0) is steep; its twin at (5, 5) lies flat.
    LandscapeBuilder twins = fixtureLandscape({{0, 0, 100}, {1, 0, 500}, {3, 0, 100}}, 5);
    // (5,5) names record 1, the same as (0,0), and (7,7) names record 3, the same as (3,0).
    twins.setMapEntry(5, 5, 1);
    twins.setMapEntry(7, 7, 3);  // shares with (3, 0) and gets the same materials
    // 255 records, the first named again by a flat square.
    const LandscapeBuilder full = fullRecordsLandscape(5, 100, 1, 500);

    struct Case {
        const char* what;
        const LandscapeBuilder& builder;
        const char* rules;
        bool split;
        const char* message;  // empty when applied
        int records;          // after applying
    };
    // Only the (0,0) and (5,5) twins differ, so a split adds one record, taking 3 to 4; twins that
    // agree keep 3; the full landscape would need 256.
    const Case cases[] = {
        {"differing twins", twins, "4 slope 30 90\n", false,
         "in.lnd: squares (column 0, row 0) and (column 5, row 5) share block record 1 but the rules give them "
         "different materials (give --split to give them records of their own)",
         0},
        {"twins split", twins, "4 slope 30 90\n", true, "", 4},
        {"twins that agree", twins, "4 height 0 200\n", false, "", 3},
        {"no room to split", full, "4 slope 30 90\n", true,
         "in.lnd: giving every differing square a record of its own needs 256 block records, but a block map can "
         "name at most 255",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LandscapeFile file;
        loadOrFail(file, c.builder);
        MaterialRules rules = parsed(c.rules, 5);
        // The image starts as {1, 2, 3} so a refusal can be checked to leave it untouched.
        std::vector<uint8_t> image{1, 2, 3};
        std::string error;
        const bool applied = paintRulesImage(file, rules, c.split, "in.lnd", image, error);
        if (*c.message) {
            EXPECT_FALSE(applied);
            EXPECT_EQ(error, c.message);
            EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3}));
            continue;
        }
        ASSERT_TRUE(applied) << error;
        LandscapeFile out;
        ASSERT_TRUE(loadImage(out, image, error)) << error;
        EXPECT_EQ(out.blockRecordCount(), c.records);
        // The lambda reads the low material bits of cell (i, j) of square (a, c2); c2 avoids
        // clashing with the loop's Case c.
        const auto material = [&](int a, int c2, int i, int j) {
            const int entry = out.header->blockMap[kMapSide * c2 + a];
            return out.blockRecords[entry - 1].cells[i + 17 * j].attributes & kMaterialMask;
        };
        if (c.split) {
            // Cell (16, 8) is on the steep seam with (1,0) and gets 4, while its flat twin at
            // (5,5) keeps material 0.
            EXPECT_EQ(material(0, 0, 16, 8), 4);
            EXPECT_EQ(material(5, 5, 16, 8), 0);
            EXPECT_EQ(out.header->blockMap[kMapSide * 7 + 7], 3) << "squares that agree keep sharing";
        } else {
            // Only "twins that agree" reaches this branch; both twins lie at height 100 within 0
            // to 200, so their centre cell (8, 8) gets 4.
            EXPECT_EQ(material(0, 0, 8, 8), 4);
            EXPECT_EQ(material(5, 5, 8, 8), 4);
        }
    }
}

}  // namespace
