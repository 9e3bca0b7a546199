/*
 * Reads a TrueType file into memory, checks it with stb_truetype and adds it to a Dear ImGui font
 * atlas, falling back to the atlas's default font on any failure. readFont writes the first
 * failure into `problem` and returns no bytes. addReadoutFont then appends the fallback note to
 * that text.
 */
#include "render/ReadoutFont.h"

#include <imgui.h>
#include <stb_truetype.h>

#include <fstream>

namespace {

// Latin-1, the dash shown off the landscape, the ellipsis, the arrows of the key names and
// the signs of the paint limits.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2193, 0x2264, 0x2265, 0};

// 64 << 20 bytes is 64 MiB; a larger file is refused before any of it is read.
constexpr std::streamsize kLargestFont = 64 << 20;

// Reads a TrueType font and checks that it is one. Empty `problem` on success.
std::vector<unsigned char> readFont(const std::string& path, std::string& problem)
{
    // Opening at the end lets tellg give the size, and seekg(0) then rewinds for the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        problem = path + ": cannot be read";
        return {};
    }
    const std::streamsize size = in.tellg();
    if (size <= 0 || size > kLargestFont) {
        problem = path + ": " + (size <= 0 ? "the file is empty" : "the file is too large for a font");
        return {};
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) {
        problem = path + ": cannot be read";
        return {};
    }
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        problem = path + ": not a TrueType font";
        return {};
    }
    return data;
}

}  // namespace

ImFont* addReadoutFont(ImFontAtlas& atlas, const std::string& path, float pixels, std::vector<unsigned char>& data,
                       std::string& problem)
{
    problem.clear();
    data = readFont(path, problem);
    ImFont* font = nullptr;
    if (problem.empty()) {
        ImFontConfig config;
        // The atlas reads the font from `data` but does not own it, which is why the caller must
        // keep that vector alive as long as the atlas.
        config.FontDataOwnedByAtlas = false;
        config.OversampleH = 2;
        config.PixelSnapH = true;
        font = atlas.AddFontFromMemoryTTF(data.data(), int(data.size()), pixels, &config, kGlyphRanges);
        if (!font)
            problem = path + ": the font cannot be used";
    }
    if (!font) {
        problem += "; the built-in font is used instead";
        font = atlas.AddFontDefault();
    }
    return font;
}
