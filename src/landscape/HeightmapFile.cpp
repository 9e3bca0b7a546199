/*
 * Reads and writes heightmap files, picking PNG or raw from the path's extension. Writing packs
 * the 513 x 513 heights into a 16-bit grey-and-alpha PNG whose alpha marks covered pixels, or into
 * little-endian byte pairs, and hands the bytes to writeFileAtomically. Reading checks a raw
 * file's size before loading it. For a PNG it reads the size from the header, returns an image of
 * the wrong size undecoded, and otherwise decodes it and keeps one grey sample per pixel. The size
 * cap given to readWholeFile depends on the format and on `anySize`.
 */
#include "landscape/HeightmapFile.h"

#include "landscape/InputFile.h"
#include "landscape/Png.h"
#include "landscape/SafeWrite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Compares from the end and lowers only the characters of `text`, so `tail` must be given in lower
// case: "MAP.PNG" matches ".png". An empty `tail` always matches.
bool endsWith(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Two bytes per sample: 513 x 513 x 2 = 526338 bytes.
constexpr std::size_t kRawBytes = kHeightmapPixels * 2;
// A 513 x 513 grey-and-alpha PNG holds 1 MiB of samples; even stored without compression
// it stays far below this.
constexpr std::size_t kLargestPng = std::size_t(16) << 20;
// The largest image that may be stretched, 8193 x 8193 16-bit grey and alpha, fits in this
// when it is compressed at all.
constexpr std::size_t kLargestStretchedPng = std::size_t(512) << 20;
// 8193 x 8193 x 2 = 134250498 bytes, the largest square raw file accepted with `anySize`.
constexpr std::size_t kLargestStretchedRaw = std::size_t(kLargestStretchedSide) * kLargestStretchedSide * 2;

// The side of a square raw file of `bytes` bytes of 16-bit samples, or 0 when there is none.
int squareRawSide(std::size_t bytes)
{
    // An odd byte count cannot hold whole 16-bit samples.
    if (bytes % 2 != 0)
        return 0;
    const std::size_t samples = bytes / 2;
    // The square root is only a first guess; the two loops correct any rounding in the double. For
    // 6 bytes: 3 samples, guess 1, raised to 2 (1 < 3), lowered back to 1 (4 > 3), and 1 != 3
    // gives 0. For 0 bytes the side stays 0, which is refused too.
    std::size_t side = std::size_t(std::sqrt(double(samples)));
    while (side * side < samples)
        ++side;
    while (side > 0 && side * side > samples)
        --side;
    return side > 0 && side * side == samples ? int(side) : 0;
}

// PNG stores its integers with the most significant byte first.
uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

HeightmapFormat heightmapFormat(const std::string& path)
{
    if (endsWith(path, ".png"))
        return HeightmapFormat::png;
    if (endsWith(path, ".r16") || endsWith(path, ".raw"))
        return HeightmapFormat::raw;
    return HeightmapFormat::unknown;
}

bool writeHeightmap(const std::string& path, const Heightmap& map, std::string& error)
{
    std::vector<uint8_t> bytes;
    switch (heightmapFormat(path)) {
    case HeightmapFormat::png: {
        PngImage image;
        image.width = image.height = kHeightmapSide;
        image.channels = 2;
        image.bitDepth = 16;
        image.samples.resize(2 * kHeightmapPixels);
        // Heights go in unchanged; alpha is full (0xFFFF) where a block lies and 0 elsewhere.
        for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
            image.samples[2 * p] = map.heights[p];
            image.samples[2 * p + 1] = map.covered[p] ? 0xFFFF : 0;
        }
        if (!encodePng(image, bytes, error)) {
            error = path + ": " + error;
            return false;
        }
        break;
    }
    case HeightmapFormat::raw:
        bytes.resize(kRawBytes);
        // Low byte first, so the raw file is little-endian.
        for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
            bytes[2 * p] = uint8_t(map.heights[p]);
            bytes[2 * p + 1] = uint8_t(map.heights[p] >> 8);
        }
        break;
    case HeightmapFormat::unknown:
        error = path + ": the name must end in .png, .r16 or .raw";
        return false;
    }
    const WritePart parts[] = {{bytes.data(), bytes.size()}};
    return writeFileAtomically(path, parts, error);
}

