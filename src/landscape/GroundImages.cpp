/*
 * Turns picture files into the texels of source images and into grey band offset maps.
 * readRgbImage loads a whole file under a byte cap, checks the picture's size from its header,
 * then decodes it to 8-bit RGB. pictureIntoSourceImage resamples the result to 256 x 256,
 * optionally cross-fades it into a tile, and packs it as 5-5-5 texels. readGreyMap reduces it to
 * luma and resamples that single channel. The resampling and colour steps report what they did
 * through a notice naming the file.
 */
#include "landscape/GroundImages.h"

#include "landscape/InputFile.h"
#include "landscape/PictureResample.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace {

constexpr int kSide = kTextureSide;
// Either side over kLargestSide, or a width times height over kMostPixels (64 << 20, that is
// 67,108,864), is refused from the header alone.
constexpr int kLargestSide = 16384;
constexpr long long kMostPixels = 64ll << 20;                  // 192 MiB as 8-bit RGB
constexpr std::size_t kLargestFile = std::size_t(512) << 20;   // a compressed picture of that size fits

bool readPicture(const std::vector<uint8_t>& bytes, const std::string& path, RgbImage& image, std::string& error)
{
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Only the header is read here, so an oversized picture is refused before any pixel memory is
    // allocated; the full load below overwrites width and height again.
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        error = path + ": this is not a picture the program can read (PNG, JPEG, BMP, TGA or GIF)";
        return false;
    }
    if (width > kLargestSide || height > kLargestSide || (long long)width * height > kMostPixels) {
        error = path + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                "; at most " + std::to_string(kLargestSide) + " pixels a side and 64 million in all are read";
        return false;
    }
    // Requesting 3 channels makes stb_image return RGB whatever the file holds; the unique_ptr
    // frees the pixels with stbi_image_free on every return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, size, &width, &height, &channels, 3),
                                                      stbi_image_free);
    if (!pixels) {
        error = path + ": the picture cannot be read: " + std::string(stbi_failure_reason());
        return false;
    }
    image.width = width;
    image.height = height;
    image.rgb.assign(pixels.get(), pixels.get() + std::size_t(width) * std::size_t(height) * 3);
    return true;
}

// The 4 x 4 ordered dither pattern, 0 ... 15.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// With threshold 8, the no-dither value, 99 gives (198 + 8) / 16 = 12, shown as 96 rather than
// 104; 255 gives 518 / 16 = 32, which the min clamps to 31.
int fiveBits(int value, int threshold)
{
    // Nearest c with 8c closest to value: (value + 4) / 8; with dithering the 4 spreads over
    // 0 ... 7.5 by the pattern, keeping the same mean.
    return std::min(31, (value * 2 + threshold) / 16);
}

}  // namespace

bool readRgbImage(const std::string& path, RgbImage& image, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error, kLargestFile))
        return false;
    // Decoding into a local leaves `image` unchanged when any check fails.
    RgbImage read;
    if (!readPicture(bytes, path, read, error))
        return false;
    if (read.width <= 0 || read.height <= 0) {
        error = path + ": the picture has no pixels";
        return false;
    }
    image = std::move(read);
    return true;
}

RgbImage resampleTo256(const RgbImage& image)
{
    if (image.width == kSide && image.height == kSide)
        return image;
    RgbImage out;
    out.width = kSide;
    out.height = kSide;
    // When shrinkRgbMitchell returns false, stb_image_resize does the work instead, with a
    // Mitchell filter, clamped edges and sRGB decoding.
    out.rgb.resize(std::size_t(kSide) * kSide * 3);
    // Larger pictures, photographs above all, take the quicker shrink, which gives the same bytes.
    if (!shrinkRgbMitchell(image.rgb.data(), image.width, image.height, out.rgb.data(), kSide, kSide))
        stbir_resize_uint8_generic(image.rgb.data(), image.width, image.height, 0, out.rgb.data(), kSide, kSide, 0, 3,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL,
                                   STBIR_COLORSPACE_SRGB, nullptr);
    return out;
}

