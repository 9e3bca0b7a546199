// The weights, their ranges, the colour tables and the order in which every sum is taken are
// stb_image_resize's own (its code is compiled into this file, all of it static), so each
// output byte comes out as the library's general resizer makes it: it runs an input row
// through a decode buffer with a margin of clamped pixels, spreads each pixel horizontally over
// the output pixels it reaches, in input order, and then each such row over the output rows it
// reaches, in input order.
#include "landscape/PictureResample.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include <cstddef>
#include <vector>

namespace {

constexpr int kChannels = 3;

// A direction's weights as the library works them out for a shrink of `in` pixels to `out`.
struct Weights {
    float scale = 0.0f;
    int margin = 0;  // clamped pixels before and after the input, in the decode buffer
    int width = 0;   // weights per input pixel
    std::vector<stbir__contributors> reach;  // per input pixel and margin, the output pixels
    std::vector<float> weights;

    Weights(int in, int out)
    {
        const stbir_filter filter = STBIR_FILTER_MITCHELL;
        scale = float(out) / float(in);
        margin = stbir__get_filter_pixel_margin(filter, scale);
        width = stbir__get_coefficient_width(filter, scale);
        reach.resize(std::size_t(stbir__get_contributors(scale, filter, in, out)));
        weights.resize(reach.size() * std::size_t(width));
        stbir__calculate_filters(reach.data(), weights.data(), filter, scale, 0.0f, in, out);
    }
};

}  // namespace

bool shrinkRgbMitchell(const uint8_t* in, int width, int height, uint8_t* out, int outWidth, int outHeight)
{
    if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 || outWidth >= width || outHeight >= height)
        return false;
    const Weights across(width, outWidth), down(height, outHeight);
    const float downRadius = stbir__filter_info_table[STBIR_FILTER_MITCHELL].support(down.scale) / down.scale;

    const std::size_t outRow = std::size_t(outWidth) * kChannels;
    std::vector<float> decoded(std::size_t(width + 2 * across.margin) * kChannels);
    std::vector<float> row(outRow);
    std::vector<float> sums(outRow * std::size_t(outHeight), 0.0f);

    for (int y = -down.margin; y < height + down.margin; ++y) {
        float centre = 0.0f;
        int firstOut = 0, lastOut = 0;
        stbir__calculate_sample_range_downsample(y, downRadius, down.scale, 0.0f, &firstOut, &lastOut, &centre);
        if (lastOut < 0 || firstOut >= outHeight)
            continue;

        // The input row as linear light, with its margin of edge pixels.
        const uint8_t* source = in + std::size_t(stbir__edge_wrap(STBIR_EDGE_CLAMP, y, height)) * std::size_t(width) * kChannels;
        float* into = decoded.data();
        for (int x = -across.margin; x < width + across.margin; ++x, into += kChannels) {
            const int clamped = x < 0 ? 0 : x < width ? x : width - 1;
            const uint8_t* pixel = source + std::size_t(clamped) * kChannels;
            into[0] = stbir__srgb_uchar_to_linear_float[pixel[0]];
            into[1] = stbir__srgb_uchar_to_linear_float[pixel[1]];
            into[2] = stbir__srgb_uchar_to_linear_float[pixel[2]];
        }

        // Across: every decoded pixel adds its weighted colour to the output pixels it reaches.
        std::fill(row.begin(), row.end(), 0.0f);
        for (std::size_t x = 0; x < across.reach.size(); ++x) {
            const float* d = &decoded[x * kChannels];
            const float* w = &across.weights[x * std::size_t(across.width)];
            const int n0 = across.reach[x].n0;
            for (int k = n0; k <= across.reach[x].n1; ++k) {
                const float weight = w[k - n0];
                float* r = &row[std::size_t(k) * kChannels];
                r[0] += d[0] * weight;
                r[1] += d[1] * weight;
                r[2] += d[2] * weight;
            }
        }

        // Down: the row adds itself, weighted, to the output rows it reaches.
        const std::size_t contributor = std::size_t(y + down.margin);
        const int n0 = down.reach[contributor].n0;
        for (int k = n0; k <= down.reach[contributor].n1; ++k) {
            if (k < 0 || k >= outHeight)
                continue;
            const float weight = down.weights[contributor * std::size_t(down.width) + std::size_t(k - n0)];
            float* s = &sums[std::size_t(k) * outRow];
            for (std::size_t i = 0; i < outRow; ++i)
                s[i] += row[i] * weight;
        }
    }

    for (std::size_t i = 0; i < sums.size(); ++i)
        out[i] = stbir__linear_to_srgb_uchar(sums[i]);
    return true;
}
