#include "render/StatusLayout.h"

#include "tools/FocusSet.h"

#include <algorithm>
#include <cmath>

namespace {

// How much of the status line is written out: everything, the settings, the sharing and the
// records in brief (the chip names the material), or the cursor's place in brief as well.
enum class Wording { Full, BriefSettings, Brief };
constexpr Wording kWordings[] = {Wording::Full, Wording::BriefSettings, Wording::Brief};

// A field before it is placed. `dropRank` above 0 is the step at which a line too narrow for
// it lets it go (lowest first); the file may be shortened instead.
struct Field {
    std::string text;
    StatusTone tone = StatusTone::Text;
    bool chip = false;
    int dropRank = 0;
    bool file = false;
    int id = 0;  // its place in its group, the same in every wording
};

constexpr int kLastDropRank = 5;

StatusTone toolTone(const std::string& tool)
{
    if (tool == "Lower")
        return StatusTone::Lower;
    if (tool == "Paint")
        return StatusTone::Paint;
    return StatusTone::Raise;
}

struct Groups {
    std::vector<Field> left;   // from the left edge: the brush and the cursor
    std::vector<Field> right;  // from the right edge: the modes, the hint, the history, the records, the file
};

Groups statusGroups(const StatusFields& status, Wording wording)
{
    const bool briefSettings = wording != Wording::Full;
    const bool briefCursor = wording == Wording::Brief;
    Groups groups;
    groups.left = {{status.tool, toolTone(status.tool)},
                   {status.linked, StatusTone::Linked},
                   {status.strength},
                   {briefSettings ? status.mirrorBrief : status.mirror},
                   {briefSettings ? status.radiusBrief : status.radius},
                   {status.brush, StatusTone::Text, false, 4},
                   {briefSettings ? status.materialBrief : status.material, StatusTone::Text, status.chip.has_value()},
                   {briefSettings ? status.limitsBrief : status.limits, StatusTone::Paint, false, 5},
                   {briefCursor ? status.cursorBrief : status.cursor},
                   {briefSettings ? status.sharedBrief : status.shared, StatusTone::Dim, false, 3},
                   {briefSettings ? status.costBrief : status.cost, StatusTone::Dim, false, 3}};
    const bool unsaved = status.file.size() >= 2 && status.file.compare(status.file.size() - 2, 2, " *") == 0;
    groups.right = {{status.view},
                    {status.hint, StatusTone::Dim, false, 1},
                    {status.detail, StatusTone::Dim, false, 2},
                    {status.history},
                    {briefSettings ? status.recordsBrief : status.records,
                     status.recordsWarning ? StatusTone::Warning : StatusTone::Text},
                    {status.file, unsaved ? StatusTone::Unsaved : StatusTone::Text, false, 0, true}};
    for (std::vector<Field>* group : {&groups.left, &groups.right})
        for (std::size_t i = 0; i < group->size(); ++i)
            (*group)[i].id = int(i);
    std::erase_if(groups.left, [](const Field& field) { return field.text.empty(); });
    std::erase_if(groups.right, [](const Field& field) { return field.text.empty(); });
    return groups;
}

float chipWidth(const StatusMetrics& metrics) { return metrics.lineHeight + 2.0f; }

float fieldWidth(const Field& field, const StatusMetrics& metrics)
{
    return metrics.textWidth(field.text) + (field.chip ? chipWidth(metrics) : 0.0f);
}

float lineWidth(const std::vector<Field>& line, const StatusMetrics& metrics)
{
    float width = 0.0f;
    for (const Field& field : line)
        width += fieldWidth(field, metrics);
    return width + float(line.empty() ? 0 : line.size() - 1) * kStatusFieldGap;
}

// Makes `line` fit `room`: the droppable fields by rank, then the file shortened, then the
// fields farthest from the line's edge (its end for a line set from the left).
void fitLine(std::vector<Field>& line, float room, bool fromLeft, const StatusMetrics& metrics)
{
    for (int rank = 1; rank <= kLastDropRank && lineWidth(line, metrics) > room; ++rank)
        std::erase_if(line, [rank](const Field& field) { return field.dropRank == rank; });
    const float overflow = lineWidth(line, metrics) - room;
    if (overflow > 0.0f) {
        const auto file = std::find_if(line.begin(), line.end(), [](const Field& field) { return field.file; });
        if (file != line.end()) {
            file->text = elideMiddle(file->text, metrics.textWidth(file->text) - overflow, metrics.textWidth);
            if (file->text.empty())
                line.erase(file);
        }
    }
    while (!line.empty() && lineWidth(line, metrics) > room) {
        if (fromLeft)
            line.pop_back();
        else
            line.erase(line.begin());
    }
}

void placeFromLeft(const std::vector<Field>& fields, int line, const StatusMetrics& metrics, StatusLineLayout& layout)
{
    float x = kStatusInset;
    for (const Field& field : fields) {
        const float width = fieldWidth(field, metrics);
        layout.fields.push_back({field.text, field.tone, field.chip, x, width, line});
        x += width + kStatusFieldGap;
    }
}

void placeFromRight(const std::vector<Field>& fields, int line, float viewWidth, const StatusMetrics& metrics,
                    StatusLineLayout& layout)
{
    float end = viewWidth - kStatusInset;
    for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
        const float width = fieldWidth(*field, metrics);
        // Whole pixels, so the text is drawn sharp; rounding down keeps it inside the bar.
        const float left = std::floor(end - width);
        layout.fields.push_back({field->text, field->tone, field->chip, left, width, line});
        end = left - kStatusFieldGap;
    }
}

