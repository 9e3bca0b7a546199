// What the status line says for a given state, field by field; the file size in messages;
// the colour of the material chip.
#include "render/StatusModel.h"

#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// Builds a cursor that is on the landscape at the given block column and row, cell column and row,
// and ground height. The cursor, sharing and stroke-cost cases need it because those fields read
// differently once onLandscape is true.
GroundPoint groundAt(int column, int row, int i, int j, float height)
{
    GroundPoint ground;
    ground.onLandscape = true;
    ground.blockColumn = column;
    ground.blockRow = row;
    ground.cellColumn = i;
    ground.cellRow = j;
    ground.height = height;
    return ground;
}

// The expected texts show what a default StatusInput reads as: tool Raise, strength +2.00,
// Material 2, cursor off the landscape, no mirror, no history and the help hint still shown.
TEST(StatusModel, EachFieldSaysWhatTheStateHolds)
{
    // One case per expectation, so a failure names it by its what text. set changes only what the
    // case is about, and field points at the one StatusFields string the case checks.
    struct Case {
        const char* what;
        std::function<void(StatusInput&)> set;
        // A pointer to a std::string member lets one loop check any field, long or brief.
        std::string StatusFields::*field;
        std::string expected;
    } const cases[] = {
        {"height brush raising", [](StatusInput&) {}, &StatusFields::tool, "Raise"},
        {"negative strength lowers", [](StatusInput& s) { s.strength = -0.05f; }, &StatusFields::tool, "Lower"},
        {"painting, whatever the strength",
         [](StatusInput& s) {
             // Painting ignores the sign: a negative strength still reads as Paint, not as some
             // opposite of painting.
             s.tool = Tool::Paint;
             s.strength = -3.0f;
         },
         &StatusFields::tool, "Paint"},
        {"smoothing", [](StatusInput& s) { s.tool = Tool::Smooth; }, &StatusFields::tool, "Smooth"},
        {"flattening, with a negative strength",
         [](StatusInput& s) {
             // Flattening ignores the sign too, unlike the height brush, where a negative strength
             // turns Raise into Lower.
             s.tool = Tool::Flatten;
             s.strength = -1.0f;
         },
         &StatusFields::tool, "Flatten"},
        {"eroding", [](StatusInput& s) { s.tool = Tool::Erode; }, &StatusFields::tool, "Erode"},
        {"the road tool following the ground", [](StatusInput& s) { s.tool = Tool::Road; }, &StatusFields::tool,
         "Road"},
        {"a road with a greatest grade, even from end to end, painted",
         [](StatusInput& s) {
             // All three road options join into the tool text in a fixed order: grade, then bed,
             // then paint.
             s.tool = Tool::Road;
             s.road.gradeDegrees = 8.0f;
             s.road.bed = RoadBed::EvenEnds;
             s.road.paint = true;
         },
         &StatusFields::tool, "Road: grade \u2264 8\u00b0, even end to end, painted"},
        {"a river with its depth, even from point to point",
         [](StatusInput& s) {
             // A river depth changes the label from Road to River, and the depth replaces the
             // grade in the text.
             s.tool = Tool::Road;
             s.road.riverDepth = 14.0f;
             s.road.bed = RoadBed::EvenPoints;
         },
         &StatusFields::tool, "River: 14 deep, even point to point"},
        {"the road options say nothing for another tool",
         [](StatusInput& s) {
             // The same river depth that changes the road tool's text leaves Smooth's text
             // unchanged.
             s.tool = Tool::Smooth;
             s.road.riverDepth = 14.0f;
         },
         &StatusFields::tool, "Smooth"},
        {"sharpening", [](StatusInput& s) { s.tool = Tool::Sharpen; }, &StatusFields::tool, "Sharpen"},
        {"sharpening inverted softens",
         [](StatusInput& s) {
             // A negative strength renames Sharpen as Soften, much as it turns Raise into Lower.
             s.tool = Tool::Sharpen;
             s.strength = -1.0f;
         },
         &StatusFields::tool, "Soften"},
        {"terracing has no direction",
         [](StatusInput& s) {
             // Terracing shows the strength's size only, to two decimals: -1.5 reads as 1.50.
             s.tool = Tool::Terrace;
             s.strength = -1.5f;
         },
         &StatusFields::strength, "1.50"},
        {"a mask holds for the height brush", [](StatusInput& s) { s.mask.ground.leastSlope = 30.0; },
         &StatusFields::limits, "Only slope \u2265 30\u00b0"},
        {"but not for the ramp",
         [](StatusInput& s) {
             // The same slope limit that reads "Only slope ≥ 30°" for the height brush gives an
             // empty limits field for the ramp.
             s.tool = Tool::Ramp;
             s.mask.ground.leastSlope = 30.0;
         },
         &StatusFields::limits, ""},
        {"nor for the road tool",
         [](StatusInput& s) {
             // The road tool also drops the mask from the status.
             s.tool = Tool::Road;
             s.mask.ground.leastSlope = 30.0;
         },
         &StatusFields::limits, ""},
        {"materials, limits and soft edge",
         [](StatusInput& s) {
             // Material 0 counts as a real material here, so notMaterial = 0 is shown. The parts
             // follow in the order only, not, height, soft edge, separated by commas.
             s.mask.onlyMaterial = 3;
             s.mask.notMaterial = 0;
             s.mask.ground.lowestHeight = 100.0;
             s.mask.softEdge = 12.5;
         },
         &StatusFields::limits, "Only on material 3, not on material 0, height \u2265 100, soft edge 12.5"},
        {"materials, brief",
         [](StatusInput& s) {
             // The brief form abbreviates a material as m followed by its number.
             s.tool = Tool::Noise;
             s.mask.notMaterial = 7;
             s.mask.softEdge = 5.0;  // no limit it could soften
         },
         &StatusFields::limitsBrief, "not m7"},
        {"mirroring off says nothing", [](StatusInput&) {}, &StatusFields::mirror, ""},
        {"mirroring by a half turn", [](StatusInput& s) { s.mirror = MirrorMode::Point; }, &StatusFields::mirror,
         "Mirror: half turn"},
        {"mirroring across both lines, brief", [](StatusInput& s) { s.mirror = MirrorMode::Both; },
         &StatusFields::mirrorBrief, "Mirror +"},
        {"radius", [](StatusInput& s) { s.radius = 250.0f; }, &StatusFields::radius, "Radius 250"},
        {"radius, brief", [](StatusInput& s) { s.radius = 17.0f; }, &StatusFields::radiusBrief, "r 17"},
        {"positive strength has its sign", [](StatusInput&) {}, &StatusFields::strength, "+2.00"},
        {"negative strength", [](StatusInput& s) { s.strength = -1.35f; }, &StatusFields::strength, "-1.35"},
        {"smoothing has no direction",
         [](StatusInput& s) {
             // Smoothing shows only the size, with no sign: -1.35 reads as 1.35.
             s.tool = Tool::Smooth;
             s.strength = -1.35f;
         },
         &StatusFields::strength, "1.35"},
        {"nor has flattening", [](StatusInput& s) { s.tool = Tool::Flatten; }, &StatusFields::strength, "2.00"},
        // Forty steps of 0.05 down from 2 in single precision do not land on zero exactly.
        {"a residue of the steps reads as zero",
         [](StatusInput& s) {
             // Whatever tiny residue remains, the text must carry neither a plus nor a minus sign.
             for (int i = 0; i < 40; ++i)
                 s.strength -= 0.05f;
         },
         &StatusFields::strength, "0.00"},
        {"zero raises by nothing", [](StatusInput& s) { s.strength = -0.001f; }, &StatusFields::tool, "Raise"},
        {"profile without a name", [](StatusInput& s) { s.profile = 3; }, &StatusFields::brush, "Brush 3"},
        {"profile with a name",
         [](StatusInput& s) {
             // The name follows the profile number after a space; without a name only the number
             // shows.
             s.profile = 3;
             s.profileName = "Soft";
         },
         &StatusFields::brush, "Brush 3 Soft"},
        {"material by number", [](StatusInput&) {}, &StatusFields::material, "Material 2"},
        {"material by number, brief", [](StatusInput&) {}, &StatusFields::materialBrief, "2"},
        {"material by name", [](StatusInput& s) { s.materialName = "Sand"; }, &StatusFields::material, "Sand"},
        {"material by name, brief", [](StatusInput& s) { s.materialName = "Sand"; }, &StatusFields::materialBrief,
         "Sand"},
        {"cursor off the landscape", [](StatusInput&) {}, &StatusFields::cursor, "\u2014"},
        {"cursor off the landscape, brief", [](StatusInput&) {}, &StatusFields::cursorBrief, "\u2014"},
        {"cursor on a cell", [](StatusInput& s) { s.ground = groundAt(12, 7, 3, 15, 412.46f); },
         &StatusFields::cursor, "Block 12, 7 \u00b7 Cell 3, 15 \u00b7 Height 412.5"},
        {"cursor on a cell, brief", [](StatusInput& s) { s.ground = groundAt(31, 0, 16, 0, 2048.0f); },
         &StatusFields::cursorBrief, "31, 0 \u00b7 16, 0 \u00b7 2048.0"},
        {"file name", [](StatusInput& s) { s.fileName = "sample.lnd"; }, &StatusFields::file, "sample.lnd"},
        {"unsaved mark",
         [](StatusInput& s) {
             // Modified appends " *" to the name. The layout's eliding keeps that mark even when
             // it cuts the name.
             s.fileName = "sample.lnd";
             s.modified = true;
         },
         &StatusFields::file, "sample.lnd *"},
        {"no history, no history field", [](StatusInput& s) { s.undoDepth = 3; }, &StatusFields::history, ""},
        {"undo depth",
         [](StatusInput& s) {
             // The depths show only when historyKept is true; the previous case's undo depth of 3
             // alone gives no field.
             s.historyKept = true;
             s.undoDepth = 3;
             s.redoDepth = 1;
         },
         &StatusFields::history, "Undo 3 \u00b7 Redo 1"},
        {"hint until H was pressed", [](StatusInput&) {}, &StatusFields::hint, "H: help"},
        {"no hint after H", [](StatusInput& s) { s.helpSeen = true; }, &StatusFields::hint, ""},
        {"flatten to a height picked from the ground",
         [](StatusInput& s) {
             // The picked height is rounded to one decimal, so 412.46 reads as 412.5, the same
             // rounding the cursor height uses.
             s.tool = Tool::Flatten;
             s.flattenHeight = 412.46f;
         },
         &StatusFields::tool, "Flatten to 412.5"},
        {"a picked height says nothing while raising", [](StatusInput& s) { s.flattenHeight = 412.46f; },
         &StatusFields::tool, "Raise"},
        {"camera view in the game's light", [](StatusInput&) {}, &StatusFields::view, ""},
        {"sculpting light", [](StatusInput& s) { s.sculptLight = true; }, &StatusFields::view, "Sculpt light"},
        {"overview", [](StatusInput& s) { s.overview = true; }, &StatusFields::view, "Overview"},
        {"overview in the sculpting light",
         [](StatusInput& s) {
             // Both view states join with a middle dot, overview first.
             s.overview = true;
             s.sculptLight = true;
         },
         &StatusFields::view, "Overview \u00b7 Sculpt light"},
        {"no record count without a landscape", [](StatusInput&) {}, &StatusFields::records, ""},
        {"records held", [](StatusInput& s) { s.recordsHeld = 225; }, &StatusFields::records, "Records 225/255"},
        {"records held, brief", [](StatusInput& s) { s.recordsHeld = 255; }, &StatusFields::recordsBrief,
         "Rec 255/255"},
        {"the square under the cursor shares its record",
         [](StatusInput& s) {
             // Sharing shows only when the cursor is on the landscape and sharedBy is above 1; the
             // cases below cover 1 and off the landscape.
             s.ground = groundAt(3, 4, 8, 8, 10.0f);
             s.sharedBy = 4;
         },
         &StatusFields::shared, "shared by 4"},
        {"shared, brief",
         [](StatusInput& s) {
             // The brief form is a multiplication sign before the count.
             s.ground = groundAt(3, 4, 8, 8, 10.0f);
             s.sharedBy = 16;
         },
         &StatusFields::sharedBrief, "\u00d716"},
        {"a record of its own is not shared",
         [](StatusInput& s) {
             // A count of 1 means the square's record is its own, so the field stays empty.
             s.ground = groundAt(3, 4, 8, 8, 10.0f);
             s.sharedBy = 1;
         },
         &StatusFields::shared, ""},
        {"nothing shared off the landscape", [](StatusInput& s) { s.sharedBy = 4; }, &StatusFields::shared, ""},
        {"what a stroke at the cursor may add",
         [](StatusInput& s) {
             // The default input has the share tint off, so no cost shows. Any strokeMayAdd of
             // zero or more turns the field on: +3 on the landscape, a dash off it.
             s.ground = groundAt(3, 4, 8, 8, 10.0f);
             s.strokeMayAdd = 3;
         },
         &StatusFields::cost, "Stroke +3 records"},
        {"a stroke that adds nothing says so",
         [](StatusInput& s) {
             // Zero is still shown, as +0, so "adds nothing" reads differently from "tint off".
             s.ground = groundAt(3, 4, 8, 8, 10.0f);
             s.strokeMayAdd = 0;
         },
         &StatusFields::costBrief, "+0 rec"},
        {"the stroke's cost off the landscape", [](StatusInput& s) { s.strokeMayAdd = 0; }, &StatusFields::cost,
         "Stroke \u2014"},
        {"no stroke cost without the share tint", [](StatusInput& s) { s.ground = groundAt(3, 4, 8, 8, 10.0f); },
         &StatusFields::cost, ""},
        {"linked editing", [](StatusInput& s) { s.linked = true; }, &StatusFields::linked, "Linked"},
        {"split editing says nothing", [](StatusInput&) {}, &StatusFields::linked, ""},
        {"level of detail on: nothing said", [](StatusInput&) {}, &StatusFields::detail, ""},
        {"level of detail off", [](StatusInput& s) { s.fullDetail = true; }, &StatusFields::detail, "Full detail"},
    };
    // Each case starts from a fresh default input, so no case's setter leaks into the next.
    for (const Case& c : cases) {
        StatusInput input;
        c.set(input);
        // The .* operator reads the chosen field from the described status.
        EXPECT_EQ(describeStatus(input).*c.field, c.expected) << c.what;
    }
}

