/*
 * Draws the mask panel each ImGui frame and reads its fields back as tool settings. runLimitsPanel
 * lays out the four limit rows, the two material rows and the soft edge, then one of three
 * sections chosen by roadShown and pasteShown: the natural brushes, the road, or the paste. It
 * records widget rectangles and text focus in places. condition, mask and road turn the fields
 * into a GroundCondition, ToolMask and RoadOptions, leaving unticked limits empty and giving an
 * unticked material -1, and an unticked grade or depth 0. showRoad writes road options back into
 * the fields.
 */
#include "render/LimitsPanel.h"

#include "landscape/Heightmap.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// One limit's row: its check box label, hidden ImGui ID, the step buttons' increments, the highest
// accepted value and the display format.
struct LimitRow {
    const char* label;
    const char* id;
    double step;
    double fastStep;  // with Ctrl
    double highest;
    const char* format;
};

// Ordered as the Limit enum, which indexes this table as well as set and value.
constexpr LimitRow kRows[LimitsPanelFields::kLimitCount] = {
    {"Lowest height", "##lowest", 1.0, 10.0, double(kHighestHeight), "%.0f"},
    {"Highest height", "##highest", 1.0, 10.0, double(kHighestHeight), "%.0f"},
    {"Least slope (\u00b0)", "##least", 0.5, 5.0, 90.0, "%.1f"},
    {"Greatest slope (\u00b0)", "##greatest", 0.5, 5.0, 90.0, "%.1f"},
};

constexpr float kMargin = 8.0f;

// The rectangle of the item ImGui drew last.
PixelRect lastItem()
{
    const ImVec2 low = ImGui::GetItemRectMin();
    const ImVec2 high = ImGui::GetItemRectMax();
    // ImGui's corner points are turned into origin and size, truncated to whole pixels.
    return {int(low.x), int(low.y), int(high.x - low.x), int(high.y - low.y)};
}

}  // namespace

GroundCondition LimitsPanelFields::condition() const
{
    GroundCondition condition;
    // Targets in Limit order, so one loop fills every ticked limit; unticked ones stay empty
    // optionals.
    std::optional<double>* bounds[kLimitCount] = {&condition.lowestHeight, &condition.highestHeight,
                                                  &condition.leastSlope, &condition.greatestSlope};
    for (int limit = 0; limit < kLimitCount; ++limit)
        if (set[limit])
            *bounds[limit] = value[limit];
    return condition;
}

ToolMask LimitsPanelFields::mask() const
{
    ToolMask mask;
    mask.ground = condition();
    // -1 stands for a material limit that is off.
    mask.onlyMaterial = onlySet ? onlyMaterial : -1;
    mask.notMaterial = notSet ? notMaterial : -1;
    mask.softEdge = softEdge;
    return mask;
}

RoadOptions LimitsPanelFields::road() const
{
    RoadOptions options;
    // A zero grade or depth means off; the fields keep their values meanwhile, so ticking again
    // brings them back.
    options.gradeDegrees = gradeSet ? grade : 0.0f;
    // The stored bed is clamped onto the three choices before the cast, so a value out of range
    // gives the first or last bed.
    options.bed = RoadBed(std::clamp(roadBed, 0, 2));
    options.paint = roadPaint;
    options.riverDepth = riverSet ? riverDepth : 0.0f;
    return options;
}

void LimitsPanelFields::showRoad(const RoadOptions& options, float bankDegrees)
{
    // The inverse of road(): a positive grade or depth ticks its box, zero unticks it and keeps
    // the old value, so showing grade 0 over grade 8 leaves 8 with gradeSet false.
    gradeSet = options.gradeDegrees > 0.0f;
    if (gradeSet)
        grade = options.gradeDegrees;
    roadBed = int(options.bed);
    roadBank = bankDegrees;
    roadPaint = options.paint;
    riverSet = options.riverDepth > 0.0f;
    if (riverSet)
        riverDepth = options.riverDepth;
}

namespace {

// A check box and a material number beside it; typing a number sets the box.
bool materialRow(const char* label, const char* id, bool& set, int& material, float fieldLeft, bool& typing)
{
    bool changed = ImGui::Checkbox(label, &set);
    ImGui::SameLine(fieldLeft);
    // Text part plus two step buttons, the same width as the limit rows, so the fields line up in
    // one column.
    ImGui::SetNextItemWidth(ImGui::CalcTextSize("2048.0").x + 16.0f + 2.0f * (ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x));
    if (ImGui::InputInt(id, &material)) {
        // Typing or stepping keeps the number within 0 ... 15 and ticks the box, as the limit rows
        // do.
        material = std::clamp(material, 0, 15);
        set = true;
        changed = true;
    }
    // Or-ed, so any field active this frame keeps typing true; it is never cleared here.
    typing = typing || ImGui::IsItemActive();
    return changed;
}

// A value kept within low ... high (a value that does not parse leaves it as it was).
template <typename T>
bool clampedField(bool edited, T& value, T low, T high)
{
    if (!edited)
        return false;
    if constexpr (std::is_floating_point_v<T>)
        value = std::isfinite(value) ? std::clamp(value, low, high) : low;
    else
        value = std::clamp(value, low, high);
    return true;
}

}  // namespace

