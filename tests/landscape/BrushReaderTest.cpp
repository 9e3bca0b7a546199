/*
 * Checks how BrushReader turns brush text into its table: a "Brushes" count line, then "Brush"
 * lines, each with a profile number and ten values 0..10, stored as tenths at table[10 * profile +
 * sample], with names taken from "# number name" comment lines. Accepted cases run through one
 * parameterised test that compares every sample. Refused cases first load a one-profile ramp, so
 * each failure can be shown to keep brushCount and table and to give an exact message naming the
 * file and line. Two tests cover readBrushFile with a real path and with a missing one.
 */
#include "landscape/BrushReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

using Profile = std::array<int, 10>;

// A profile with every sample v; for example, all(5) gives ten fives. It serves both as expected
// values and as input to line().
constexpr Profile all(int v) { return {v, v, v, v, v, v, v, v, v, v}; }

// Builds one list line; line(1, all(2)) gives "Brush 1 2 2 2 2 2 2 2 2 2 2" plus a newline, so
// lines can be joined into a text.
std::string line(int number, const Profile& p)
{
    std::string s = "Brush " + std::to_string(number);
    for (int v : p)
        s += " " + std::to_string(v);
    return s + "\n";
}

// kRamp and kFall differ at every sample, so a profile stored under the wrong number shows up in
// every comparison.
const Profile kRamp{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const Profile kFall{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// Test names from the cases' descriptions.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param)
{
    // Replaces every character that is not a letter or digit with '_', so "count zero" becomes
    // "count_zero". The cast to unsigned char keeps std::isalnum defined for bytes above 127.
    std::string name;
    for (const char* p = param.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

struct Accepted {
    const char* what;
    std::string text;
    std::vector<Profile> profiles;  // expected values 0..10, profile by profile
};

// Found by gtest through argument lookup in this namespace, so a failing case prints its
// description.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.what; }

class BrushTextAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(BrushTextAccepted, ReadsTheProfiles)
{
    const Accepted& c = GetParam();
    BrushReader reader;
    std::string error;
    ASSERT_TRUE(reader.readBrushText(c.text, "Brushes.txt", error)) << error;
    ASSERT_EQ(reader.brushCount, int(c.profiles.size()));
    for (std::size_t p = 0; p < c.profiles.size(); ++p)
        for (std::size_t j = 0; j < 10; ++j)
            EXPECT_EQ(reader.table[10 * p + j], 0.1f * float(c.profiles[p][j])) << "profile " << p << " sample " << j;
}

// Each case lists its expected profiles in number order, one per counted profile, and samples
// never read stay zero. In "numbers read up to the first other character", "+0" is profile 0, "7a"
// gives 7 and "x" gives 0, so the samples are 5, 7, 0, six zeros and 10. In the same-line comment
// case, "#" takes a sample slot as 0 and the rest of that line is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrushTextAccepted,
    ::testing::Values(
        Accepted{"comments before the count and before the list",
                 "# brushes\n# more\nBrushes 2\n# the list\n" + line(0, kRamp) + line(1, kFall), {kRamp, kFall}},
        Accepted{"profiles placed by their own number", "Brushes 2\n" + line(1, kRamp) + line(0, kFall),
                 {kFall, kRamp}},
        // The comment takes the place of the next "Brush", which is then read as profile
        // number 0, and the real number 1 becomes the first sample.
        Accepted{"a comment inside the list shifts the values",
                 "Brushes 2\n" + line(0, kRamp) + "# note\n" + line(1, all(5)),
                 {{1, 5, 5, 5, 5, 5, 5, 5, 5, 5}, all(0)}},
        Accepted{"a comment after a value on the same line shifts too",
                 "Brushes 1\nBrush 0 1 2 3 # x\n4 5 6 7 8 9\n", {{1, 2, 3, 0, 4, 5, 6, 7, 8, 9}}},
        Accepted{"lower-case brush is an ordinary word", "Brushes 1\n" + std::string("brush 0 9 9 9 9 9 9 9 9 9 9\n") +
                                                             line(0, all(2)),
                 {all(2)}},
        Accepted{"surplus line after the list is skipped",
                 "Brushes 1\n" + line(0, all(1)) + line(0, all(3)), {all(1)}},
        // The second surplus line starts the list again; what was read before stays.
        Accepted{"a restarted list keeps the profiles read before",
                 "Brushes 2\n" + line(0, all(1)) + line(1, all(2)) + line(1, all(3)) + line(1, all(4)),
                 {all(1), all(4)}},
        Accepted{"count larger than the lines leaves the rest zero",
                 "Brushes 3\n" + line(0, all(1)) + line(1, all(2)), {all(1), all(2), all(0)}},
        Accepted{"a line cut short keeps what it gave", "Brushes 1\nBrush 0 4 4 4", {{4, 4, 4, 0, 0, 0, 0, 0, 0, 0}}},
        Accepted{"the last value without a line end is kept",
                 "Brushes 1\nBrush 0 1 2 3 4 5 6 7 8 9 10", {kRamp}},
        Accepted{"a comment running into the end ends the text",
                 "Brushes 1\n" + line(0, kRamp) + "# last", {kRamp}},
        Accepted{"a count with no list gives zero profiles", "Brushes 2\n", {all(0), all(0)}},
        Accepted{"Windows line ends", "Brushes 1\r\n# c\r\nBrush 0 1 2 3 4 5 6 7 8 9 10\r\n", {kRamp}},
        Accepted{"numbers read up to the first other character",
                 "Brushes 1x\nBrush +0 +5 7a x 0 0 0 0 0 0 10\n", {{5, 7, 0, 0, 0, 0, 0, 0, 0, 10}}},
        Accepted{"byte 255 ends the text",
                 "Brushes 1\n" + line(0, all(6)) + "\xff" + "Brush 0 9 9 9 9 9 9 9 9 9 9\n", {all(6)}},
        Accepted{"a 99-character word is allowed", "Brushes 1\n" + std::string(99, 'w') + "\n" + line(0, all(7)),
                 {all(7)}}),
    caseName<Accepted>);

// Values 10, 5 and 0 must come out as exactly 1.0f, 0.5f and 0.0f, which fixes both the scale and
// the float type.
TEST(BrushReader, SamplesAreTenthsInSinglePrecision)
{
    BrushReader reader;
    std::string error;
    ASSERT_TRUE(reader.readBrushText("Brushes 1\nBrush 0 10 5 0 1 2 3 4 6 7 8\n", "Brushes.txt", error)) << error;
    EXPECT_EQ(reader.table[0], 1.0f);
    EXPECT_EQ(reader.table[1], 0.5f);
    EXPECT_EQ(reader.table[2], 0.0f);
}

// Comment lines before the count name profiles. Blanks, tabs, a trailing "\r" and trailing spaces
// are trimmed. The first name given for a number wins, and numbers at or past the count or written
// as "1x" are ignored. Profile 1 ends with an empty name, and a 60-character name is cut to 40.
TEST(BrushReader, CommentLinesNameTheProfilesByNumber)
{
    BrushReader reader;
    std::string error;
    const std::string text = "# Profiles:\n"
                             "#  0  soft round\r\n"
                             "#\t2\tcone  \n"
                             "# 2 second name for 2\n"
                             "# 7 beyond the count\n"
                             "# 1x not a number\n"
                             "#  1\n"
                             "# 3 " + std::string(60, 'n') + "\n"
                             "Brushes 4\n" + line(0, all(1)) + line(1, all(2)) + line(2, all(3)) + line(3, all(4));
    ASSERT_TRUE(reader.readBrushText(text, "Brushes.txt", error)) << error;
    // One name per counted profile, in profile order.
    EXPECT_EQ(reader.names, (std::vector<std::string>{"soft round", "", "cone", std::string(40, 'n')}));
    // table[10] is profile 1, sample 0, from all(2), so it must be 0.2f whatever the names.
    EXPECT_EQ(reader.table[10], 0.2f) << "the names change no value";
}

struct Refused {
    const char* what;
    std::string text;
    // The exact error text expected.
    std::string message;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.what; }

class BrushTextRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(BrushTextRefused, NamesTheFileTheLineAndTheProblemAndKeepsTheOldTable)
{
    const Refused& c = GetParam();
    BrushReader reader;
    std::string error;
    // Loads a known one-profile ramp first, so the later failure can be checked against it.
    ASSERT_TRUE(reader.readBrushText("Brushes 1\n" + line(0, kRamp), "Brushes.txt", error)) << error;

    EXPECT_FALSE(reader.readBrushText(c.text, "Brushes.txt", error));
    EXPECT_EQ(error, c.message);
    // A refused text must leave the count and every ramp value exactly as the first read left
    // them.
    ASSERT_EQ(reader.brushCount, 1);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(reader.table[j], 0.1f * float(kRamp[j]));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrushTextRefused,
    ::testing::Values(
        Refused{"empty", "", "Brushes.txt: there is no \"Brushes\" line giving the number of profiles"},
        Refused{"profile before the count", "# x\n" + line(0, kRamp),
                "Brushes.txt line 2: a profile comes before the \"Brushes\" line that gives their number"},
        Refused{"count zero", "Brushes 0\n", "Brushes.txt line 1: the number of profiles is 0, it must be at least 1"},
        Refused{"count missing", "# x\nBrushes\n",
                "Brushes.txt line 2: \"Brushes\" is not followed by the number of profiles"},
        Refused{"count a comment", "Brushes # 4\n",
                "Brushes.txt line 1: the number of profiles is 0, it must be at least 1"},
        Refused{"count negative", "# x\nBrushes -3\n",
                "Brushes.txt line 2: the number of profiles is -3, it must be at least 1"},
        Refused{"count too large", "Brushes 99999999999\n",
                "Brushes.txt line 1: the number of profiles is 2147483648, at most 1000 are allowed"},
        Refused{"profile number too large", "Brushes 2\n" + line(0, kRamp) + line(2, kRamp),
                "Brushes.txt line 3: the profile number 2 is outside 0..1"},
        Refused{"profile number negative", "Brushes 2\n" + line(-1, kRamp),
                "Brushes.txt line 2: the profile number -1 is outside 0..1"},
        Refused{"value too large", "Brushes 1\n# a\n\nBrush 0 1 2 12 4 5 6 7 8 9 10\n",
                "Brushes.txt line 4: the value 12 is outside 0..10"},
        Refused{"value negative", "Brushes 1\nBrush 0\n1 2 3\n-1 5 6 7 8 9 10\n",
                "Brushes.txt line 4: the value -1 is outside 0..10"},
        Refused{"word too long", "Brushes 1\n" + std::string(100, 'w') + "\n",
                "Brushes.txt line 2: a word is longer than 99 characters"},
        Refused{"word too long inside the list", "Brushes 1\nBrush 0 " + std::string(100, '1'),
                "Brushes.txt line 2: a word is longer than 99 characters"}),
    caseName<Refused>);

// readBrushFile places the profiles by their own numbers, as readBrushText does. A missing file
// fails with its path in the message and leaves the two profiles read before.
TEST(BrushReader, ReadsAFileAndNamesAMissingOne)
{
    TempDir dir;
    const std::string text = "Brushes 2\n" + line(1, kRamp) + line(0, kFall);
    ASSERT_TRUE(writeFileBytes(dir.file("Brushes.txt"), std::vector<uint8_t>(text.begin(), text.end())));

    BrushReader reader;
    std::string error;
    ASSERT_TRUE(reader.readBrushFile(dir.file("Brushes.txt"), error)) << error;
    ASSERT_EQ(reader.brushCount, 2);
    // table[0] is profile 0, from kFall, whose first value 10 gives 1.0f. table[10] is profile 1,
    // from kRamp, whose first value 1 gives 0.1f.
    EXPECT_EQ(reader.table[0], 1.0f);
    EXPECT_EQ(reader.table[10], 0.1f);

    EXPECT_FALSE(reader.readBrushFile(dir.file("missing.txt"), error));
    EXPECT_NE(error.find(dir.file("missing.txt")), std::string::npos) << error;
    EXPECT_EQ(reader.brushCount, 2);
}

TEST(BrushReader, MessageOfADamagedFileNamesItsPath)
{
    TempDir dir;
    const std::string text = "Brushes 1\nBrush 0 11\n";
    ASSERT_TRUE(writeFileBytes(dir.file("Brushes.txt"), std::vector<uint8_t>(text.begin(), text.end())));
    BrushReader reader;
    std::string error;
    EXPECT_FALSE(reader.readBrushFile(dir.file("Brushes.txt"), error));
    // From a file, the message starts with the full path rather than a bare name.
    EXPECT_EQ(error, dir.file("Brushes.txt") + " line 2: the value 11 is outside 0..10");
    // A reader whose first read fails stays empty: no profiles and no table.
    EXPECT_EQ(reader.brushCount, 0);
    EXPECT_EQ(reader.table, nullptr);
}

}  // namespace