// The record count warns in the last ten records a map can name.
TEST(StatusModel, TheRecordCountWarnsInTheLastTen)
{
    // The warning starts at 245, that is 255 − 10, and holds through 255, the most a map names; at
    // 244 there is still none.
    for (const auto& [records, warned] : {std::pair{0, false}, {225, false}, {244, false}, {245, true}, {255, true}}) {
        StatusInput input;
        input.recordsHeld = records;
        EXPECT_EQ(describeStatus(input).recordsWarning, warned) << records;
    }
}

// With no swatch the chip is left out. Once a swatch is set, the chip carries its three channels
// unchanged.
TEST(StatusModel, TheChipHasTheSwatchColourOrIsLeftOut)
{
    StatusInput input;
    EXPECT_FALSE(describeStatus(input).chip.has_value());
    input.swatch = Rgb8{10, 20, 30};
    const std::optional<Rgb8> chip = describeStatus(input).chip;
    ASSERT_TRUE(chip.has_value());
    EXPECT_EQ(chip->r, 10);
    EXPECT_EQ(chip->g, 20);
    EXPECT_EQ(chip->b, 30);
}

// Units step by 1000 with one decimal. Rounding can carry into the next unit: 999949 bytes is
// 999.9 kB, but 999950 would round to 1000.0 kB, so it shows as 1.0 MB.
TEST(StatusModel, FileSizesReadAsDesktopsShowThem)
{
    struct Case {
        // UINT64_MAX is about 1.8447e19 bytes, which is 18446744.07 TB, so the text rounds to
        // 18446744.1 and never moves past TB.
        uint64_t bytes;
        const char* expected;
    } const cases[] = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "1.0 kB"},
        {12345, "12.3 kB"},
        {999949, "999.9 kB"},
        {999950, "1.0 MB"},  // not "1000.0 kB"
        {1110000, "1.1 MB"},
        {5000000000ull, "5.0 GB"},
        {UINT64_MAX, "18446744.1 TB"},  // the largest unit stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileSizeText(c.bytes), c.expected) << c.bytes;
    // The saved notice wraps the same size text in parentheses after the file name.
    EXPECT_EQ(savedNotice("sample.lnd", 1110000), "Saved sample.lnd (1.1 MB)");
    EXPECT_EQ(savedNotice("sample.lnd", 812), "Saved sample.lnd (812 bytes)");
}

