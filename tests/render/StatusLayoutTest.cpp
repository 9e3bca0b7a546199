// The status line's layout measured with the readouts' real font: in every combination of the
// editor's modes at the default 640-pixel view no two fields overlap and none is cut or lost;
// at any width no field overlaps another or runs past the bar.
#include "render/ReadoutFont.h"
#include "render/StatusLayout.h"
#include "tools/FocusSet.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// An ImGui context with the readouts' font, for its glyph widths; no GL is involved.
class ReadoutFontMetrics {
public:
    ReadoutFontMetrics()
    {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        font_ = addReadoutFont(*io.Fonts, kReadoutFontPath, kReadoutFontPixels, data_, problem_);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);  // builds the atlas
    }
    ~ReadoutFontMetrics() { ImGui::DestroyContext(context_); }

    const std::string& problem() const { return problem_; }

    // Widths are kept once measured: the sweeps below lay out thousands of lines of few texts.
    StatusMetrics metrics() const
    {
        ImFont* font = font_;
        auto widths = std::make_shared<std::map<std::string, float>>();
        return {[font, widths](const std::string& text) {
                    const auto known = widths->find(text);
                    if (known != widths->end())
                        return known->second;
                    const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str()).x;
                    widths->emplace(text, width);
                    return width;
                },
                font_->FontSize};
    }

private:
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    std::vector<unsigned char> data_;
    std::string problem_;
};

// The widest values each field takes in use: the far corner of a full map, four-digit heights,
// the record budget's end and deep histories.
StatusInput widestInput()
{
    StatusInput in;
    in.radius = kLargestBrushRadius;
    in.strength = -10.0f;
    in.profile = 12;
    in.profileName = "plateau";
    in.material = 14;
    in.swatch = Rgb8{90, 140, 60};
    in.rulesName = "highlands.rules";
    in.ground.onLandscape = true;
    in.ground.blockColumn = 31;
    in.ground.blockRow = 31;
    in.ground.cellColumn = 15;
    in.ground.cellRow = 15;
    in.ground.height = 1023.9f;
    in.fileName = "sample.lnd";
    in.modified = true;
    in.historyKept = true;
    in.undoDepth = 100;
    in.redoDepth = 100;
    in.recordsHeld = 255;
    in.sharedBy = 12;
    in.flattenHeight = 1023.9f;
    in.mask.ground.lowestHeight = 100.0;
    in.mask.ground.highestHeight = 500.5;
    in.mask.ground.leastSlope = 30.0;
    return in;
}

// Each text a field may show: its long and brief forms.
std::set<std::string> formsOf(const StatusFields& f)
{
    std::set<std::string> forms = {f.tool,         f.strength, f.mirror,  f.mirrorBrief, f.radius,  f.radiusBrief,
                                   f.brush,        f.material, f.materialBrief, f.limits, f.limitsBrief, f.cursor,
                                   f.cursorBrief,  f.file,     f.history, f.hint,        f.view,    f.linked,
                                   f.shared,       f.sharedBrief, f.cost,    f.costBrief,   f.records,
                                   f.recordsBrief, f.detail};
    forms.erase("");
    return forms;
}

// The fields the status shows, each in its long form, and whether the layout rule may drop it
// from a line too narrow for it.
std::vector<std::pair<std::string, bool>> shownFields(const StatusFields& f)
{
    std::vector<std::pair<std::string, bool>> fields;
    for (const std::string* text : {&f.tool, &f.strength, &f.mirror, &f.radius, &f.material, &f.cursor, &f.file,
                                    &f.history, &f.view, &f.linked, &f.records})
        fields.push_back({*text, false});
    for (const std::string* text : {&f.hint, &f.detail, &f.shared, &f.cost, &f.brush, &f.limits})
        fields.push_back({*text, true});
    std::erase_if(fields, [](const auto& field) { return field.first.empty(); });
    return fields;
}

// The long form of a placed field's text.
std::string longForm(const StatusFields& f, const std::string& text)
{
    const std::pair<const std::string*, const std::string*> forms[] = {
        {&f.mirror, &f.mirrorBrief}, {&f.radius, &f.radiusBrief},   {&f.material, &f.materialBrief},
        {&f.limits, &f.limitsBrief}, {&f.cursor, &f.cursorBrief},   {&f.shared, &f.sharedBrief},
        {&f.cost, &f.costBrief},     {&f.records, &f.recordsBrief}};
    for (const auto& [full, brief] : forms)
        if (text == *brief)
            return *full;
    return text;
}

