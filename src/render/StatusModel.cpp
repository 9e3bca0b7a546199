#include "render/StatusModel.h"

#include "landscape/LandscapeFile.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Holds a formatted number; 64 bytes take any float printed with a fixed precision below.
struct Text {
    char chars[64];
};

template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    Text text;
    std::snprintf(text.chars, sizeof text.chars, pattern, args...);
    return text.chars;
}

// The strength as shown: two decimals, with a sign for raise and lower, whose sign says which
// way the ground moves; smoothing and flattening go toward their target whatever the sign, so
// they show the size alone. Steps of 0.05 in single precision leave residues such as -1e-8
// where the user expects zero, so a value that rounds to zero is "0.00".
std::string strengthText(Tool tool, float strength)
{
    const double hundredths = std::round(double(strength) * 100.0);
    if (hundredths == 0.0)
        return "0.00";
    if (tool == Tool::Smooth || tool == Tool::Flatten || tool == Tool::Terrace)
        return format("%.2f", std::abs(hundredths) / 100.0);
    return format("%+.2f", hundredths / 100.0);
}

// The road tool with its options: "Road", or a river with its depth, then the grade, an even
// bed and painting when they are set ("River: 14 deep, grade ≤ 8°, even point to point").
std::string roadText(const RoadOptions& road)
{
    std::string text = road.riverDepth > 0.0f ? format("River: %.6g deep", double(road.riverDepth)) : "Road";
    const auto add = [&text](const std::string& part) { text += (text.find(':') == std::string::npos ? ": " : ", ") + part; };
    if (road.gradeDegrees > 0.0f)
        add(format("grade \u2264 %.6g\u00b0", double(road.gradeDegrees)));
    if (road.bed == RoadBed::EvenEnds)
        add("even end to end");
    else if (road.bed == RoadBed::EvenPoints)
        add("even point to point");
    if (road.paint)
        add("painted");
    return text;
}

std::string toolText(const StatusInput& input)
{
    switch (input.tool) {
    case Tool::RaiseLower: break;
    case Tool::Smooth: return "Smooth";
    case Tool::Flatten:
        return input.flattenHeight ? format("Flatten to %.1f", double(*input.flattenHeight)) : "Flatten";
    case Tool::Paint: return "Paint";
    case Tool::Ramp: return "Ramp";
    case Tool::Rules: return "Rules";
    case Tool::Erode: return "Erode";
    case Tool::Noise: return "Noise";
    case Tool::Terrace: return "Terrace";
    case Tool::Sharpen: return input.strength < 0.0f ? "Soften" : "Sharpen";
    case Tool::Road: return roadText(input.road);
    case Tool::Squares: return "Squares";
    case Tool::Select: return "Select";
    }
    // The height brush says which way it moves the ground; a strength shown as zero raises by nothing.
    return std::round(double(input.strength) * 100.0) < 0.0 ? "Lower" : "Raise";
}

std::string cursorText(const GroundPoint& ground, bool brief)
{
    if (!ground.onLandscape)
        return "\u2014";
    const char* pattern = brief ? "%d, %d \u00b7 %d, %d \u00b7 %.1f" : "Block %d, %d \u00b7 Cell %d, %d \u00b7 Height %.1f";
    return format(pattern, ground.blockColumn, ground.blockRow, ground.cellColumn, ground.cellRow,
                  double(ground.height));
}

// The mirror mode in a few letters: the lines mirrored across, or the half turn.
const char* mirrorBrief(MirrorMode mode)
{
    switch (mode) {
    case MirrorMode::Off: break;
    case MirrorMode::Vertical: return "Mirror |";
    case MirrorMode::Horizontal: return "Mirror -";
    case MirrorMode::Both: return "Mirror +";
    case MirrorMode::Point: return "Mirror turn";
    }
    return "";
}

// A bound as people write it: "100", "12.5" (at most six digits).
std::string boundText(double value) { return format("%.6g", value); }

// "name 100 … 500", "name ≥ 100" or "name ≤ 500" for a range open at either end; empty when
// it is open at both.
std::string rangeText(const char* name, const std::optional<double>& low, const std::optional<double>& high,
                      const char* unit)
{
    if (low && high)
        return format("%s %s%s \u2026 %s%s", name, boundText(*low).c_str(), unit, boundText(*high).c_str(), unit);
    if (low)
        return format("%s \u2265 %s%s", name, boundText(*low).c_str(), unit);
    if (high)
        return format("%s \u2264 %s%s", name, boundText(*high).c_str(), unit);
    return std::string();
}

}  // namespace

std::string limitsText(const GroundCondition& condition, bool brief)
{
    const std::string height =
        rangeText(brief ? "h" : "height", condition.lowestHeight, condition.highestHeight, "");
    const std::string slope =
        rangeText(brief ? "s" : "slope", condition.leastSlope, condition.greatestSlope, "\u00b0");
    if (height.empty() || slope.empty())
        return height + slope;
    return height + ", " + slope;
}

std::string maskText(const ToolMask& mask, bool brief)
{
    std::string text;
    const auto add = [&text](const std::string& part) {
        if (!part.empty())
            text += (text.empty() ? "" : ", ") + part;
    };
    if (mask.onlyMaterial >= 0)
        add(format(brief ? "on m%d" : "on material %d", mask.onlyMaterial));
    if (mask.notMaterial >= 0)
        add(format(brief ? "not m%d" : "not on material %d", mask.notMaterial));
    add(limitsText(mask.ground, brief));
    if (mask.ground.limitsAnything() && mask.softEdge > 0.0)
        add((brief ? "soft " : "soft edge ") + boundText(mask.softEdge));
    return text;
}

