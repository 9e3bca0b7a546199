// The sample Brushes.txt: a commented header, then one line per profile.
#include "SampleData.h"

#include <array>

namespace sample {

namespace {

// One profile: a name that appears only in the header's comment lines, and ten ring strengths from
// the innermost ring outwards.
struct Profile {
    const char* name;
    std::array<int, 10> rings;  // ring 0 innermost, 0..10
};

// A profile's index in this array is the number written after "Brush" and listed in the header, so
// reordering entries renumbers the profiles in the file.
constexpr Profile kProfiles[] = {
    {"soft round", {10, 10, 9, 8, 7, 5, 3, 2, 1, 0}},
    {"hard flat", {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    {"cone", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    {"plateau", {10, 10, 10, 10, 10, 10, 7, 4, 2, 0}},
    {"crater rim", {0, 1, 3, 6, 9, 10, 9, 6, 3, 1}},
    {"spike", {10, 6, 3, 2, 1, 0, 0, 0, 0, 0}},
    {"wide gentle", {3, 3, 3, 3, 3, 3, 3, 2, 2, 1}},
    {"rough", {10, 4, 8, 3, 9, 2, 7, 3, 5, 1}},
    {"small soft", {8, 6, 3, 1, 0, 0, 0, 0, 0, 0}},
    {"dome", {6, 6, 6, 5, 5, 4, 4, 3, 2, 1}},
};

}  // namespace

std::string brushFileText()
{
    std::string text =
        "# Tellurix brush profiles.\n"
        "# \"Brushes\" gives the number of profiles. Each \"Brush\" line gives the profile's\n"
        "# number and ten values 0..10, one per ring from the centre outwards; 10 means the\n"
        "# full brush strength. Write comments only above the first \"Brush\" line: inside the\n"
        "# list every word counts, so a comment there shifts the values after it.\n"
        "#\n";
    // The count comes from the array itself, so adding a profile updates the "Brushes" line and
    // both loops together.
    constexpr int count = int(sizeof kProfiles / sizeof kProfiles[0]);
    for (int p = 0; p < count; ++p)
        text += "#  " + std::to_string(p) + "  " + kProfiles[p].name + "\n";
    // The count line follows every header comment, so every "#" line stays above the first "Brush"
    // line, as the header text asks.
    text += "Brushes " + std::to_string(count) + "\n";
    for (int p = 0; p < count; ++p) {
        // For example, "plateau" at index 3 becomes "Brush 3 10 10 10 10 10 10 7 4 2 0".
        text += "Brush " + std::to_string(p);
        for (int v : kProfiles[p].rings)
            text += " " + std::to_string(v);
        text += "\n";
    }
    return text;
}

}  // namespace sample
