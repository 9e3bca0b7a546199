// A ground as a folder any image editor can work on: each source image a 256 x 256 RGB PNG,
// the band offset map a grey PNG, and "ground.txt", which says which file is which image and
// gives every material band and the bytes the editor does not interpret, so that writing a
// folder and reading it back gives the same ground byte for byte.
#pragma once

#include "landscape/GroundSet.h"

#include <string>
#include <vector>

constexpr const char* kGroundTextName = "ground.txt";

// The file names written for source image `index` and the band offset map.
std::string sourceImageFileName(int index);
constexpr const char* kBandOffsetsFileName = "band-offsets.png";

// The text of ground.txt for `ground`; `from` names the landscape in its first line.
std::string describeGround(const GroundSet& ground, const std::string& from);

// What ground.txt says, before its pictures are read.
struct GroundText {
    struct Image {
        std::string file;             // as written, relative to the folder unless absolute
        uint8_t leading[2] = {0, 0};  // the record's unread bytes
        std::vector<std::pair<int, int>> marked;  // texel ranges whose bit 15 is set
        bool tile = false;            // make this picture tile
        int line = 0;
    };
    std::vector<Image> images;
    std::vector<MaterialRecord> materials;
    std::string bandOffsetsFile;
};

// Parses ground.txt; `name` is used in messages ("NAME:LINE: what is wrong"). Refuses more than
// 16 materials, bands given twice or not at all, images named out of order, weights outside
// 0 ... 255 and bands naming an image the text does not list.
bool parseGroundText(const std::string& text, const std::string& name, GroundText& ground, std::string& error);

struct GroundReadOptions {
    bool tileAll = false;  // make every picture tile
    bool dither = false;   // ordered dithering when rounding to 5-5-5
};

// Reads the folder `folder`: ground.txt and the pictures it names. Pictures of another size
// are resampled; `notices` says which, and what else was done. False with `error`.
bool readGroundFolder(const std::string& folder, const GroundReadOptions& options, GroundSet& ground,
                      std::vector<std::string>& notices, std::string& error);

// Writes the folder (made when missing). Unless `replace`, files that are already there are
// refused before anything is written. Each file goes through the safe write. `written` lists
// the files.
bool writeGroundFolder(const std::string& folder, const GroundSet& ground, const std::string& from, bool replace,
                       std::vector<std::string>& written, std::string& error);
