// The readouts' font, added to a Dear ImGui font atlas without GL: the status line's layout is
// measured with it, in the editor and in tests alike.
#pragma once

#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

// DejaVu Sans from the fonts-dejavu-core package.
inline constexpr const char* kReadoutFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr float kReadoutFontPixels = 13.0f;

// Adds the TrueType font at `path` at `pixels` height to `atlas`, with the glyphs the readouts
// draw. `data` keeps the file's bytes and must live as long as the atlas. A font that cannot be
// read or is not a TrueType font is replaced by ImGui's built-in font, and `problem` says why;
// it is left empty otherwise.
ImFont* addReadoutFont(ImFontAtlas& atlas, const std::string& path, float pixels, std::vector<unsigned char>& data,
                       std::string& problem);