StatusFields describeStatus(const StatusInput& input)
{
    StatusFields fields;
    fields.tool = toolText(input);
    fields.strength = strengthText(input.tool, input.strength);
    if (input.mirror != MirrorMode::Off) {
        fields.mirror = std::string("Mirror: ") + mirrorModeName(input.mirror);
        fields.mirrorBrief = mirrorBrief(input.mirror);
    }
    fields.radius = format("Radius %.0f", double(input.radius));
    fields.radiusBrief = format("r %.0f", double(input.radius));
    fields.brush = format("Brush %d", input.profile);
    if (!input.profileName.empty())
        fields.brush += " " + input.profileName;
    fields.material = input.materialName.empty() ? format("Material %d", input.material) : input.materialName;
    fields.materialBrief = input.materialName.empty() ? format("%d", input.material) : input.materialName;
    fields.chip = input.swatch;
    if (input.tool == Tool::Rules) {
        fields.material = fields.materialBrief = input.rulesName;
        fields.chip.reset();
    }
    // The ramp and the road tool lay their roads whatever the ground; every brush tool keeps
    // to the mask.
    if (input.tool != Tool::Ramp && input.tool != Tool::Road && input.mask.masksAnything()) {
        fields.limits = "Only " + maskText(input.mask, false);
        fields.limitsBrief = maskText(input.mask, true);
    }
    fields.cursor = cursorText(input.ground, false);
    fields.cursorBrief = cursorText(input.ground, true);
    fields.file = input.fileName;
    if (input.modified)
        fields.file += " *";
    if (input.historyKept)
        fields.history = format("Undo %d \u00b7 Redo %d", input.undoDepth, input.redoDepth);
    if (!input.helpSeen)
        fields.hint = "H: help";
    if (input.overview)
        fields.view = "Overview";
    if (input.sculptLight)
        fields.view += fields.view.empty() ? "Sculpt light" : " \u00b7 Sculpt light";
    if (input.linked)
        fields.linked = "Linked";
    if (input.sharedBy > 1 && input.ground.onLandscape) {
        fields.shared = format("shared by %d", input.sharedBy);
        fields.sharedBrief = format("\u00d7%d", input.sharedBy);
    }
    if (input.strokeMayAdd >= 0 && input.ground.onLandscape) {
        fields.cost = format("Stroke +%d %s", input.strokeMayAdd, input.strokeMayAdd == 1 ? "record" : "records");
        fields.costBrief = format("+%d rec", input.strokeMayAdd);
    } else if (input.strokeMayAdd >= 0) {
        fields.cost = "Stroke \u2014";
        fields.costBrief = "+\u2014";
    }
    if (input.recordsHeld >= 0) {
        fields.records = format("Records %d/%d", input.recordsHeld, kMaxBlockRecords);
        fields.recordsBrief = format("Rec %d/%d", input.recordsHeld, kMaxBlockRecords);
        fields.recordsWarning = input.recordsHeld >= kRecordsWarnedFrom;
    }
    if (input.fullDetail)
        fields.detail = "Full detail";
    return fields;
}

std::string fileSizeText(uint64_t bytes)
{
    if (bytes < 1000)
        return format("%llu bytes", static_cast<unsigned long long>(bytes));
    static const char* const units[] = {"kB", "MB", "GB", "TB"};
    double value = double(bytes) / 1000.0;
    int unit = 0;
    // Moves up a unit whenever one decimal would show 1000.0 or more: 999,960 bytes are "1.0 MB".
    while (std::round(value * 10.0) >= 10000.0 && unit + 1 < int(std::size(units))) {
        value /= 1000.0;
        ++unit;
    }
    return format("%.1f %s", value, units[unit]);
}

std::string savedNotice(const std::string& fileName, uint64_t bytes)
{
    return "Saved " + fileName + " (" + fileSizeText(bytes) + ")";
}

std::string pickedNotice(const GroundSample& sample)
{
    if (!sample.found)
        return "Nothing to pick here: the cursor is off the landscape";
    const GroundPoint& at = sample.point;
    return "Picked height " + format("%.1f", double(sample.height)) + " and material " +
           std::to_string(sample.material) + " at block " + format("%d, %d", at.blockColumn, at.blockRow) +
           " \u00b7 cell " + format("%d, %d", at.cellColumn, at.cellRow);
}

std::optional<Rgb8> swatchColour(const LandscapeFile& file, const uint8_t swatchIndexMap[65536], int material)
{
    if (!file.header || material < 0 || material >= file.header->materialCount || material >= kMaxMaterials)
        return std::nullopt;
    // Every eighth texel of every eighth row: 1024 samples, few enough for every frame.
    uint64_t sum[3] = {};
    int samples = 0;
    for (int row = 0; row < kTextureSide; row += 8) {
        for (int column = 0; column < kTextureSide; column += 8) {
            const int texel = row * kTextureSide + column;
            const Rgb8 colour = materialColour(file, material, swatchIndexMap[texel], texel);
            sum[0] += colour.r;
            sum[1] += colour.g;
            sum[2] += colour.b;
            ++samples;
        }
    }
    return Rgb8{uint8_t(sum[0] / samples), uint8_t(sum[1] / samples), uint8_t(sum[2] / samples)};
}
