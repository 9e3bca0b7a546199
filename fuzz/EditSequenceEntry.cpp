// The edit-sequence target's work on one input: a small landscape made from the first bytes,
// then a sequence of edits made from the rest (every tool, each mirror mode, linked editing on
// and off, near the record budget or far from it, compaction, undo and redo), with the edit
// history recording as in the editor. Checked: each undo and redo gives back the bytes a save
// wrote at that step, undoing every step gives back the first landscape and redoing every step
// the last, the saved file loads, its seams are closed unless linked editing opened them, and
// it never names more than 255 records. No GL: the history runs without textures.
#include "FuzzEntries.h"
#include "FuzzSeeds.h"

#include "landscape/Compaction.h"
#include "landscape/Landscape.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeSummary.h"
#include "landscape/LookupTables.h"
#include "landscape/MaterialRules.h"
#include "tools/BrushRings.h"
#include "tools/EditHistory.h"
#include "tools/MaterialRulesTool.h"
#include "tools/Mirror.h"
#include "tools/Ramp.h"
#include "tools/ToolFrame.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fuzz {
namespace {

// The input read a byte at a time; 0 once it is used up.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    bool left() const { return at_ < size_; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr int kMaterials = 4;
constexpr int kMaxSteps = 32;
const float kProfile[10] = {1.0f, 0.95f, 0.85f, 0.7f, 0.55f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f};
const char* const kRules = "1 height 0 60\n2 slope 25 90\n3 height 300 2048\n0\n";

// Up to 4 x 4 squares. Every record holds the same heights, a pattern that repeats every
// block, so that any square may name any record and every seam starts closed; the records
// differ in their materials. Squares share records by pairs when bit 2 is set; with bit 3 the
// image holds unused records up to a few below the budget of 255.
std::vector<uint8_t> makeLandscape(Bytes& in, int& side)
{
    const uint8_t layout = in.next();
    const uint8_t shape = in.next();
    side = 1 + (layout & 3);
    const bool shared = (layout & 4) != 0;
    const int squares = side * side;
    const int named = shared ? (squares + 1) / 2 : squares;
    const int records = (layout & 8) != 0 ? kMaxBlockRecords - (shape & 7) : named;
    LandscapeBuilder builder(records, kMaterials, 1);
    for (int r = 0; r < records; ++r) {
        for (int k = 0; k < kCellsPerBlock; ++k) {
            const int i = (k % kCellsPerSide) % 16;
            const int j = (k / kCellsPerSide) % 16;
            const int height = (shape >> 3) * ((i * 7 + j * 3 + (shape & 7) * i * j) % 23);
            CellRecord& cell = builder.block(r).cells[k];
            cell.height = uint16_t(height);
            uint16_t word = uint16_t((r + (k % 5 == 0 ? layout >> 4 : 0)) % kMaterials);
            if (((i + j + (layout >> 6)) & 3) == 0)
                word |= kDiagonalBit;
            cell.attributes = lowHeightBits(word, height);
        }
    }
    for (int s = 0; s < squares; ++s)
        builder.setMapEntry(s % side, s / side, (shared ? s / 2 : s) + 1);
    return builder.bytes();
}

struct Step {
    uint8_t kind = 0;
    GridSample at;
    GridSample to;  // the ramp's head
    float radius = 0.0f;
    float strength = 0.0f;
    MirrorMode mirror = MirrorMode::Off;
    bool linked = false;
    int frames = 1;
};

Step readStep(Bytes& in, int side)
{
    Step step;
    step.kind = in.next();
    const int samples = 16 * side + 1;
    step.at = {in.next() % samples, in.next() % samples};
    step.to = {in.next() % samples, in.next() % samples};
    step.radius = 17.0f + float(in.next() % 234);
    step.strength = float(int8_t(in.next())) / 8.0f;
    const uint8_t flags = in.next();
    step.mirror = MirrorMode(flags % 5);
    step.linked = (flags & 8) != 0;
    step.frames = 1 + ((flags >> 4) & 3);
    return step;
}

// Kept between inputs, as the editor keeps its own: the landscape's geometry alone is tens of
// megabytes, and a frame's result is large too.
Landscape& scratchLandscape()
{
    static const auto landscape = [] {
        auto made = std::make_unique<Landscape>();
        buildLookupTables(made->tables);
        return made;
    }();
    return *landscape;
}

EditResult& frameResult()
{
    static const auto result = std::make_unique<EditResult>();
    result->clear();
    return *result;
}

// The tool settings a step gives brush tool `tool`.
ToolSettings brushSettings(int tool, const Step& step)
{
    static constexpr Tool kTools[] = {Tool::RaiseLower, Tool::Smooth, Tool::Flatten, Tool::Paint, Tool::Rules,
                                      Tool::Erode};
    ToolSettings settings;
    settings.tool = kTools[std::min(tool, 5)];
    settings.radius = step.radius;
    settings.strength = step.strength;
    settings.material = uint8_t(step.to.z % kMaterials);
    std::copy(kProfile, kProfile + 10, settings.profile.samples);
    return settings;
}

// A brush tool's frames at the step's place and its mirror images, as the frame driver makes them.
void brushStroke(Landscape& land, const MaterialRules& rules, const Step& step, int tool, EditHistory& history)
{
    PickResult pick;
    if (!pickAtSample(land.geometry, step.at, pick))
        return;
    const ToolSettings settings = brushSettings(tool, step);
    BrushFrame frame;
    frame.apply = true;
    frame.linked = step.linked;
    frame.flattenTarget = float(step.to.x * 9);
    static const auto images = std::make_unique<EditResult[]>(kMaxMirrorCopies);
    for (int f = 0; f < step.frames; ++f) {
        MirrorResults placed{std::span<EditResult>(images.get(), kMaxMirrorCopies), 0};
        applyToolFrame(land, settings, rules, step.mirror, pick, frame, &history, frameResult(), placed);
    }
}

// A ramp or road from the step's place to its second place, with its mirror images.
void rampWithImages(Landscape& land, const Step& step, EditHistory& history)
{
    PickResult foot, head;
    if (!pickAtSample(land.geometry, step.at, foot) || !pickAtSample(land.geometry, step.to, head))
        return;
    RampStroke ramp;
    ramp.foot = brushCentre(land.geometry, foot);
    ramp.head = brushCentre(land.geometry, head);
    ramp.footHeight = ramp.foot.y;
    ramp.headHeight = ramp.head.y + step.strength * 8.0f;
    ramp.radius = step.radius;
    ramp.profile = kProfile;
    ramp.cutRoad = (step.kind & 0x80) != 0;
    ramp.linked = step.linked;
    static const auto images = std::make_unique<EditResult[]>(kMaxMirrorCopies);
    MirrorResults placed{std::span<EditResult>(images.get(), kMaxMirrorCopies), 0};
    applyMirroredRamp(land, ramp, step.mirror, &history, frameResult(), placed);
}

void wholeMapRules(Landscape& land, const MaterialRules& rules, const Step& step, EditHistory& history)
{
    applyRulesToLandscape(land, rules, step.linked ? SharedSquares::Link : SharedSquares::Split, &history,
                          frameResult());
}

std::vector<uint8_t> savedBytes(Landscape& land)
{
    std::vector<uint8_t> bytes;
    copyLandscapeFileBytes(land, bytes);
    return bytes;
}

// What edits can change of a save: the header (block count and map) and the block records. The
// rest of the image is compared at the ends of a sequence only.
std::vector<uint8_t> editedBytes(Landscape& land)
{
    writeBackHeights(land.geometry, land.file);
    const LandscapeFile& file = land.file;
    const auto* records = reinterpret_cast<const uint8_t*>(file.blockRecords);
    std::vector<uint8_t> bytes(file.buffer.get(), file.buffer.get() + kHeaderSize);
    bytes.insert(bytes.end(), records, records + kBlockRecordSize * std::size_t(file.blockRecordCount()));
    return bytes;
}

bool loads(const std::vector<uint8_t>& bytes, LandscapeFile& file)
{
    auto image = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    std::string error;
    return file.loadFromBytes(std::move(image), bytes.size(), "saved", error);
}

// Kept between inputs, and emptied after each: a history that still held the steps when
// an input ends looks to the fuzzer like a leak, and it runs that input again to look for one.
EditHistory& scratchHistory()
{
    static EditHistory history;
    return history;
}

std::string editSequence(const uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    int side = 1;
    const std::vector<uint8_t> start = makeLandscape(in, side);
    Landscape* land = &scratchLandscape();
    if (!loads(start, land->file))
        return "the generated landscape does not load";
    land->geometry.blockCount = 0;
    deriveLandscape(*land);
    MaterialRules rules;
    std::string error;
    if (!parseMaterialRules(kRules, "rules", kMaterials, rules, error))
        return "rules: " + error;

    EditHistory& history = scratchHistory();
    history.clear();
    // What a save writes with `k` entries applied, from the oldest state the history holds:
    // the edited part at each step, the whole file at the first.
    std::vector<std::vector<uint8_t>> states{editedBytes(*land)};
    std::vector<uint8_t> first = savedBytes(*land);
    std::size_t applied = 0;
    bool linkedUsed = false;
    RestoredBlocks restored;
    for (int n = 0; n < kMaxSteps && in.left(); ++n) {
        const Step step = readStep(in, side);
        const int kind = step.kind % 11;
        if (kind <= 7) {
            history.beginStroke(land->file, land->geometry, "edit");
            if (kind <= 5)
                brushStroke(*land, rules, step, kind, history);
            else if (kind == 6)
                rampWithImages(*land, step, history);
            else
                wholeMapRules(*land, rules, step, history);
            const bool kept = !history.endStroke().empty();
            linkedUsed = linkedUsed || step.linked;
            if (kept) {
                states.resize(++applied);
                states.push_back(editedBytes(*land));
            } else if (editedBytes(*land) != states[applied]) {
                return "a stroke that left no step changed the landscape (step " + std::to_string(n) + ")";
            }
        } else if (kind == 8) {
            // Compaction in the editor forgets the steps, whose record numbers no longer apply.
            compactLandscape(*land);
            history.clear();
            states = {editedBytes(*land)};
            first = savedBytes(*land);
            applied = 0;
        } else if (kind == 9) {
            if (history.undo(land->file, land->geometry, restored) != (applied > 0))
                return "undo did not follow the steps";
            applied -= applied > 0 ? 1 : 0;
        } else {
            if (history.redo(land->file, land->geometry, restored) != (applied + 1 < states.size()))
                return "redo did not follow the steps";
            applied += applied + 1 < states.size() ? 1 : 0;
        }
        if (history.undoDepth() != applied || history.redoDepth() != states.size() - 1 - applied)
            return "the history holds " + std::to_string(history.undoDepth()) + " + " +
                   std::to_string(history.redoDepth()) + " steps, not " + std::to_string(applied) + " + " +
                   std::to_string(states.size() - 1 - applied);
        if (land->file.blockRecordCount() > kMaxBlockRecords)
            return "more than 255 block records";
        if (kind >= 9 && editedBytes(*land) != states[applied])
            return std::string(kind == 9 ? "undo" : "redo") + " at step " + std::to_string(n) +
                   " did not give back the saved bytes";
    }

    while (history.undo(land->file, land->geometry, restored)) {
    }
    if (savedBytes(*land) != first)
        return "undoing every step did not give back the first landscape";
    while (history.redo(land->file, land->geometry, restored)) {
    }
    const std::vector<uint8_t> last = savedBytes(*land);
    if (editedBytes(*land) != states.back())
        return "redoing every step did not give back the last landscape";

    auto saved = std::make_unique<LandscapeFile>();
    if (!loads(last, *saved))
        return "the saved landscape does not load";
    if (saved->blockRecordCount() > kMaxBlockRecords)
        return "the saved landscape names more than 255 records";
    if (!linkedUsed && !seamMismatches(*saved).empty())
        return "a seam opened without linked editing";
    return {};
}

}  // namespace

