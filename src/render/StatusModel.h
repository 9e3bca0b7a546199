// What the status line along the bottom of the view says, as plain data: the brush and its
// settings, the ground under the cursor, the file with its unsaved mark and the edit history,
// worked out from the editor's state without GL, so that every field can be checked alone.
#pragma once

#include "landscape/Records.h"
#include "render/TextureSynthesis.h"
#include "tools/GroundUnderCursor.h"
#include "tools/Mirror.h"
#include "tools/ToolSettings.h"

#include <cstdint>
#include <optional>
#include <string>

class LandscapeFile;

// The parts of the editor's state that the status line shows.
struct StatusInput {
    Tool tool = Tool::RaiseLower;
    float radius = 53.0f;
    float strength = 2.0f;         // signed: negative lowers
    int profile = 0;
    std::string profileName;       // empty when the brush file gives the profile no name
    int material = 2;
    std::string materialName;      // empty: the material is shown by its number
    std::optional<Rgb8> swatch;    // colour of the material chip; none without a swatch
    ToolMask mask;                 // the ground the brush tools keep to
    RoadOptions road;              // what the road tool lays
    std::string rulesName;         // the rules brush's file, as its name is shown
    GroundPoint ground;            // under the cursor
    std::string fileName;          // the landscape being edited, as its name is shown
    bool modified = false;         // unsaved changes
    bool historyKept = false;      // false: no edit history to show
    int undoDepth = 0;
    int redoDepth = 0;
    bool helpSeen = false;         // H was pressed at least once
    std::optional<float> flattenHeight;  // picked from the ground for flatten
    bool sculptLight = false;
    bool overview = false;
    int recordsHeld = -1;          // block records the file holds; -1: not shown
    int sharedBy = 0;              // squares naming the record of the square under the cursor
    bool linked = false;           // linked editing is on
    // Block records a stroke at the cursor may add, shown while the share tint is on without
    // linked editing; -1: not shown.
    int strokeMayAdd = -1;
    MirrorMode mirror = MirrorMode::Off;  // strokes are copied to the mirrored places
    bool fullDetail = false;       // level of detail switched off

    bool operator==(const StatusInput&) const = default;
};

// From how many block records on the status line warns: the last ten a map can name.
inline constexpr int kRecordsWarnedFrom = kMaxBlockRecords - 10;

// The texts of the status line, left to right. Empty texts are not drawn. Where the view is too
// narrow for every field, the brief forms are drawn in place of the long ones.
struct StatusFields {
    std::string tool;              // "Raise", "Lower", "Smooth", "Flatten", "Paint", "Ramp", "Rules", "Erode", "Noise", ...
                                   // "Road: grade ≤ 8°, even end to end, painted", "River: 14 deep"
    std::string strength;          // "+2.00"; "2.00" for smooth and flatten, which have no direction
    std::string mirror;            // "Mirror: vertical line"; empty when mirroring is off
    std::string mirrorBrief;       // "Mirror |", "Mirror -", "Mirror +", "Mirror turn"
    std::string radius;            // "Radius 53"
    std::string radiusBrief;       // "r 53"
    std::string brush;             // "Brush 3", or "Brush 3 Soft" when the profile has a name
    std::string material;          // "Material 2", or the material's name; the rules brush's file
    std::string materialBrief;     // "2", or the material's name
    std::optional<Rgb8> chip;      // drawn before the material
    // Painting with limits set: "Only height 100 … 500, slope ≥ 30°"; empty otherwise.
    std::string limits;
    std::string limitsBrief;       // "h 100 … 500, s ≥ 30°"
    std::string cursor;            // "Block 12, 7 · Cell 3, 15 · Height 412.5", or "—" off the landscape
    std::string cursorBrief;       // "12, 7 · 3, 15 · 412.5", or "—"
    std::string file;              // "sample.lnd *" with unsaved changes
    std::string history;           // "Undo 3 · Redo 1"
    std::string hint;              // "H: help" until H was first pressed
    std::string view;              // "Overview · Sculpt light", either alone, or nothing
    std::string linked;            // "Linked" while linked editing is on
    std::string shared;            // "shared by 4" when the square under the cursor shares its record
    std::string sharedBrief;       // "×4"
    std::string cost;              // "Stroke +3 records": what a stroke at the cursor may add; "Stroke —" off the landscape
    std::string costBrief;         // "+3 rec", "+—"
    std::string records;           // "Records 225/255"
    std::string recordsBrief;      // "Rec 225/255"
    bool recordsWarning = false;   // in the last ten records the map can name
    std::string detail;            // "Full detail" while level of detail is off
};

StatusFields describeStatus(const StatusInput& input);

// The limits of `condition` in words: "height 100 … 500, slope ≥ 30°" ("h 100 … 500, s ≥ 30°"
// when `brief`); empty when nothing is limited.
std::string limitsText(const GroundCondition& condition, bool brief);

// A mask as the status line shows it after "Only": the materials, then the limits as
// limitsText gives them, then the soft edge when the limits have one ("on material 3,
// slope ≥ 30°, soft edge 5"); empty when the mask is open.
std::string maskText(const ToolMask& mask, bool brief);

// A file size for people: "812 bytes", "12.3 kB", "1.1 MB" (powers of 1000, as desktop file
// managers show them).
std::string fileSizeText(uint64_t bytes);

// "Saved sample.lnd (1.1 MB)", for the file shown as `fileName`.
std::string savedNotice(const std::string& fileName, uint64_t bytes);

// What a pick from the ground took: "Picked height 412.0 and material 3 at block 12, 7 · cell
// 3, 15", or that nothing lies under the cursor.
std::string pickedNotice(const GroundSample& sample);

// The mean colour of material `material`'s swatch (the image the material chooser shows), for
// the status line's chip; none when the landscape has no such material.
std::optional<Rgb8> swatchColour(const LandscapeFile& file, const uint8_t swatchIndexMap[65536],
                                 int material);
