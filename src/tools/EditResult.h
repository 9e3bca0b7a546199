// What one tool frame did, for the frame to show and for the render cache to follow: the
// blocks it changed, the cells it reached (the footprint) and anything it refused.
#pragma once

#include "landscape/ToolMask.h"
#include "landscape/Vec3.h"
#include "tools/FocusSet.h"
#include "tools/RampBand.h"

#include <vector>

enum class EditKind {
    None,     // no tool ran (the menu is open, or nothing is under the cursor)
    Heights,  // a height tool: heights, low-height bits, boxes and normals
    Cells,    // painting: material bits
    Pan,      // drag panning: the camera only
};

struct EditResult {
    EditKind kind = EditKind::None;
    int block = -1;             // the block under the brush centre
    Vec3 centre;                // the brush centre, taken before any height changed
    int focus[kFocusSlots];     // the focus set of `block`
    // Slot i holds focus[i] when the frame changed that block's heights or cells, else -1.
    int changed[kFocusSlots];
    // Edits that reach past one focus set (a ramp, material rules): every block whose heights
    // or cells they changed, ascending. Brush frames leave it empty.
    std::vector<int> areaChanged;
    int cellsChanged = 0;       // area edits: vertices whose height or attribute word changed
    bool applied = false;       // the button was held: data changed (or was refused)
    int recordsSplit = 0;       // blocks given a record of their own by this frame
    // The frame would have needed a block record beyond the most a map can name, and
    // changed nothing: `refusedBlock` shares its record with `refusedSharing` others, and the
    // frame needed `refusedNeeds` new records.
    bool refused = false;
    int refusedBlock = -1;
    int refusedSharing = 0;
    int refusedNeeds = 0;
    Vec3 panPoint;              // drag panning: the grabbed point under the cursor
    BrushFootprint footprint;   // the reached vertices, with their block and cell
    // Linked editing: the blocks beyond the focus set that name a record the frame changed and
    // so changed with it (heights, boxes and normals, or cells). Focus blocks that changed that
    // way are in `changed`. For an area edit: the blocks it changed only through their record,
    // which are in `areaChanged` too.
    int linked[kMaxBlocks];
    int linkedCount = 0;
    // Linked editing: the blocks where the frame's change opened a seam, an edge vertex moved
    // away from the same vertex of a neighbour that did not move with it.
    int seamBlocks[kMaxBlocks];
    int seamCount = 0;
    RampBand band;              // the ramp being dragged or made

    EditResult() { clear(); }

    // Back to "no tool ran", in place: the footprint's arrays are large and need no reset.
    void clear()
    {
        kind = EditKind::None;
        block = -1;
        centre = Vec3{};
        for (int slot = 0; slot < kFocusSlots; ++slot)
            focus[slot] = changed[slot] = -1;
        areaChanged.clear();
        cellsChanged = 0;
        applied = false;
        recordsSplit = 0;
        refused = false;
        refusedBlock = -1;
        refusedSharing = 0;
        refusedNeeds = 0;
        panPoint = Vec3{};
        footprint.count = 0;
        linkedCount = 0;
        seamCount = 0;
        band.clear();
    }

    bool changedAny() const
    {
        if (!areaChanged.empty())
            return true;
        for (const int c : changed)
            if (c >= 0)
                return true;
        return false;
    }
};

// What a stroke gives each of its frames.
struct BrushFrame {
    bool apply = false;        // the left button is held (and Ctrl is not): change the data
    float flattenTarget = 0.0f;  // flatten: the height under the brush centre when the stroke began
    // Linked editing, fixed for a whole stroke: a square whose record others name changes the
    // record itself, and every square naming it changes with it; no record is split off.
    bool linked = false;
    // Where the frame may change the ground (ToolMask): each reached vertex's wanted change is
    // scaled by its mask weight. Open by default.
    ToolMask mask{};
};
