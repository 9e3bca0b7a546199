// Copying, cutting and pasting ground: a selection of map samples (a rectangle, or the disc a
// brush covers) copied with its heights and materials, and laid elsewhere turned by quarter
// turns and mirrored. The heights of a paste go through the stamp's paste modes and the area
// edit path, so shared records, seams, boxes and normals follow as for every other tool.
#pragma once

#include "tools/BrushEdit.h"
#include "tools/Mirror.h"
#include "tools/Stamp.h"

#include <cstdint>
#include <string>
#include <vector>

struct Landscape;
struct PngImage;

// Map samples as export-heights lays them out (0 ... 512 each way), both corners included.
struct SampleRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    int width() const { return right - left + 1; }
    int depth() const { return bottom - top + 1; }
    bool empty() const { return right < left || bottom < top; }
};

// The rectangle spanned by two samples given in either order.
SampleRect rectBetween(int column0, int row0, int column1, int row1);

// What a selection takes: every sample of `rect`, or with `round` only those within the disc
// inscribed in it (the brush footprint: a rect of 2r + 1 samples round the centre).
struct GroundSelection {
    SampleRect rect;
    bool round = false;
};

// The disc of `radius` samples round sample (column, row), as a selection.
GroundSelection footprintSelection(int column, int row, float radius);

// The copied ground, rows from the selection's top (lowest row number).
struct GroundCopy {
    int width = 0;
    int depth = 0;
    std::vector<uint16_t> heights;  // stored heights
    std::vector<int8_t> materials;  // material index 0 ... 15, -1 where no block holds the sample
    std::vector<float> cover;       // 1 where the selection took the sample, else 0

    bool empty() const { return width <= 0 || depth <= 0; }
    // The lowest height the selection took (0 when it took none).
    uint16_t lowest() const;
};

// The ground under `selection`; samples beyond the map or with no block get cover 0.
GroundCopy copyGround(const Landscape& landscape, const GroundSelection& selection);

// A paste's orientation: mirrored left to right first, then turned clockwise as the map is
// seen from above by `quarters` quarter turns.
struct PasteTurn {
    int quarters = 0;  // taken modulo 4
    bool mirrored = false;
};

// The width and depth (in samples) a copy of `width` x `depth` covers once turned.
void turnedExtent(int width, int depth, const PasteTurn& turn, int& turnedWidth, int& turnedDepth);

// Where the copy's sample (column, row) lands, as an offset from the pasted area's top-left
// sample.
void turnedOffset(int width, int depth, const PasteTurn& turn, int column, int row, int& x, int& z);

struct PastePlace {
    int left = 0;  // the pasted area's top-left sample, after turning
    int top = 0;
    PasteTurn turn;
    StampMode mode = StampMode::Replace;
    // A soft edge this many samples wide: the share of the paste the ground takes rises from
    // the selection's edge inward along the brush profile (0: a hard edge).
    float softEdge = 0.0f;
    float profile[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // ring 0 innermost
};

// The pasted area in map samples.
SampleRect pastedRect(const GroundCopy& copy, const PastePlace& place);

// Where a paste goes under mirrored editing: `place` first, then its image under each copy of
// `mode` (mirrorTransforms order): the mirrored area, the copy mirrored along (across the
// vertical line mirrored left to right, across the horizontal one mirrored and turned half
// round, across both turned half round), so that every pasted sample's image gets the same
// height. An image on the same samples as `place` or an earlier image is left out.
std::vector<PastePlace> mirroredPastePlaces(const GroundCopy& copy, const PastePlace& place, MirrorMode mode,
                                            const MirrorExtent& extent);

// The copy as a stamp with its place: values are heights over 2048 (add: over the lowest
// height), cover is the selection's with the soft edge, so the stamp's modes lay the copy's
// heights sample for sample.
void pasteStamp(const GroundCopy& copy, const PastePlace& place, StampImage& image, StampPlace& stampPlace);

// The heights a paste gives the map samples `heights` (kHeightmapPixels, only `covered`
// ones change). Returns how many samples it reached.
long pasteHeights(const GroundCopy& copy, const PastePlace& place, const std::vector<uint8_t>& covered,
                  std::vector<uint16_t>& heights);

// Pastes the copy as one edit: heights as pasteHeights gives them; materials where the sample
// is at least half the paste's (replace and add), or where the paste's height won (max, min).
// False with `error` when the paste reaches past the map's edge or lies on no block, or when
// squares sharing a record would need records of their own and the file has no room (nothing
// changes then, unless the materials were refused after the heights changed: the caller drops
// the whole edit, as for a road). `heights` and `cells` as the area edit path fills them.
bool applyPaste(Landscape& landscape, const GroundCopy& copy, const PastePlace& place, bool linked,
                EditRecorder* recorder, EditResult& heights, EditResult& cells, std::string& error);

// The same at each of `places` in turn (each on the ground the earlier ones left), as one edit:
// refused as a whole when any place reaches past the map's edge or the file has no room, or
// when the first lies on no block; later places on no block lay nothing.
bool applyPastes(Landscape& landscape, const GroundCopy& copy, const std::vector<PastePlace>& places, bool linked,
                 EditRecorder* recorder, EditResult& heights, EditResult& cells, std::string& error);

// The heights a cut leaves under `selection`: each taken sample gets the height a surface
// stretched across the selection's surrounding edge gives it (the samples just beyond the
// rectangle's sides, or its own outer samples at the map's edge or where no block lies).
void fillHole(const GroundSelection& selection, const std::vector<uint8_t>& covered, std::vector<uint16_t>& heights);

// Cuts the selection as one edit: the ground fills the hole from its surrounding edge; the
// materials stay. False with `error` when it reaches no block or the file has no room.
bool applyCut(Landscape& landscape, const GroundSelection& selection, bool linked, EditRecorder* recorder,
              EditResult& result, std::string& error);

// The copy's heights as a 16-bit grey picture with alpha where the selection took samples,
// each height times 32 so that 2048 is the brightest value: a stamp of height 2048 lays it
// back as it was.
PngImage copyAsPng(const GroundCopy& copy);