std::string editsInput(const uint8_t* data, std::size_t size)
{
    std::string problem = editSequence(data, size);
    scratchHistory().clear();
    return problem;
}

std::vector<Seed> editSeeds()
{
    // Layout byte, shape byte, then steps of eight bytes: kind (modulo 11: raise or lower,
    // smooth, flatten, paint, rules brush, erosion, ramp (a road with bit 7), whole-map rules,
    // compaction, undo, redo), place (x, z), ramp head or paint material (x, z), radius,
    // strength, flags (mirror mode, linked, frames).
    const auto seed = [](std::string name, std::vector<uint8_t> bytes) { return Seed{std::move(name), std::move(bytes)}; };
    return {
        seed("raise-undo-redo", {0x01, 0x51, 0, 8, 8, 0, 0, 40, 24, 0x10, 9, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0}),
        seed("every-tool-mirrored", {0x02, 0x62, 0, 20, 12, 0, 0, 60, 16, 0x01, 1, 30, 30, 0, 0, 50, 8, 0x22,
                                     2, 10, 10, 0, 0, 40, 8, 0x03, 3, 12, 20, 0, 3, 50, 0, 0x04,
                                     4, 30, 6, 0, 0, 70, 0, 0x01, 5, 24, 24, 0, 0, 80, 40, 0x12,
                                     6, 4, 4, 40, 40, 40, 24, 0x02, 0x8A, 2, 40, 44, 2, 30, 0, 0,
                                     7, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}),
        seed("shared-linked-compact", {0x06, 0x48, 0, 16, 16, 0, 0, 90, 32, 0x08, 3, 16, 8, 0, 2, 60, 0, 0x09,
                                       8, 0, 0, 0, 0, 0, 0, 0, 0, 20, 20, 0, 0, 50, 240, 0x00,
                                       9, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0}),
        seed("at-the-budget", {0x0F, 0x30, 0, 16, 16, 0, 0, 200, 24, 0x00, 3, 40, 40, 0, 1, 200, 0, 0x04,
                               7, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}),
    };
}

}  // namespace fuzz
