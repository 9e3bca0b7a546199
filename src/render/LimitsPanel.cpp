#include "render/LimitsPanel.h"

#include "landscape/Heightmap.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace {

struct LimitRow {
    const char* label;
    const char* id;
    double step;
    double fastStep;  // with Ctrl
    double highest;
    const char* format;
};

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
    return {int(low.x), int(low.y), int(high.x - low.x), int(high.y - low.y)};
}

}  // namespace

GroundCondition LimitsPanelFields::condition() const
{
    GroundCondition condition;
    std::optional<double>* bounds[kLimitCount] = {&condition.lowestHeight, &condition.highestHeight,
                                                  &condition.leastSlope, &condition.greatestSlope};
    for (int limit = 0; limit < kLimitCount; ++limit)
        if (set[limit])
            *bounds[limit] = value[limit];
    return condition;
}

bool runLimitsPanel(LimitsPanelFields& fields, LimitsPanelPlaces& places)
{
    ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    bool changed = false;
    ImGui::Begin("Paint limits (P)", nullptr, flags);
    const float fieldLeft =
        ImGui::CalcTextSize(kRows[LimitsPanelFields::kGreatestSlopeLimit].label).x + ImGui::GetFrameHeight() + 24.0f;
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
    ImGui::TextDisabled("Painting (C) changes only the cells\nwithin the limits that are ticked.");
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();
    places.panel = {int(position.x), int(position.y), int(std::ceil(size.x)), int(std::ceil(size.y))};
    return changed;
}
