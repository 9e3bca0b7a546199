// The mask panel (key P): the lowest and highest height, the least and greatest slope and the
// materials that every brush tool keeps to, each with a check box that sets it and a field for
// its value, the mask's soft edge, and the settings of the noise and terrace brushes or, while
// the road tool is chosen, the road's options; drawn with Dear ImGui in the readouts' frame.
#pragma once

#include "landscape/GroundCondition.h"
#include "landscape/ToolMask.h"
#include "render/PixelRect.h"
#include "tools/ToolSettings.h"

struct LimitsPanelFields {
    enum Limit { kLowestHeightLimit, kHighestHeightLimit, kLeastSlopeLimit, kGreatestSlopeLimit, kLimitCount };
    bool set[kLimitCount] = {};
    // Kept while a limit is not set, so that setting it again brings the value back.
    double value[kLimitCount] = {0.0, 2048.0, 0.0, 90.0};

    bool onlySet = false;  // "only on material": set, and its material
    int onlyMaterial = 0;
    bool notSet = false;   // "not on material"
    int notMaterial = 0;
    double softEdge = 0.0;  // 0 ... 90
    NaturalBrushes natural;
    PasteSettings paste;
    // A button of the "Paste" section asks the editor for a file dialog after the frame.
    enum class Request { None, SaveSelection, UsePicture };
    Request request = Request::None;

    // The road tool's section, shown while `roadShown` (the road tool is chosen). The grade and
    // the river depth keep their values while they are off, as the limits do.
    bool roadShown = false;
    // The paste section (mode, soft edge, picture stamps), shown while the selection tool is chosen.
    bool pasteShown = false;
    bool gradeSet = false;
    float grade = 8.0f;        // degrees, 0.5 ... 89
    int roadBed = 0;           // a RoadBed
    float roadBank = kDefaultRoadBankDegrees;  // 10 ... 80
    bool roadPaint = false;
    bool riverSet = false;
    float riverDepth = 8.0f;   // height units, 1 ... 2048

    // The road options the road section makes.
    RoadOptions road() const;
    // Shows `options` and `bankDegrees`; values of a grade or depth that is off stay.
    void showRoad(const RoadOptions& options, float bankDegrees);

    // The condition the set limits make, and the mask they make with the materials.
    GroundCondition condition() const;
    ToolMask mask() const;
};

// Where the panel and its parts were drawn.
struct LimitsPanelPlaces {
    PixelRect panel;
    PixelRect boxes[LimitsPanelFields::kLimitCount];   // each limit's check box
    PixelRect fields[LimitsPanelFields::kLimitCount];  // each value's text field
    // The road section (empty while it is hidden) and its check boxes.
    PixelRect road;
    PixelRect gradeBox;
    PixelRect paintBox;
    PixelRect riverBox;
    // The paste section's mode buttons (empty while it is hidden): add, raise only, lower only, replace.
    PixelRect pasteModes[4];
    bool typing = false;  // a text field is being edited and takes the keyboard
};

// Lays out the panel (a button pressed sets `fields.request`) near the top left of the view in the current ImGui frame and takes the
// frame's pointer and keys (ImGui's widgets; GL draws it later with the rest of the frame). A
// value typed or stepped sets its limit; heights stay within 0 ... 2048 and slopes within
// 0 ... 90 degrees. `places` receives where the panel lies. True when the user changed a field.
bool runLimitsPanel(LimitsPanelFields& fields, LimitsPanelPlaces& places);
