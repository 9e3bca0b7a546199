// Text through stb_truetype, the single-header TrueType rasteriser.
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace sample {

namespace {
// info_ is stored as void* so that Canvas.h need not include stb_truetype; this casts it back.
stbtt_fontinfo& infoOf(void* p) { return *static_cast<stbtt_fontinfo*>(p); }
}  // namespace

// Deleting a null pointer does nothing, so a Font that was never loaded is destroyed without
// effect.
Font::~Font() { delete static_cast<stbtt_fontinfo*>(info_); }

bool Font::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the font for the menu labels (install the package fonts-dejavu-core)";
        return false;
    }
    // The whole file is read into data_. stb_truetype reads glyphs from this buffer rather than
    // from a copy, so data_ must stay alive as long as info_ is in use.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto* info = new stbtt_fontinfo{};
    // Font index 0 is the first font in a collection, or the only font in a plain TrueType file.
    if (data_.empty() || !stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        delete info;
        error = path + ": not a TrueType font";
        return false;
    }
    // The previous info is freed only after the new one has initialised, so a failed load leaves
    // info_ as it was.
    delete static_cast<stbtt_fontinfo*>(info_);
    info_ = info;
    return true;
}

float Font::measure(const std::string& text, float pixelHeight) const
{
    const stbtt_fontinfo& info = infoOf(info_);
    // The scale converts font units to pixels so that the font's ascent minus its descent spans
    // pixelHeight.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    float x = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, text[i], &advance, &bearing);
        x += float(advance) * scale;
        // Kerning for each adjacent pair is added after the first glyph's advance. This follows
        // the same pen steps as draw, so the measured width matches the drawn text.
        if (i + 1 < text.size())
            x += float(stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1])) * scale;
    }
    return x;
}

void Font::draw(std::vector<float>& mask, int width, int height, const std::string& text, float pixelHeight,
                float left, float baseline) const
{
    const stbtt_fontinfo& info = infoOf(info_);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    float x = left;
    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<unsigned char>(text[i]);
        // The pen is split into a whole-pixel origin and a fractional shift. Each glyph is
        // rasterised at its subpixel offset instead of being snapped, so the spacing stays even.
        const float originX = std::floor(x);
        const float shiftX = x - originX;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, cp, scale, scale, shiftX, 0.0f, &x0, &y0, &x1, &y1);
        // Glyphs with an empty box, such as a space, draw nothing but still move the pen forward
        // below.
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            glyph.assign(std::size_t(w) * std::size_t(h), 0);
            // The stride equals w, so each glyph bitmap is packed row after row in `glyph`.
            stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shiftX, 0.0f, cp);
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    const int px = int(originX) + x0 + gx;
                    // The box is relative to the baseline with y growing downwards, so y0 is
                    // negative for ink above the baseline. The baseline is rounded to a whole row.
                    const int py = int(std::lround(baseline)) + y0 + gy;
                    // Pixels outside the mask are skipped, so text may run off any edge.
                    if (px < 0 || py < 0 || px >= width || py >= height)
                        continue;
                    float& m = mask[std::size_t(py) * std::size_t(width) + std::size_t(px)];
                    // Coverage is added and capped at 1, so overlapping glyphs never exceed full
                    // coverage.
                    m = std::min(1.0f, m + float(glyph[std::size_t(gy) * std::size_t(w) + std::size_t(gx)]) / 255.0f);
                }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
        x += float(advance) * scale;
        if (i + 1 < text.size())
            x += float(stbtt_GetCodepointKernAdvance(&info, cp, static_cast<unsigned char>(text[i + 1]))) * scale;
    }
}

}  // namespace sample