void makeTileable(RgbImage& image)
{
    const int w = image.width, h = image.height;
    // A side under 2 pixels has no halves to swap, so the picture is left unchanged.
    if (w < 2 || h < 2)
        return;
    // Weight of the unshifted picture: 1 in the middle, 0 at the edges, where the picture
    // shifted by half its size, which wraps there without a seam, takes over.
    auto fade = [](int x, int side) {
        const double s = std::sin(std::numbers::pi * (x + 0.5) / side);
        return s * s;
    };
    // The copy is needed because the loop overwrites image.rgb while still sampling it; `at` wraps
    // with %, so x + w / 2 past the right edge reads from the left half.
    const std::vector<uint8_t> source = image.rgb;
    auto at = [&](int x, int y, int channel) {
        return double(source[(std::size_t(y % h) * std::size_t(w) + std::size_t(x % w)) * 3 + std::size_t(channel)]);
    };
    for (int y = 0; y < h; ++y) {
        const double fy = fade(y, h);
        for (int x = 0; x < w; ++x) {
            const double fx = fade(x, w);
            for (int channel = 0; channel < 3; ++channel) {
                // For w = 256, column 0 has fx near 0 and comes almost wholly from source column
                // 128, while column 255 comes from column 127; those are neighbours, so the right
                // edge flows into the left one.
                const double value = fx * fy * at(x, y, channel) + (1 - fx) * fy * at(x + w / 2, y, channel) +
                                     fx * (1 - fy) * at(x, y + h / 2, channel) +
                                     (1 - fx) * (1 - fy) * at(x + w / 2, y + h / 2, channel);
                image.rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + std::size_t(channel)] =
                    uint8_t(std::clamp(std::lround(value), 0L, 255L));
            }
        }
    }
}

std::vector<uint16_t> texelsOf(const RgbImage& image, bool dither)
{
    std::vector<uint16_t> texels(std::size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The image must already be 256 x 256, because only that many pixels are read. The
            // pattern replaces the fixed 8 with 0 ... 15, repeating every 4 pixels in each
            // direction.
            const int threshold = dither ? kBayer[y & 3][x & 3] : 8;
            const uint8_t* rgb = &image.rgb[(std::size_t(y) * kSide + std::size_t(x)) * 3];
            texels[std::size_t(y) * kSide + std::size_t(x)] = uint16_t(
                fiveBits(rgb[0], threshold) << 10 | fiveBits(rgb[1], threshold) << 5 | fiveBits(rgb[2], threshold));
        }
    return texels;
}

bool pictureIntoSourceImage(const std::string& path, bool tile, bool dither, TextureRecord& record,
                            std::string& notice, std::string& error)
{
    RgbImage picture;
    if (!readRgbImage(path, picture, error))
        return false;
    notice.clear();
    if (picture.width != kSide || picture.height != kSide) {
        notice = path + ": " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                 " resampled to 256 x 256";
        picture = resampleTo256(picture);
    }
    if (tile)
        makeTileable(picture);
    const std::vector<uint16_t> texels = texelsOf(picture, dither);
    for (std::size_t t = 0; t < texels.size(); ++t)
        record.texels[t] = uint16_t(texels[t] | (record.texels[t] & 0x8000));
    return true;
}

bool readGreyMap(const std::string& path, std::vector<uint8_t>& grey, std::string& notice, std::string& error)
{
    RgbImage image;
    if (!readRgbImage(path, image, error))
        return false;
    bool colour = false;
    std::vector<uint8_t> luma(image.rgb.size() / 3);
    for (std::size_t p = 0; p < luma.size(); ++p) {
        const uint8_t* rgb = &image.rgb[3 * p];
        // A single pixel with unequal channels marks the picture as colour. Luma uses weights of
        // 299, 587 and 114 thousandths, plus 500 for rounding, so pure red 255 gives (76245 + 500)
        // / 1000 = 76.
        colour = colour || rgb[0] != rgb[1] || rgb[1] != rgb[2];
        luma[p] = uint8_t((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000);
    }
    notice.clear();
    if (colour)
        notice = path + ": a colour picture, taken by its brightness";
    if (image.width != kSide || image.height != kSide) {
        std::vector<uint8_t> out(std::size_t(kSide) * kSide);
        // Unlike resampleTo256, this resamples in linear space, so grey values are averaged as
        // plain numbers.
        stbir_resize_uint8_generic(luma.data(), image.width, image.height, 0, out.data(), kSide, kSide, 0, 1,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        notice += (notice.empty() ? path + ": " : ", ") + std::to_string(image.width) + " x " +
                  std::to_string(image.height) + " resampled to 256 x 256";
        luma = std::move(out);
    }
    grey = std::move(luma);
    return true;
}