// The fields as wide as the pointer can make them: the cursor's place at the map's far corner
// and greatest height, on a square that shares its record with the most squares. The layout is
// decided on these, so that moving the pointer never moves the fields from one line to two or
// changes their wording.
StatusFields widestUnderPointer(const StatusFields& status)
{
    StatusFields widest = status;
    widest.cursor = "Block 31, 31 \u00b7 Cell 16, 16 \u00b7 Height 2048.0";
    widest.cursorBrief = "31, 31 \u00b7 16, 16 \u00b7 2048.0";
    widest.shared = "shared by 255";
    widest.sharedBrief = "\u00d7255";
    // A stroke reaches at most the blocks of the widest brush's focus set.
    if (!status.cost.empty()) {
        widest.cost = "Stroke +" + std::to_string(kFocusSlots) + " records";
        widest.costBrief = "+" + std::to_string(kFocusSlots) + " rec";
    }
    return widest;
}

// The fields of `actual` that `decided` (the same line laid out on the widest fields) kept,
// with the file's text as it was shortened there.
std::vector<Field> keptAsDecided(const std::vector<Field>& actual, const std::vector<Field>& decided)
{
    std::vector<Field> kept;
    for (const Field& field : actual) {
        const auto match =
            std::find_if(decided.begin(), decided.end(), [&](const Field& other) { return other.id == field.id; });
        if (match == decided.end())
            continue;
        kept.push_back(field);
        if (field.file)
            kept.back().text = match->text;
    }
    return kept;
}

}  // namespace

StatusLineLayout layOutStatusLine(const StatusFields& status, float viewWidth, const StatusMetrics& metrics)
{
    StatusLineLayout layout;
    const StatusFields widest = widestUnderPointer(status);
    const float room = viewWidth - 2.0f * kStatusInset;
    for (const Wording wording : kWordings) {
        const Groups sized = statusGroups(widest, wording);
        const float both = lineWidth(sized.left, metrics) + lineWidth(sized.right, metrics) +
                           (sized.left.empty() || sized.right.empty() ? 0.0f : kStatusFieldGap);
        if (both <= room) {
            const Groups groups = statusGroups(status, wording);
            placeFromLeft(groups.left, 0, metrics, layout);
            placeFromRight(groups.right, 0, viewWidth, metrics, layout);
            return layout;
        }
    }
    layout.lines = 2;
    Wording upperWording = Wording::Brief;
    Wording lowerWording = Wording::Brief;
    for (const Wording wording : kWordings)
        if (lineWidth(statusGroups(widest, wording).left, metrics) <= room) {
            upperWording = wording;
            break;
        }
    for (const Wording wording : kWordings)
        if (lineWidth(statusGroups(widest, wording).right, metrics) <= room) {
            lowerWording = wording;
            break;
        }
    std::vector<Field> upper = statusGroups(widest, upperWording).left;
    std::vector<Field> lower = statusGroups(widest, lowerWording).right;
    fitLine(upper, room, true, metrics);
    fitLine(lower, room, false, metrics);
    placeFromLeft(keptAsDecided(statusGroups(status, upperWording).left, upper), 0, metrics, layout);
    placeFromRight(keptAsDecided(statusGroups(status, lowerWording).right, lower), 1, viewWidth, metrics, layout);
    return layout;
}

float statusLineHeight(int lines, float lineHeight)
{
    return float(lines) * lineHeight + float(std::max(lines - 1, 0)) * kStatusLineGap + 2.0f * kStatusPadding;
}

std::string elideMiddle(const std::string& text, float room, const std::function<float(const std::string&)>& textWidth)
{
    if (textWidth(text) <= room)
        return text;
    const bool marked = text.size() >= 2 && text.compare(text.size() - 2, 2, " *") == 0;
    const std::string name = marked ? text.substr(0, text.size() - 2) : text;
    const std::string mark = marked ? " *" : "";
    // Code points of the name, so that no UTF-8 sequence is cut.
    std::vector<std::string> points;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = 1;
        while (i + length < name.size() && (static_cast<unsigned char>(name[i + length]) & 0xC0) == 0x80)
            ++length;
        points.push_back(name.substr(i, length));
        i += length;
    }
    std::size_t keep = points.size();
    while (keep > 0) {
        --keep;
        const std::size_t head = (keep + 1) / 2;
        std::string shortened;
        for (std::size_t i = 0; i < head; ++i)
            shortened += points[i];
        shortened += "\u2026";
        for (std::size_t i = points.size() - (keep - head); i < points.size(); ++i)
            shortened += points[i];
        shortened += mark;
        if (textWidth(shortened) <= room)
            return shortened;
    }
    return std::string();
}
