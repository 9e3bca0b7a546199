// The one way a brush frame changes the ground. A brush tool says what it wants of each vertex
// the brush reaches (a new height, a new material, or both); this path places the brush and
// its mirror images, evaluates the wants over their focus sets on the ground as the frame
// found it, decides which squares need a record of their own (only those whose saved bytes
// change), or, with linked editing, changes the shared records, keeps the low-height bits,
// boxes and normals, tells the recorder and fills the frame's results.
#pragma once

#include "landscape/RecordGroups.h"
#include "tools/EditResult.h"
#include "tools/FocusSet.h"
#include "tools/Mirror.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class EditRecorder;
struct Landscape;
struct PickResult;

// What a brush frame wants. `height` null: heights stay; `material` null: materials stay.
struct BrushWant {
    EditKind kind = EditKind::Heights;
    // Which vertices the brush reaches: rings of the height brush (ring 0 ... 9 of
    // brushRings(radius)), or a disc (ring 0 for every vertex nearer than `radius`).
    bool rings = true;
    float radius = 53.0f;
    // The new height of reached vertex `vertex` of `block` in ring `ring`, whose height is `y`;
    // the path keeps it within 0 ... kHighestHeight.
    std::function<float(int block, int vertex, int ring, float y)> height;
    // The material a reached cell gets, or -1 to leave it.
    std::function<int(int block, int vertex)> material;
};

// A tool's want at one place of a frame: the pick there, and for a mirror image its transform
// (null for the brush itself).
using BrushWantAt = std::function<BrushWant(const PickResult& pick, const MirrorTransform* image)>;

// Where a frame's mirror images go: one result per image, `count` of them used.
struct MirrorResults {
    std::span<EditResult> results;
    int count = 0;
};

// One brush frame at the chosen hit of `pick` (which must have one), and with `mirror` on at
// each mirror image of its brush centre that a block holds and no earlier place took (a
// centre on a mirror line is edited once). Every want is evaluated on the ground as the frame
// found it, and a vertex that several places reach changes once, by the place whose centre
// lies nearest it across the map (the earlier place on a tie): so a frame on ground that
// mirrors itself leaves it mirrored, sample for sample.
//
// `frame.mask` scales each vertex's wanted change by its mask weight (maskWeight, judged on the
// ground as the frame found it round each place): a height moves that share of the way to the
// wanted one, a material is written where the weight is at least one half, and a vertex of
// weight 0 stays as it is.
//
// Without `frame.apply` only the footprints are gathered. With it the wanted changes are
// made: a square whose record others share and whose saved bytes (stored heights or
// attribute words) the frame changes gets a record of its own first, or, when the file has
// no room, nothing changes and `result.refused` says why (the images' results say `applied`
// false); a square whose saved bytes stay keeps its shared record. With `frame.linked` no
// record is split: the shared records change, every square naming one of them follows, and
// `result` lists them and the seams they opened. `recorder` (may be null) is told before any
// block changes. `images` receives the images' results (null: no images are made).
void applyBrushEdit(Landscape& landscape, const PickResult& pick, MirrorMode mirror, const BrushWantAt& wantAt,
                    const BrushFrame& frame, EditRecorder* recorder, EditResult& result, MirrorResults* images);

// One vertex copy an area edit (a ramp) gives a new height.
struct HeightWrite {
    int block;
    int vertex;
    float height;  // within 0 ... kHighestHeight
};

// The heights of an area edit, each vertex copy once. A square whose record others share and
// whose saved bytes change gets a record of its own first (or, without room, nothing changes,
// `result.refused` says why and false comes back); with `linked` the shared records change and
// every square naming one follows. The low-height bits follow the heights; the boxes and
// normals of every changed block are refreshed. `result.areaChanged` lists the changed blocks
// in ascending order (with linked editing the blocks that changed through their record too),
// `result.cellsChanged` the writes and `result.applied` whether anything changed.
bool applyHeightWrites(Landscape& landscape, const std::vector<HeightWrite>& writes, bool linked,
                       EditRecorder* recorder, EditResult& result);

// What an area edit of attribute words does with squares that share a record but would end
// with different words: refuse, give them records of their own, or change the shared record
// (linked editing).
enum class SharedSquares { Refuse, Split, Link };

// One cell an area edit (material rules over the landscape) gives a new attribute word.
struct CellWrite {
    int block;
    int vertex;
    uint16_t attributes;
};

// What the attribute words of an area edit do to shared records without linked editing: the
// blocks that would get a record of their own, and for the first record (by number) whose
// squares would end with different words, that record and the first squares of its first two
// groups (`differ`, Reason::Differ; Reason::None when there is none).
struct CellWritePlan {
    std::vector<int> toSplit;
    GroupRefusal differ;
};
CellWritePlan planCellWrites(const Landscape& landscape, const std::vector<CellWrite>& writes);

// The attribute words of an area edit, each cell once; a write of the word a cell holds is no
// change. Squares that share a record and end with the same words keep sharing it. Where they
// would end with different words: under Refuse nothing changes and the Differ refusal comes
// back; under Split the record stays with the largest group of squares that end alike (the
// group built first on a tie) and every square of the other groups gets a record of its own,
// or, when the file has no room, nothing changes, `result.refused` says why and a
// TooManyRecords refusal comes back; under Link no record is added: each changed cell goes to
// its block's record, the block built later winning where two disagree, and every square
// naming the record follows (those with no write of their own in `result.linked`). The
// recorder (may be null) is told before each split and each changing block. `result` gets kind
// Cells, the changed blocks in `areaChanged` (ascending) with the first as `block` and its
// focus set, the cells changed (counted per square) and `applied` when anything changed.
GroupRefusal applyCellWrites(Landscape& landscape, const std::vector<CellWrite>& writes, SharedSquares shared,
                             EditRecorder* recorder, EditResult& result);

// The same for one place and no mirror images.
void applyBrushEdit(Landscape& landscape, const PickResult& pick, const BrushWant& want, const BrushFrame& frame,
                    EditRecorder* recorder, EditResult& result);
