// Shrinking an 8-bit RGB picture with the Mitchell filter, colours averaged as light: the same
// bytes as stb_image_resize's general resizer gives (edges clamped), with its filter weights,
// in loops made for three channels, which take a fraction of its time.
#pragma once

#include <cstdint>

// Writes the `outWidth` x `outHeight` picture to `out` and returns true when the picture
// shrinks both ways (outWidth < width, outHeight < height, all sizes positive); false, with
// nothing written, for anything else, which stbir_resize_uint8_generic then does.
bool shrinkRgbMitchell(const uint8_t* in, int width, int height, uint8_t* out, int outWidth, int outHeight);
