// Every character the readouts draw has a glyph in their font: a missing one would show as "?".
#include "app/FileNames.h"
#include "app/HelpRows.h"
#include "app/KeyTable.h"
#include "render/Readouts.h"
#include "support/GlTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ReadoutGlyphsGl : public GlTest {};

// The texts of the status line in every mode the editor has, long and brief.
std::vector<std::string> statusTexts()
{
    // The two masks bound the ground from opposite sides. limits sets a lowest height and a
    // greatest slope, and openBelow sets a highest height and a least slope, so all four bounds
    // appear in the limits texts.
    GroundCondition limits;
    limits.lowestHeight = 100;
    limits.greatestSlope = 30;
    GroundCondition openBelow;
    openBelow.highestHeight = 500;
    openBelow.leastSlope = 12.5;
    std::vector<StatusInput> inputs;
    // Seven tools times five mirror modes times two flag states gives 70 inputs. The flag turns on
    // every boolean and changes the signs and counts, so both the set and the unset wording of
    // each field is drawn.
    for (const Tool tool : {Tool::RaiseLower, Tool::Smooth, Tool::Flatten, Tool::Paint, Tool::Ramp, Tool::Rules,
                            Tool::Erode})
        for (const MirrorMode mirror :
             {MirrorMode::Off, MirrorMode::Vertical, MirrorMode::Horizontal, MirrorMode::Both, MirrorMode::Point})
            for (const bool on : {false, true}) {
                StatusInput input;
                input.tool = tool;
                // The strength is negative on the flagged pass and positive otherwise, so both
                // signs appear in the text.
                input.strength = on ? -2.0f : 2.0f;
                input.mirror = mirror;
                input.profileName = "Soft";
                input.rulesName = "rules.txt";
                input.mask.ground = on ? limits : openBelow;
                // The first member puts the ground point off the landscape on the unflagged pass
                // and on it otherwise, so the cursor texts are produced for both states.
                input.ground = {on, 12, 7, 3, 15, 412.5f, {}};
                input.fileName = "sample.lnd";
                input.modified = on;
                input.historyKept = on;
                input.helpSeen = on;
                input.flattenHeight = 200.0f;
                input.sculptLight = on;
                input.overview = on;
                input.recordsHeld = on ? 250 : 40;
                input.sharedBy = 4;
                input.linked = on;
                input.fullDetail = on;
                inputs.push_back(input);
            }
    std::vector<std::string> texts;
    for (const StatusInput& input : inputs) {
        // All 23 fields, brief forms included, are collected from each input, so the 70 inputs
        // give 1610 strings to check.
        const StatusFields f = describeStatus(input);
        for (const std::string* text :
             {&f.tool, &f.strength, &f.mirror, &f.mirrorBrief, &f.radius, &f.radiusBrief, &f.brush, &f.material,
              &f.materialBrief, &f.limits, &f.limitsBrief, &f.cursor, &f.cursorBrief, &f.file, &f.history, &f.hint,
              &f.view, &f.linked, &f.shared, &f.sharedBrief, &f.records, &f.recordsBrief, &f.detail})
            texts.push_back(*text);
    }
    return texts;
}

TEST_F(ReadoutGlyphsGl, EveryCharacterOfTheHelpPanelTheStatusLineAndTheCaptionsHasAGlyph)
{
    Readouts readouts;
    // A non-empty fontProblem stops the test here, since without a loaded font no glyph check
    // below would mean anything.
    ASSERT_EQ(readouts.fontProblem(), "");

    std::vector<std::string> texts = statusTexts();
    for (const HelpRow& row : helpRows(keyCommands())) {
        texts.push_back(row.keys);
        texts.push_back(row.action);
    }
    // Two footers with different arguments, so more than one wording of the footer is checked.
    texts.push_back(helpFooter({0, 25, 50, 25}));
    texts.push_back(helpFooter({0, 50, 50, 0}));
    texts.push_back(chooserMark(true));
    texts.push_back(chooserHint());
    // A default GroundSample and then one with found set cover both notices a pick can post.
    GroundSample sample;
    texts.push_back(pickedNotice(sample));
    sample.found = true;
    texts.push_back(pickedNotice(sample));
    texts.push_back(savedNotice(quotedFileName("/maps/sample.lnd"), 1234567));

    for (const std::string& text : texts) {
        const std::u32string missing = readouts.missingGlyphs(text);
        // On failure the message gives the number of misses and the first one as a hexadecimal
        // code point. The ternary avoids indexing an empty string.
        EXPECT_TRUE(missing.empty()) << "\"" << text << "\" has " << missing.size() << " character(s) without a glyph, "
                                     << "the first U+" << std::hex << (missing.empty() ? 0u : unsigned(missing[0]));
    }
}

// The check itself: a character outside the font's ranges is found, once, whatever its length
// in UTF-8, and a broken sequence counts as missing.
TEST_F(ReadoutGlyphsGl, MissingGlyphsAreFoundInUtf8)
{
    Readouts readouts;
    ASSERT_EQ(readouts.fontProblem(), "");
    // Each case pairs UTF-8 text with the exact missing characters in order. The first case must
    // miss nothing, and a repeated character is expected once. The last two cases are malformed
    // UTF-8 and expect U+FFFD.
    const struct {
        const char* text;
        std::u32string missing;
    } cases[] = {
        {"Rows 1\u201325 of 50 \u00b7 \u2014 \u2190 \u2265 \u00b0", U""},
        {"snow \u2603 and \u2603 again", U"\u2603"},
        {"a \U0001F600 b", U"\U0001F600"},
        {"cut \xE2\x80", U"\uFFFD"},
        {"stray \x80", U"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readouts.missingGlyphs(c.text), c.missing) << c.text;
}

}  // namespace