// The editor's values as a session on the sample landscape shows them.
StatusInput typicalInput()
{
    StatusInput in;
    in.profile = 3;
    in.profileName = "soft";
    in.swatch = Rgb8{90, 140, 60};
    in.rulesName = "rules.txt";
    in.ground.onLandscape = true;
    in.ground.blockColumn = 12;
    in.ground.blockRow = 7;
    in.ground.cellColumn = 3;
    in.ground.cellRow = 15;
    in.ground.height = 95.1f;
    in.fileName = "sample.lnd";
    in.modified = true;
    in.historyKept = true;
    in.undoDepth = 3;
    in.redoDepth = 1;
    in.recordsHeld = 52;
    in.sharedBy = 4;
    in.flattenHeight = 95.1f;
    in.mask.ground.leastSlope = 30.0;
    return in;
}

// No two fields on one line overlap, and each lies within the bar's ends.
void expectApart(const StatusLineLayout& layout, float width)
{
    for (std::size_t a = 0; a < layout.fields.size(); ++a) {
        const PlacedField& field = layout.fields[a];
        EXPECT_GE(field.left, 0.0f) << field.text;
        EXPECT_LE(field.left + field.width, width) << field.text;
        EXPECT_LT(field.line, layout.lines) << field.text;
        for (std::size_t b = a + 1; b < layout.fields.size(); ++b) {
            const PlacedField& other = layout.fields[b];
            if (other.line != field.line)
                continue;
            const bool apart = field.left + field.width <= other.left || other.left + other.width <= field.left;
            EXPECT_TRUE(apart) << '"' << field.text << "\" overlaps \"" << other.text << '"';
        }
    }
}

// Every tool, mirror mode, O, L, linked editing, D, the help hint and the share tint's stroke
// cost, with the values of a
// session on the sample landscape and with the widest values each field takes.
TEST(StatusLayout, EveryModeCombinationAt640PixelsShowsItsFieldsWholeAndApart)
{
    const ReadoutFontMetrics font;
    ASSERT_EQ(font.problem(), "");
    const StatusMetrics metrics = font.metrics();
    const Tool tools[] = {Tool::RaiseLower, Tool::Smooth, Tool::Flatten, Tool::Paint,   Tool::Ramp,
                          Tool::Rules,      Tool::Erode,  Tool::Noise,   Tool::Terrace, Tool::Sharpen};
    const MirrorMode mirrors[] = {MirrorMode::Off, MirrorMode::Vertical, MirrorMode::Horizontal, MirrorMode::Both,
                                  MirrorMode::Point};
    int twoLines = 0;
    for (const bool widest : {false, true})
        for (const Tool tool : tools)
            for (const MirrorMode mirror : mirrors)
                for (int flags = 0; flags < 64; ++flags) {
                    StatusInput in = widest ? widestInput() : typicalInput();
                    in.tool = tool;
                    // A session keeps its mask of one limit for painting; the widest values
                    // carry theirs into every tool.
                    if (!widest && tool != Tool::Paint)
                        in.mask = ToolMask{};
                    in.mirror = mirror;
                    in.overview = flags & 1;
                    in.sculptLight = flags & 2;
                    in.linked = flags & 4;
                    in.fullDetail = flags & 8;
                    in.helpSeen = flags & 16;
                    in.strokeMayAdd = (flags & 32) && !in.linked ? (widest ? kFocusSlots : 2) : -1;
                    const StatusFields status = describeStatus(in);
                    const StatusLineLayout layout = layOutStatusLine(status, 640.0f, metrics);
                    SCOPED_TRACE(::testing::Message() << (widest ? "widest" : "typical") << " values, tool "
                                                      << int(tool) << ", " << mirrorModeName(mirror) << ", flags "
                                                      << flags);
                    expectApart(layout, 640.0f);
                    // Nothing cut: each field shows whole, in one of its forms; with the
                    // session's values every field shows, with the widest only those the
                    // rule drops may be missing.
                    const std::set<std::string> forms = formsOf(status);
                    std::set<std::string> placed;
                    for (const PlacedField& field : layout.fields) {
                        EXPECT_TRUE(forms.count(field.text)) << '"' << field.text << "\" is not a whole field";
                        placed.insert(longForm(status, field.text));
                    }
                    for (const auto& [text, droppable] : shownFields(status)) {
                        if (!placed.count(text)) {
                            EXPECT_TRUE(widest && droppable) << '"' << text << "\" is missing";
                        }
                    }
                    twoLines += layout.lines == 2;
                }
    // The sweep reaches the second line: the widest values need it in some modes.
    EXPECT_GT(twoLines, 0);
}

