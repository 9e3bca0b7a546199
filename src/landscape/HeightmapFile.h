// Heightmap files: 16-bit grey-and-alpha PNG, or raw little-endian 16-bit samples (.r16,
// .raw), row after row from the top. The format follows the file name's extension.
#pragma once

#include "landscape/Heightmap.h"

#include <string>

enum class HeightmapFormat { png, raw, unknown };

// By the extension of `path`, in any letter case.
HeightmapFormat heightmapFormat(const std::string& path);

// Writes the map through the safe write. In a PNG, alpha is 0 where no block lies; a raw
// file holds 0 there. On failure `error` names the file and the reason.
bool writeHeightmap(const std::string& path, const Heightmap& map, std::string& error);

// Reads a PNG (grey or grey and alpha; alpha is ignored) or a raw file of 513 x 513 samples.
// Anything but a regular file is refused at once, without waiting on it.
// A PNG of another size is not decoded: only its width, height and depth are filled in, for
// heightsFromImage to refuse. A PNG whose image data goes on after its last row is read up
// to that row, and `image.notice` says so.
// With `anySize` an image of any size up to kLargestStretchedSide each way is read whole (a raw
// file must then be square), for stretching over blocks.
constexpr int kLargestStretchedSide = 8193;
bool readHeightImage(const std::string& path, HeightImage& image, std::string& error, bool anySize = false);