bool readHeightImage(const std::string& path, HeightImage& image, std::string& error, bool anySize)
{
    const HeightmapFormat format = heightmapFormat(path);
    if (format == HeightmapFormat::unknown) {
        error = path + ": the name must end in .png, .r16 or .raw";
        return false;
    }
    std::vector<uint8_t> bytes;
    // Stays 513 unless `anySize` takes the side from the file's size.
    int rawSide = kHeightmapSide;
    if (format == HeightmapFormat::raw) {
        // The size is told apart from a damaged read, which readWholeFile reports.
        InputFile file;
        if (!file.open(path, error))
            return false;
        if (anySize) {
            // The side must come from the byte count, since a raw file has no header.
            rawSide = squareRawSide(file.size());
            if (rawSide < 1 || rawSide > kLargestStretchedSide) {
                error = path + ": the file has " + std::to_string(file.size()) +
                        " bytes, which is no square of 16-bit samples from 1 x 1 to " +
                        std::to_string(kLargestStretchedSide) + " x " + std::to_string(kLargestStretchedSide);
                return false;
            }
        } else if (file.size() != kRawBytes) {
            error = path + ": the file has " + std::to_string(file.size()) + " bytes, but a raw heightmap of " +
                    std::to_string(kHeightmapSide) + " x " + std::to_string(kHeightmapSide) +
                    " 16-bit samples has " + std::to_string(kRawBytes);
            return false;
        }
    }
    // The cap keeps readWholeFile from reading more than any accepted file of this format could
    // hold.
    const std::size_t largest = format == HeightmapFormat::raw ? (anySize ? kLargestStretchedRaw : kRawBytes)
                                                               : (anySize ? kLargestStretchedPng : kLargestPng);
    if (!readWholeFile(path, bytes, error, largest))
        return false;
    HeightImage read;
    if (format == HeightmapFormat::raw) {
        read.width = read.height = rawSide;
        read.bitDepth = 16;
        read.values.resize(std::size_t(rawSide) * std::size_t(rawSide));
        // The size checked through `file` may differ from what readWholeFile got if the file
        // changed in between, so it is checked again.
        if (bytes.size() != 2 * read.values.size()) {
            error = path + ": the file changed while it was read";
            return false;
        }
        for (std::size_t p = 0; p < read.values.size(); ++p)
            read.values[p] = uint16_t(bytes[2 * p] | (bytes[2 * p + 1] << 8));
        image = std::move(read);
        return true;
    }
    // The size from the header chunk, which follows the 8-byte signature: an image of the
    // wrong size is refused without decoding it.
    if (bytes.size() >= 25 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        // A PNG side is at most 2^31 - 1, which an int holds exactly; more is a damaged header.
        const uint32_t width = bigEndian32(bytes.data() + 16);
        const uint32_t height = bigEndian32(bytes.data() + 20);
        // The largest side a PNG may declare; anything above it also would not fit in an int.
        constexpr uint32_t kLargestPngSide = 0x7FFFFFFF;
        if (width > kLargestPngSide || height > kLargestPngSide) {
            error = path + ": the PNG image is damaged: its header gives the size " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels, beyond the largest a PNG can have, " +
                    std::to_string(kLargestPngSide);
            return false;
        }
        read.width = int(width);
        read.height = int(height);
        // Byte 24 is the header's bit-depth field, the byte that follows the two 4-byte sides.
        read.bitDepth = bytes[24];
        if (anySize && (read.width > kLargestStretchedSide || read.height > kLargestStretchedSide)) {
            error = path + ": the image is " + std::to_string(read.width) + " x " + std::to_string(read.height) +
                    " pixels; at most " + std::to_string(kLargestStretchedSide) + " x " +
                    std::to_string(kLargestStretchedSide) + " can be stretched over the blocks";
            return false;
        }
        // Only width, height and depth are set and `values` stays empty; heightsFromImage refuses
        // it by its size. A file too short to hold a header skips this block, and decodePng
        // reports it.
        if (!anySize && (read.width != kHeightmapSide || read.height != kHeightmapSide)) {
            image = std::move(read);
            return true;
        }
    }
    PngImage png;
    if (!decodePng(bytes.data(), bytes.size(), path, png, error))
        return false;
    // Colour images are refused rather than reduced to grey.
    if (!png.isGrey()) {
        error = path + ": the image is in colour; a heightmap must be a grey image";
        return false;
    }
    if (png.extraData)
        read.notice = path + ": the file carries extra compressed data after the image's last row; it was ignored";
    read.width = png.width;
    read.height = png.height;
    read.bitDepth = png.bitDepth;
    read.values.resize(std::size_t(png.width) * std::size_t(png.height));
    // Takes each pixel's first channel, its grey value; with two channels the alpha sample after
    // it is skipped.
    for (std::size_t p = 0; p < read.values.size(); ++p)
        read.values[p] = png.samples[p * std::size_t(png.channels)];
    image = std::move(read);
    return true;
}
