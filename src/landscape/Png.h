// PNG images in memory, through libpng: decoding whatever a PNG holds into plain sample
// values, and encoding grey, grey-and-alpha or RGB images of 8 or 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0;   // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    int bitDepth = 0;   // 8 or 16 in `samples`; the file's own depth when decoded (1 .. 16)
    std::vector<uint16_t> samples;  // rows from the top, channels interleaved, as stored values

    // Filled in by decodePng: the file's image data went on after the image's last row (it
    // was not inflated), and how many of the file's bytes were read.
    bool extraData = false;
    std::size_t bytesRead = 0;

    bool isGrey() const { return channels == 1 || channels == 2; }
};

// Decodes a whole PNG file image. Grey images below 8 bits come out as 0 .. 2^depth - 1
// with `bitDepth` the file's depth; palette images come out as RGB or RGBA. No gamma or
// colour conversion is made: samples are the values the file stores. Reading stops at the
// image's last row: compressed data after it is neither inflated nor read on, and
// `extraData` says it was there. Text, colour profiles and other chunks that describe the
// image are skipped unread. On failure `error` names `name` and says what is wrong.
bool decodePng(const uint8_t* bytes, std::size_t size, const std::string& name, PngImage& image,
               std::string& error);

// Encodes `image` (bitDepth 8 or 16, channels 1 .. 4). On failure `error` says why.
bool encodePng(const PngImage& image, std::vector<uint8_t>& out, std::string& error);
