// The landscape being edited: the file image, the geometry built from it and the tables
// derived with it. Plain data with no GL; tools change it and rendering reads it.
#pragma once

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LookupTables.h"

#include <string>
#include <vector>

struct Landscape {
    LandscapeFile file;
    BlockGeometry geometry;  // sized for 1024 blocks
    LookupTables tables;     // distance ramp, blend weights, profile colours
};

// Builds everything derived from the loaded file without GL: blocks, neighbours, normals and
// the border attributes. Expects no blocks built yet.
void deriveLandscape(Landscape& landscape);

// Forgets the blocks and frees the file image; the tables stay.
void releaseLandscape(Landscape& landscape);

// Writes the edited heights into the image and the image to `path` through a temporary
// file. On failure the reason is in `error` and the file on disk is unchanged.
// `written`, when given, receives the stamp of the new file.
bool writeLandscape(Landscape& landscape, const std::string& path, std::string& error,
                    FileStamp* written = nullptr);

// Writes the edited heights into the image and copies the bytes a save would write now into
// `bytes` (for a recovery copy written elsewhere while editing goes on).
void copyLandscapeFileBytes(Landscape& landscape, std::vector<uint8_t>& bytes);