TEST(StatusModel, ChipColourIsTheSwatchMeanAndMissingMaterialsHaveNone)
{
    // Material 0 blends two flat sources per band; the swatch map picks band 0 for the left
    // half of each row and band 1 for the right half.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 0}}, 1, 2);
    for (int t = 0; t < kTextureSide * kTextureSide; ++t) {
        builder.texture(0).texels[t] = uint16_t(31 << 10);  // red 248
        builder.texture(1).texels[t] = uint16_t(31);        // blue 248
    }
    // Per the inline comments, a third value of 255 shows band 0's first source, red, and 0 shows
    // band 1's second source, blue.
    builder.material(0).bands[0] = {0, 1, 255};  // red
    builder.material(0).bands[1] = {0, 1, 0};    // blue
    LandscapeFile file;
    loadOrFail(file, builder);
    // The map has 65536 entries whatever kTextureSide is. It is indexed so that only a texel's
    // column picks the band, which makes exactly half of each row red.
    std::vector<uint8_t> swatchMap(65536);
    for (int t = 0; t < 65536; ++t)
        swatchMap[t] = (t % kTextureSide) < kTextureSide / 2 ? 0 : 1;

    // The chip is taken for material 0, the one material given bands above.
    const std::optional<Rgb8> chip = swatchColour(file, swatchMap.data(), 0);
    ASSERT_TRUE(chip.has_value());
    // Half the texels 247 red, half 247 blue: the mean is 123 in each, no green.
    EXPECT_EQ(chip->r, 123);
    EXPECT_EQ(chip->g, 0);
    EXPECT_EQ(chip->b, 123);
    // Any material number this file does not define, negative or too high, gives no colour instead
    // of a chip.
    for (const int missing : {-1, 1, 2, 15, 16})
        EXPECT_FALSE(swatchColour(file, swatchMap.data(), missing).has_value()) << missing;
    // A file that was never loaded has no materials, so even material 0 gives no colour.
    LandscapeFile unloaded;
    EXPECT_FALSE(swatchColour(unloaded, swatchMap.data(), 0).has_value());
}

}  // namespace
