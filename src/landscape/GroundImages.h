// Pictures becoming source images and band offset maps: any image stb_image reads (PNG, JPEG,
// BMP, TGA, GIF), resampled to 256 x 256,
// optionally made to tile, and rounded to 5-5-5 texels as the material colour rule widens
// them (a 5-bit channel c shows as 8c).
#pragma once

#include "landscape/Records.h"

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows from the top, 3 bytes a pixel
};

// Reads a picture file as 8-bit RGB: grey is spread to the three channels, alpha is dropped,
// 16-bit samples keep their high 8 bits. A side above 16384 pixels, or more than 64 million
// pixels, is refused before any pixel is read. On failure `error` names the file and says why.
bool readRgbImage(const std::string& path, RgbImage& image, std::string& error);

// The picture resampled to 256 x 256 (Mitchell filter, colours averaged as light); a picture
// already of that size is returned as it is.
RgbImage resampleTo256(const RgbImage& image);

// Cross-fades the picture with itself shifted by half its size in each direction, so that its
// left edge continues its right one and its top edge its bottom one: blocks, which each show
// the whole image, then meet without a seam.
void makeTileable(RgbImage& image);

// 256 x 256 texels, 5 bits a channel, each the nearest of the 8-bit colour as the colour rule
// widens it back. With `dither` a 4 x 4 ordered pattern spreads the rounding so that smooth
// gradients keep their mean. Bit 15 is clear.
std::vector<uint16_t> texelsOf(const RgbImage& image, bool dither);

// A picture file made into the texels of a source image as import-ground makes them: read,
// resampled when of another size (`notice` then says so, naming `path`), made to tile when
// asked, rounded to 5-5-5. Bit 15 of the record's texels is kept; its leading bytes too.
bool pictureIntoSourceImage(const std::string& path, bool tile, bool dither, TextureRecord& record,
                            std::string& notice, std::string& error);

// One 5-5-5 texel as 8-bit RGB, as the colour rule widens it.
inline void texelColour(uint16_t texel, uint8_t* rgb)
{
    rgb[0] = uint8_t(((texel >> 10) & 31) << 3);
    rgb[1] = uint8_t(((texel >> 5) & 31) << 3);
    rgb[2] = uint8_t((texel & 31) << 3);
}

// A grey picture as 256 x 256 bytes (resampled when of another size; a colour picture is
// taken by its luma). `notice` says what was done to it, empty when nothing.
bool readGreyMap(const std::string& path, std::vector<uint8_t>& grey, std::string& notice, std::string& error);
