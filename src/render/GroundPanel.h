// The ground panel (key E): the landscape's materials with their swatches and names, the
// selected material's 256 bands as a strip of colours from low to high, the source images as
// thumbnails, and the fields that change them: a band range and its two images and weight, an
// image added or replaced from a file, the band offset map's strength or a map from a grey
// picture. Drawn with Dear ImGui in the readouts' frame; what the designer asks for is handed
// to the editor as a request, which makes it one undo step.
#pragma once

#include "landscape/Records.h"
#include "render/PixelRect.h"
#include "render/TextureSynthesis.h"

#include <array>
#include <string>
#include <vector>

class LandscapeFile;

// What the panel shows of the landscape; made again whenever the ground changes.
struct GroundPanelModel {
    int materialCount = 0;
    int imageCount = 0;
    std::vector<std::string> names;                     // "sand", or "Material 3"
    std::vector<std::array<Rgb8, kBandCount>> bands;    // each material's mean colour per band
    std::vector<MaterialEntry> entries;                 // every band's entry, material-major
    std::vector<unsigned> thumbnails;                   // GL textures of the source images
    std::vector<unsigned> swatches;                     // the material chooser's swatch textures
    std::vector<std::string> problems;                  // what check says of the ground
};

// Fills the model from `file`: band colours, names, problems, and one thumbnail texture per
// source image (the old ones are deleted); `swatches` (one per material, 0 for none) are the
// material chooser's, shown beside the names. Needs the GL context current.
void refreshGroundPanelModel(GroundPanelModel& model, const LandscapeFile& file, const unsigned* swatches);

// Deletes the thumbnails.
void releaseGroundPanelModel(GroundPanelModel& model);

// The designer's choices in the panel, kept between frames.
struct GroundPanelFields {
    int material = 0;
    int lowBand = 0;
    int highBand = kBandCount - 1;
    int imageA = 0;
    int imageB = 0;
    int weight = 255;
    int image = 0;              // the selected thumbnail, for "Replace"
    int offsetPercent = 100;    // the band offset map's values are scaled by this
    bool tile = false;          // pictures added or replaced are made to tile

    // Takes the entry of the range's first band as the fields' images and weight.
    void takeBand(const GroundPanelModel& model);
    // Keeps every field within what the model has (a ground changed under it).
    void keepWithin(const GroundPanelModel& model);
};

enum class GroundRequest { None, SetBands, AddImage, ReplaceImage, ScaleOffsets, LoadOffsets };

struct GroundPanelPlaces {
    PixelRect panel;
    PixelRect strip;           // the band strip
    PixelRect setBands;        // the button that sets the band range
    PixelRect materials[kMaxMaterials];
    bool typing = false;
};

struct GroundPanel {
    GroundPanelModel model;
    GroundPanelFields fields;
    GroundPanelPlaces places;
    GroundRequest request = GroundRequest::None;  // what the last frame's panel asked for
};

// Lays out the panel at the top right of a view `viewWidth` pixels wide in the current ImGui
// frame and takes its pointer and keys. A click on "Set bands" or another button leaves its
// request in `panel.request`.
void runGroundPanel(GroundPanel& panel, float viewWidth);
