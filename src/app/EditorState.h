// The editor's state for the whole run, as parts with one owner each: the landscape data,
// what GL holds for it, the tool settings, the camera, the menu, the pointer and the edit
// history. Functions take the parts they touch; the sequences (EditorSequences.h) and the
// frame (FrameDriver.h) take the whole.
#pragma once

#include "app/ConflictState.h"
#include "app/ReadoutState.h"
#include "app/RoadDraft.h"
#include "app/SquaresDraft.h"
#include "app/SelectionDraft.h"
#include "landscape/BrushReader.h"
#include "landscape/DataFiles.h"
#include "landscape/Landscape.h"
#include "landscape/MaterialRules.h"
#include "landscape/RecordGroups.h"
#include "render/MenuPanel.h"
#include "render/MenuState.h"
#include "render/RenderCache.h"
#include "render/ViewVolume.h"
#include "tools/Camera.h"
#include "tools/EditHistory.h"
#include "tools/EditResult.h"
#include "tools/LinkedEdit.h"
#include "tools/Mirror.h"
#include "tools/Picking.h"
#include "tools/PointerInput.h"
#include "tools/Ramp.h"
#include "tools/RampDrag.h"
#include "tools/ToolSettings.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The stroke under way: begun when a frame first edits with the left button held, ended by
// the first frame without it or with the menu open, or by an undo, a redo, a load or the
// end of the program (see Strokes.h).
struct StrokeState {
    bool active = false;
    float flattenTarget = 0.0f;  // the height under the brush centre when the stroke began
    // The budget box asked about this stroke (it asks once per stroke, RecordBudget.h).
    bool budgetAsked = false;
    // Linked editing, taken from the tool settings when the stroke began.
    bool linked = false;
    // The squares where the stroke's linked change opened seams, warned about when it ends.
    StrokeSeams seams;
};

// Mirrored editing: the mode key X cycles, and what this frame's tool did at each mirrored
// place of the pick (its images, made by the brush edit path or the ramp, see ToolFrame.h).
struct MirrorState {
    MirrorMode mode = MirrorMode::Off;
    EditResult copies[kMaxMirrorCopies];
    int copyCount = 0;
};

// A pass of the material rules over the landscape that was refused the records it needed: the
// squares it was to paint, to paint again.
struct RefusedRulesPass {
    SquareRegion region;
};

// Erosion of the whole landscape that was refused the records it needed: the eroded map's
// heights (kHeightmapPixels) and the squares that were to take them, to take them again.
struct RefusedErosionPass {
    std::vector<uint16_t> heights;
    SquareRegion region;
};

// An edit refused a block record, for the budget box to ask about once: how many other
// squares share the record of the square it could not change, how many records it needed,
// and for a ramp, a rules pass or an erosion of the landscape (which made nothing) what to
// make again; a refused stroke runs its tool again at the pick instead.
struct RefusedEdit {
    int sharing = 0;
    int needs = 0;
    std::optional<RampStroke> ramp;
    std::optional<RefusedRulesPass> rules;
    std::optional<RefusedErosionPass> erosion;
};

// The material rules of the rules brush and of "apply to the landscape": the file the user
// named last in this session and the rules last read from it (see RulesCommands.h).
struct RulesChoice {
    std::string path;  // empty until a file was named
    MaterialRules rules;
};

struct EditorState {
    Landscape landscape;       // file image, geometry, tables; no GL
    RenderCache renderCache;   // GL names, lists, textures, stale flags, display choices
    ToolSettings tools;        // tool, radius, strength, profile, material
    Camera camera;
    // The overview of the whole landscape straight down is shown instead of the camera's view;
    // the camera stays as it was.
    bool overview = false;
    MenuState menu;            // one level value and the chooser's swing
    PointerInput pointer;      // cursor, buttons, Ctrl and Shift
    BrushReader brushes;       // the profiles of Brushes.txt
    EditHistory history;       // strokes, undo and redo, the revision of the last save or load
    ReadoutState readouts;     // status line, messages, help panel, window title

    PickResult pick;      // this frame's pick; entry 0 is the chosen hit
    // The volume the last frame's view showed, in landscape coordinates (none before the
    // first frame): what "the squares in view" means to the commands that run after it.
    std::optional<ViewVolume> view;
    Ray pickRay;          // the cursor's ray of this frame's pick, in landscape coordinates
    EditResult lastEdit;  // what this frame's tool reached and changed
    MirrorState mirror;
    StrokeState stroke;
    RampDrag rampDrag;    // the ramp tool's drag while the left button is held
    RoadDraft roadDraft;  // the road tool's points until Return lays the road or Esc drops them
    SquaresDraft squares; // the squares tool's target and press
    SelectionDraft selection;  // the selection tool's selection, copy and paste under way
    // The edit refused a record that the budget box asks about after this frame.
    std::optional<RefusedEdit> refusedEdit;
    RulesChoice rules;
    ConflictState conflicts;  // of a merge, listed beside the open landscape
    // When the last frame began and how long after the one before, for the menu's animations.
    std::chrono::steady_clock::time_point frameStart{};
    float frameSeconds = 1.0f / 60.0f;
    // A message for the user, left by a frame for the main loop to show once the button is up.
    std::string pendingNotice;

    // Where Brushes.txt and Tellurix.dat are looked for (DataFiles.h); the program sets them
    // from dataDirectoriesOfThisRun() (DataFolders.h), tests set their own.
    DataDirectories dataDirectories;
    // The landscape's file name as the user knows it, for messages.
    std::string fileName;

    // Desktop services, set by the entry point (tests set their own).
    std::function<CursorPoint()> cursorSource;  // cursor in client pixels
    std::function<void()> swapSource;           // presents the back buffer

    CursorPoint readCursor() const;
    void swapBuffers() const;
};

// The menu's view of the state, for drawing it and for the chooser's selection.
MenuContext menuContext(EditorState& state);

// The brush profile and material in use, where the choosers open.
ChooserStart chooserStart(const EditorState& state);

// The name the brush file gives profile `profile`; empty when it gives none.
std::string profileName(const BrushReader& brushes, int profile);

// What the status line shows for the current state.
StatusInput statusInput(const EditorState& state);

// Makes brush profile `index` current for the tools and the footprint colours. An index
// outside the table selects nothing.
void selectProfile(EditorState& state, int index);
