// Stamps: a grey picture laid on the ground as heights, scaled to a radius in map samples,
// turned by an angle and combined with the ground by one of the paste modes. The new heights
// go through the area edit path, so shared records, low-height bits, boxes and normals follow
// as for every other tool.
#pragma once

#include "tools/BrushEdit.h"
#include "tools/Mirror.h"
#include "tools/PasteMode.h"

#include <cstdint>
#include <string>
#include <vector>

struct Landscape;
struct PngImage;

// A stamp's values, 0 ... 1 from the darkest to the brightest value the picture's depth holds,
// and how much of each the ground takes (a grey-and-alpha picture's alpha, else 1).
struct StampImage {
    int width = 0;
    int height = 0;
    std::vector<float> values;  // rows from the top
    std::vector<float> cover;
};

// The stamp of a decoded PNG; false with `error` naming `name` when it is not grey.
bool stampFromPng(const PngImage& png, const std::string& name, StampImage& stamp, std::string& error);

struct StampPlace {
    double column = 0.0;  // centre, in map samples as export-heights lays them out (0 ... 512)
    double row = 0.0;
    double radius = 16.0;        // half the side of the stamp's square, in samples
    double angleDegrees = 0.0;   // turned clockwise as the heightmap is seen
    StampMode mode = StampMode::Add;
    double height = 256.0;       // what the brightest value adds or sets
    double radiusRows = 0.0;     // half the side along the picture's rows, when it differs (0: radius)
    bool mirrored = false;       // the picture flipped left to right before it is turned
    bool upsideDown = false;     // the picture flipped top to bottom before it is turned
};

// Where a stamp goes under mirrored editing: `place` first, then its image under each copy of
// `mode` (mirrorTransforms order), the centre mirrored and the picture mirrored along, so that
// the images lay the same heights on the mirrored samples. An image centred on the sample of
// `place` or of an earlier image is left out: it would lay the same samples again.
std::vector<StampPlace> mirroredStampPlaces(const StampPlace& place, MirrorMode mode, const MirrorExtent& extent);

// The heights a stamp gives the map samples `heights` (kHeightmapPixels; only `covered` ones
// change): add puts value x height on top, max raises to it, min lowers to it, replace sets it;
// each within 0 ... 2048 and rounded to whole units. Returns how many samples it reached.
long stampHeights(const StampImage& stamp, const StampPlace& place, const std::vector<uint8_t>& covered,
                  std::vector<uint16_t>& heights);

// Lays the stamp on the landscape as one area edit. False with `error` when it reaches no block,
// or when a square sharing its record would need one of its own and the file has no room (then
// nothing changes); `result` as applyHeightWrites fills it.
bool applyStamp(Landscape& landscape, const StampImage& stamp, const StampPlace& place, bool linked,
                EditRecorder* recorder, EditResult& result, std::string& error);

// Lays the stamp at each of `places` in turn (on the ground the earlier ones left) as one area
// edit, so one undo takes them all back and a refusal refuses them all. False with `error`
// when the first place reaches no block; later places on no block lay nothing.
bool applyStamps(Landscape& landscape, const StampImage& stamp, const std::vector<StampPlace>& places, bool linked,
                 EditRecorder* recorder, EditResult& result, std::string& error);
