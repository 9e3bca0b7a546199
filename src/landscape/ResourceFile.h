// Reads Tellurix.dat: the seven 128 x 128 RGBA menu icons and the material swatch index map.
// The file has no header; it is exactly the images and the map back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kIconSide = 128;
constexpr std::size_t kIconBytes = std::size_t(kIconSide) * kIconSide * 4;  // R, G, B, A per texel
constexpr int kMenuIconCount = 4;      // top-level menu entries
constexpr int kChooserIconCount = 3;   // second-level entries
constexpr std::size_t kSwatchIndexMapSize = 65536;
constexpr std::size_t kResourceFileSize =
    (kMenuIconCount + kChooserIconCount) * kIconBytes + kSwatchIndexMapSize;  // 524,288

struct ResourceData {
    // Rows one after the other as glTexImage2D takes them; row 0 shows at the top of a panel.
    uint8_t menuIcons[kMenuIconCount][kIconBytes];
    uint8_t chooserIcons[kChooserIconCount][kIconBytes];
    // One band index per texel of a 256 x 256 material swatch.
    uint8_t swatchIndexMap[kSwatchIndexMapSize];
};
static_assert(sizeof(ResourceData) == kResourceFileSize);

// Reads the whole file. On failure `out` is unchanged and `error` names the file and says
// what is wrong (missing, unreadable, or not exactly kResourceFileSize bytes).
bool readResourceFile(const std::string& path, ResourceData& out, std::string& error);

// The same from bytes in memory; `name` is used in messages.
bool readResourceBytes(const uint8_t* bytes, std::size_t size, const std::string& name, ResourceData& out,
                       std::string& error);