bool runLimitsPanel(LimitsPanelFields& fields, LimitsPanelPlaces& places)
{
    // Pinned to the top left every frame; the flags stop moving, resizing and saved layout, and
    // auto-resize fits the window to its rows.
    ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    bool changed = false;
    ImGui::Begin("Mask and brushes (P)", nullptr, flags);
    // One column for every value field: the widest label plus the check box square and a gap, so
    // each field starts at the same x.
    const float fieldLeft =
        ImGui::CalcTextSize("Soft edge (height, \u00b0)").x + ImGui::GetFrameHeight() + 24.0f;
    for (int limit = 0; limit < LimitsPanelFields::kLimitCount; ++limit) {
        const LimitRow& row = kRows[limit];
        changed |= ImGui::Checkbox(row.label, &fields.set[limit]);
        places.boxes[limit] = lastItem();
        ImGui::SameLine(fieldLeft);
        // The text field, then its two step buttons.
        const float buttons = 2.0f * (ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x);
        const float fieldWidth = ImGui::CalcTextSize("2048.0").x + 16.0f;
        ImGui::SetNextItemWidth(fieldWidth + buttons);
        const ImVec2 fieldTop = ImGui::GetCursorScreenPos();
        // Only the text part is recorded as the field, without its step buttons.
        places.fields[limit] = {int(fieldTop.x), int(fieldTop.y), int(fieldWidth), int(ImGui::GetFrameHeight())};
        double& value = fields.value[limit];
        if (ImGui::InputDouble(row.id, &value, row.step, row.fastStep, row.format)) {
            // A value that does not parse leaves the field as it was; one out of range is kept
            // within it.
            value = std::isfinite(value) ? std::clamp(value, 0.0, row.highest) : 0.0;
            fields.set[limit] = true;
            changed = true;
        }
        places.typing = places.typing || ImGui::IsItemActive();
    }
    changed |= materialRow("Only on material", "##only", fields.onlySet, fields.onlyMaterial, fieldLeft, places.typing);
    changed |= materialRow("Not on material", "##not", fields.notSet, fields.notMaterial, fieldLeft, places.typing);
    // Must wrap the widget call directly, because IsItemActive reads the item drawn last.
    const auto typed = [&places](bool edited) {
        places.typing = places.typing || ImGui::IsItemActive();
        return edited;
    };
    // A row without a check box: its label in line with the check boxes' labels, its field
    // under theirs.
    const float itemWidth = ImGui::CalcTextSize("2048.0").x + 16.0f +
                            2.0f * (ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x);
    // Also leaves the next item's width set, so the widget drawn right after the label gets it.
    const auto label = [&](const char* text) {
        ImGui::AlignTextToFramePadding();
        ImGui::Indent(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::TextUnformatted(text);
        ImGui::Unindent(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::SameLine(fieldLeft);
        ImGui::SetNextItemWidth(itemWidth);
    };
    label("Soft edge (height, \u00b0)");
    changed |= clampedField(typed(ImGui::InputDouble("##soft", &fields.softEdge, 1.0, 10.0, "%.1f")), fields.softEdge,
                            0.0, 90.0);
    ImGui::TextDisabled("Every brush changes only the ground within the\nticked limits, fading out over the soft edge.");
    // The road and the paste sections take the natural brushes' rows, which those tools have no
    // use for, so that the panel still fits a small view.
    NaturalBrushes& natural = fields.natural;
    // Road wins when both road and paste are shown; with neither, the natural brushes fill the
    // space.
    if (!fields.roadShown && !fields.pasteShown) {
        ImGui::Separator();
        label("Noise scale");
        changed |= clampedField(typed(ImGui::InputFloat("##scale", &natural.noiseScale, 1.0f, 8.0f, "%.0f")),
                                natural.noiseScale, 1.0f, 256.0f);
        label("Noise octaves");
        changed |= clampedField(typed(ImGui::InputInt("##octaves", &natural.noiseOctaves)), natural.noiseOctaves, 1, 8);
        // Shown masked to 31 bits so it fits a signed field: a stored 0x80000005 shows as 5, and a
        // negative number typed becomes 0.
        int seed = int(natural.noiseSeed & 0x7FFFFFFF);
        label("Noise seed");
        if (typed(ImGui::InputInt("##seed", &seed))) {
            natural.noiseSeed = uint32_t(std::max(seed, 0));
            changed = true;
        }
        label("Terrace height");
        changed |= clampedField(typed(ImGui::InputFloat("##step", &natural.terraceHeight, 1.0f, 16.0f, "%.0f")),
                                natural.terraceHeight, 1.0f, 1024.0f);
        label("Terrace sharpness");
        changed |= clampedField(typed(ImGui::SliderFloat("##sharpness", &natural.terraceSharpness, 0.0f, 1.0f, "%.2f")),
                                natural.terraceSharpness, 0.0f, 1.0f);
    } else if (fields.roadShown) {
        ImGui::Separator();
        ImGui::TextUnformatted("Road");
        // Top of the section, kept to measure its height for places.road.
        const ImVec2 top = ImGui::GetCursorScreenPos();
        // A check box whose value field sets it when typed into, as the limits' rows do.
        const auto checkedField = [&](const char* text, const char* id, bool& set, float& value, float step,
                                      float fastStep, const char* format, float low, float high, PixelRect& box) {
            bool edited = ImGui::Checkbox(text, &set);
            box = lastItem();
            ImGui::SameLine(fieldLeft);
            ImGui::SetNextItemWidth(itemWidth);
            if (typed(ImGui::InputFloat(id, &value, step, fastStep, format))) {
                // Called with true so the value is always kept in range; its result is not needed
                // here.
                clampedField(true, value, low, high);
                set = true;
                edited = true;
            }
            return edited;
        };
        changed |= checkedField("Greatest grade (\u00b0)", "##grade", fields.gradeSet, fields.grade, 0.5f, 5.0f,
                                "%.1f", 0.5f, 89.0f, places.gradeBox);
        // The bed's height as radio buttons: they stay inside the panel, where a pop-up list
        // would hang over the landscape.
        const char* const beds[] = {"Bed on the smoothed ground", "Even grade, end to end", "Even grade, point to point"};
        // Each button writes its index into roadBed; road() clamps it again when read.
        for (int bed = 0; bed < 3; ++bed)
            changed |= ImGui::RadioButton(beds[bed], &fields.roadBed, bed);
        label("Bank angle (\u00b0)");
        changed |= clampedField(typed(ImGui::InputFloat("##bank", &fields.roadBank, 1.0f, 5.0f, "%.0f")),
                                fields.roadBank, 10.0f, 80.0f);
        changed |= ImGui::Checkbox("Paint the material in use", &fields.roadPaint);
        places.paintBox = lastItem();
        changed |= checkedField("River, depth", "##river", fields.riverSet, fields.riverDepth, 1.0f, 10.0f, "%.0f",
                                1.0f, float(kHighestHeight), places.riverBox);
        ImGui::TextDisabled("Return lays the road whatever the mask.");
        const ImVec2 bottom = ImGui::GetCursorScreenPos();
        // Full window width, at least 1, and the height between the section's top and bottom.
        places.road = {int(top.x), int(top.y), int(std::max(1.0f, ImGui::GetWindowWidth())), int(bottom.y - top.y)};
    } else {
        ImGui::Separator();
        ImGui::TextUnformatted("Paste");
        PasteSettings& paste = fields.paste;
        // Radio buttons, as for the road's bed: a pop-up list would hang over the ground, where
        // a click lays the paste.
        const char* const modes[] = {"Add", "Raise only", "Lower only", "Replace"};
        for (int mode = 0; mode < 4; ++mode) {
            // Two modes a line: odd modes go beside the even ones, at the field column.
            if (mode % 2 == 1)
                ImGui::SameLine(fieldLeft);
            // Copied into an int for RadioButton and written back only when clicked.
            int chosen = int(paste.mode);
            if (ImGui::RadioButton(modes[mode], &chosen, mode)) {
                paste.mode = StampMode(chosen);
                changed = true;
            }
            places.pasteModes[mode] = lastItem();
        }
        changed |= ImGui::Checkbox("Soft edge along the brush profile", &paste.softEdge);
        label("Stamp angle (\u00b0)");
        changed |= clampedField(typed(ImGui::InputFloat("##stampangle", &paste.stampAngle, 15.0f, 90.0f, "%.0f")),
                                paste.stampAngle, 0.0f, 360.0f);
        label("Stamp height");
        changed |= clampedField(typed(ImGui::InputFloat("##stampheight", &paste.stampHeight, 16.0f, 256.0f, "%.0f")),
                                paste.stampHeight, 1.0f, 2048.0f);
        // The request is only set here, never reset; the editor acts on it after the frame.
        if (ImGui::Button("Save selection as stamp"))
            fields.request = LimitsPanelFields::Request::SaveSelection;
        ImGui::SameLine();
        if (ImGui::Button("Use a PNG as stamp"))
            fields.request = LimitsPanelFields::Request::UsePicture;
    }
    // Read before End, while this window is still current.
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();
    // Rounded up so the rectangle covers fractional edges.
    places.panel = {int(position.x), int(position.y), int(std::ceil(size.x)), int(std::ceil(size.y))};
    return changed;
}
