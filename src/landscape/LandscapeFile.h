// The loaded landscape: the whole .lnd file in one buffer, with views onto its sections.
// A load is checked completely before it replaces what was loaded; a save never leaves
// the target half-written.
#pragma once

#include "landscape/Records.h"
#include "landscape/SafeWrite.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Bytes a file may carry after its second trailing map. They are kept and written back,
// but a file with more is refused: its header is damaged or it is not a landscape.
constexpr std::size_t kMaxTrailingBytes = std::size_t(16) << 20;

// The largest counts a header may give; a file with more is refused from its header alone,
// before memory is taken for it. A block map square names one of 255 records and a map has
// 1024 squares, so no map uses more block records than that (records beyond 255 are never
// named, but are carried so that compact can drop them). The materials name source images
// by band, two for each of the 256 bands of at most 16 materials: no map uses more than 8192.
// Large records are carried but never read; one per map square is the most allowed.
constexpr int kMostBlockRecordsInFile = kMaxBlocks;
constexpr int kMostTextureRecords = 2 * kBandCount * kMaxMaterials;
constexpr int kMostLargeRecords = kMaxBlocks;

class LandscapeFile {
public:
    virtual ~LandscapeFile();

    // Views into `buffer`; all null while nothing is loaded.
    LandscapeHeader* header = nullptr;
    uint8_t* largeRecords = nullptr;
    BlockRecord* blockRecords = nullptr;
    MaterialRecord* materialRecords = nullptr;
    TextureRecord* textureRecords = nullptr;
    uint8_t* trailingMapA = nullptr;  // band offset map of the block textures
    uint8_t* trailingMapB = nullptr;

    std::unique_ptr<uint8_t[]> buffer;  // the whole file image
    std::size_t bufferSize = 0;

    // Reads and checks the file. On success the new image replaces the loaded one
    // (the header's block count then holds N, not N + 1). On failure nothing changes
    // and `error` says, naming the file, what is wrong. Anything but a regular file is
    // refused at once, without waiting on it; the header is read and checked before the
    // rest, so memory is never taken for more than the size it describes plus
    // kMaxTrailingBytes. Temporary files that killed saves of the file left beside it are
    // removed. `opened`, when given, receives the stamp of the file that was read.
    bool load(const std::string& path, std::string& error, FileStamp* opened = nullptr);

    // The same checks on an image already in memory; `name` is used in messages.
    bool loadFromBytes(std::unique_ptr<uint8_t[]> bytes, std::size_t size, const std::string& name,
                       std::string& error);

    // Replaces the image with one the program made from a loaded image, in its stored form (a
    // record appended or dropped; a compacted, stitched or eroded copy). Such an image passes
    // the loader's checks; one that does not is our fault: asserted, and the loaded image stays.
    bool reloadImage(std::unique_ptr<uint8_t[]> bytes, std::size_t size);
    bool reloadImage(const std::vector<uint8_t>& image);

    // Frees the image; afterwards nothing is loaded.
    void release();

    bool isLoaded() const { return buffer != nullptr; }

    // Number of block records in the loaded image (N).
    int blockRecordCount() const { return header ? header->blockCountPlusOne : 0; }

    // Writes the image to `path` with the block count stored as N + 1, through a temporary
    // file that replaces the target only when everything is on disk. Heights must already be
    // written back (see writeBackHeights). On failure the target is unchanged and `error`
    // gives the system's reason. `written`, when given, receives the stamp of the new file.
    bool writeFile(const std::string& path, std::string& error, FileStamp* written = nullptr) const;

    // The bytes writeFile would write, copied into `bytes` (emptied while nothing is loaded).
    // Memory `bytes` already holds is used again.
    void copyFileBytes(std::vector<uint8_t>& bytes) const;

private:
    // The block count as the file stores it: one more than the image holds in memory.
    int32_t storedBlockCount() const { return header->blockCountPlusOne + 1; }
};