TEST(StatusLayout, ANarrowerViewShortensThenDropsFieldsButNeverOverlapsThem)
{
    const ReadoutFontMetrics font;
    const StatusMetrics metrics = font.metrics();
    StatusInput in = widestInput();
    in.tool = Tool::Paint;
    in.mirror = MirrorMode::Point;
    in.overview = in.sculptLight = in.linked = in.fullDetail = true;
    in.fileName = "a_landscape_with_a_name_far_longer_than_the_view_could_show_whole.lnd";
    const StatusFields status = describeStatus(in);

    struct Case {
        float width;
        int lines;
        bool fileWhole;
    } const cases[] = {
        {2000.0f, 1, true},  // everything in its long form on one line
        {640.0f, 2, false},  // two lines, the long name shortened in its middle
        {320.0f, 2, false},  // fields dropped as well
        {60.0f, 2, false},   // almost nothing left, and still nothing overlaps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const StatusLineLayout layout = layOutStatusLine(status, c.width, metrics);
        EXPECT_EQ(layout.lines, c.lines);
        expectApart(layout, c.width);
        bool fileWhole = false;
        for (const PlacedField& field : layout.fields) {
            fileWhole |= field.text == status.file;
            if (field.tone == StatusTone::Unsaved && field.text != status.file) {
                EXPECT_NE(field.text.find("\u2026"), std::string::npos) << field.text;
                EXPECT_EQ(field.text.substr(field.text.size() - 2), " *") << "the unsaved mark stays";
            }
        }
        EXPECT_EQ(fileWhole, c.fileWhole);
    }
    // At 320 pixels the hint and the detail go before any field that says what a stroke does.
    const StatusLineLayout narrow = layOutStatusLine(status, 320.0f, metrics);
    std::set<std::string> shown;
    for (const PlacedField& field : narrow.fields)
        shown.insert(field.text);
    EXPECT_FALSE(shown.count(status.detail));
    EXPECT_TRUE(shown.count(status.tool));
}

// Moving the pointer changes the cursor's place and the sharing, never the bar's lines or the
// wording of the other fields: the overview, framed clear of the bar, would jump with them.
TEST(StatusLayout, ThePointerNeverChangesTheLinesOrTheWording)
{
    const ReadoutFontMetrics font;
    const StatusMetrics metrics = font.metrics();
    for (const float width : {640.0f, 800.0f, 1024.0f, 1280.0f}) {
        SCOPED_TRACE(width);
        std::set<int> lines;
        std::set<std::string> radii;
        for (const bool onLandscape : {false, true})
            for (const int sharedBy : {1, 4, 200})
                for (const float height : {0.0f, 95.1f, 1023.9f}) {
                    StatusInput in = typicalInput();
                    in.strokeMayAdd = sharedBy > 1 ? int(height) % 10 : 0;  // the share tint on
                    in.ground.onLandscape = onLandscape;
                    in.ground.blockColumn = onLandscape ? 31 : 0;
                    in.ground.height = height;
                    in.sharedBy = sharedBy;
                    const StatusLineLayout layout = layOutStatusLine(describeStatus(in), width, metrics);
                    lines.insert(layout.lines);
                    for (const PlacedField& field : layout.fields)
                        if (field.text.find('r') == 0 || field.text.find("Radius") == 0)
                            radii.insert(field.text);
                }
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_EQ(radii.size(), 1u) << "one wording for the radius";
    }
}

TEST(StatusLayout, ElidingKeepsWholeCharactersTheEndOfTheNameAndTheMark)
{
    // One unit per byte: the cut point is easy to reason about.
    const auto bytes = [](const std::string& text) { return float(text.size()); };
    struct Case {
        std::string text;
        float room;
        std::string expected;
    } const cases[] = {
        {"short.lnd", 20.0f, "short.lnd"},
        {"abcdefghij.lnd *", 12.0f, "abcd\u2026lnd *"},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9.lnd", 11.0f, "\u00e9\u00e9\u00e9\u2026nd"},
        {"abcdef.lnd *", 4.0f, ""},  // not even the ellipsis and the mark fit
    };
    for (const Case& c : cases)
        EXPECT_EQ(elideMiddle(c.text, c.room, bytes), c.expected) << c.text;
}

}  // namespace
