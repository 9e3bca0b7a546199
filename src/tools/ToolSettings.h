// What the user has chosen for the tools: which tool, the brush's radius, strength and
// profile, the material that painting writes, the ground every brush tool keeps to and the
// settings of the brushes for natural ground.
#pragma once

#include "landscape/GroundCondition.h"
#include "landscape/ThermalErosion.h"
#include "landscape/ToolMask.h"
#include "tools/PasteMode.h"

#include <cstdint>
#include <optional>

enum class Tool {
    RaiseLower,   // raises (or, with a negative strength, lowers) the ground
    Smooth,       // moves heights toward the mean of their neighbourhood
    Flatten,      // moves heights toward the height under the brush at the stroke's start
    Paint,        // writes the material into the cells
    Ramp,         // a drag from foot to head makes a ramp between their heights (Ramp.h)
    Rules,        // paints each cell with the material the material rules give it
    Erode,        // weathers the ground with droplets and thermal passes (ErosionBrush.h)
    Noise,        // adds seeded fractal noise (NaturalBrushes.h)
    Terrace,      // moves heights toward steps of a chosen height
    Sharpen,      // pushes heights away from the local mean (with a negative strength: toward it)
    Road,         // clicks lay a curve's points; Return lays a road along it (Road.h)
    Squares,      // a click adds a block at an empty square beside the land, or takes one off (SquareEdit.h)
    Select,       // a drag selects ground to copy, cut and paste; a picture pastes as a stamp (GroundCopy.h)
};

// The settings of the brushes for natural ground, kept within the ranges given.
struct NaturalBrushes {
    uint32_t noiseSeed = 1;        // the same seed lays the same noise on the same samples
    float noiseScale = 8.0f;       // 1 ... 256 map samples: the size of the coarsest bumps
    int noiseOctaves = 4;          // 1 ... 8 layers, each half the size and height of the one before
    float terraceHeight = 32.0f;   // 1 ... 1024 height units between steps
    float terraceSharpness = 0.8f; // 0 (no steps) ... 1 (level treads, sheer risers)
    bool operator==(const NaturalBrushes&) const = default;
};

// The selected brush profile: its index in the brush table and its ten samples, ring 0
// innermost.
struct BrushProfile {
    int index = 0;
    float samples[10] = {};
};

// The banks of a road the ramp cuts, in degrees from the level: the talus angle the erosion
// tools let ground stand at, so that weathering leaves a road's banks as they are.
constexpr float kDefaultRoadBankDegrees = float(kDefaultTalusDegrees);

// How a road's bed takes its height along the curve.
enum class RoadBed {
    FollowGround,  // the ground smoothed along the curve
    EvenEnds,      // an even grade from the first point's ground to the last one's
    EvenPoints,    // an even grade from each point's ground to the next one's
};

// The road tool's options (the bed's width is the brush's, its banks the road bank angle).
struct RoadOptions {
    float gradeDegrees = 0.0f;  // the steepest the bed may climb or fall, below 90; 0: no limit
    RoadBed bed = RoadBed::FollowGround;
    bool paint = false;         // Return also paints the selected material along the road
    float riverDepth = 0.0f;    // above 0: a river bed this many height units below the ground
    bool operator==(const RoadOptions&) const = default;
};

// How a paste or a picture stamp meets the ground (the panel's "Paste" section, key P).
struct PasteSettings {
    StampMode mode = StampMode::Replace;
    bool softEdge = false;      // the paste fades in over the brush radius along the brush profile
    float stampAngle = 0.0f;    // a picture stamp turned clockwise by this, 0 ... 360 degrees
    float stampHeight = 256.0f; // what a picture stamp's brightest value adds or sets, 1 ... 2048
    bool operator==(const PasteSettings&) const = default;
};

struct ToolSettings {
    Tool tool = Tool::RaiseLower;
    Tool heightTool = Tool::RaiseLower;  // the tool painting gives way to when switched off
    float radius = 53.0f;
    float strength = 2.0f;  // height change per frame at profile value 1; negative lowers
    BrushProfile profile;
    uint8_t material = 2;
    // Every brush tool changes only the ground this mask lets it (open by default; key P).
    ToolMask mask;
    NaturalBrushes natural;
    // A height picked from the ground: flatten levels to it instead of the height where each
    // stroke begins.
    std::optional<float> pickedHeight;
    // Linked editing (key K): a stroke on a square whose record others share changes that record
    // and so every square naming it, instead of giving the square a record of its own. A stroke
    // takes it when it begins and keeps it to its end (BrushFrame::linked).
    bool linkedEditing = false;
    // The angle of a road's banks (the ramp with Shift), 10 ... 80 degrees.
    float roadBankDegrees = kDefaultRoadBankDegrees;
    RoadOptions road;
    PasteSettings paste;

    bool painting() const { return tool == Tool::Paint; }
};

// Switches painting on, or off again to the height tool chosen last.
void togglePainting(ToolSettings& settings);

// Makes `tool` (a height tool, the ramp or erosion) the current tool and the one painting gives way to.
void chooseHeightTool(ToolSettings& settings, Tool tool);

// Switches the rules brush on, or off again to the height tool chosen last.
void toggleRulesBrush(ToolSettings& settings);

// The tool's name as the user sees it ("Raise/lower", "Smooth", "Flatten", "Paint", "Ramp",
// "Rules", "Erode", "Noise", "Terrace", "Sharpen/soften").
const char* toolName(Tool tool);
