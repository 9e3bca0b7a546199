// Loading and writing the landscape file image. Every count and section extent is checked
// before a section pointer is formed, and a new image replaces the loaded one only when it
// passed every check.
#include "landscape/LandscapeFile.h"

#include "landscape/InputFile.h"
#include "landscape/SafeWrite.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 4000 -> "4,000": sizes in messages are read by people.
std::string withThousands(uint64_t value)
{
    std::string digits = std::to_string(value);
    std::string out;
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i + 3 - lead) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

bool addChecked(uint64_t& total, uint64_t count, uint64_t size)
{
    uint64_t part = 0;
    return !__builtin_mul_overflow(count, size, &part) && !__builtin_add_overflow(total, part, &total);
}

int32_t readInt32(const uint8_t* p)
{
    // The image is little-endian like the machine; memcpy avoids an unaligned read.
    int32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Offsets of the sections in a checked image.
struct Layout {
    uint64_t blocks = 0;
    uint64_t materials = 0;
    uint64_t textures = 0;
    uint64_t trailingA = 0;
    uint64_t end = 0;  // first byte after the second trailing map
};

// Checks the header counts and the file length; fills `layout` or says what is wrong.
bool checkLayout(const uint8_t* bytes, std::size_t size, const std::string& name, Layout& layout,
                 std::string& error)
{
    if (size < kHeaderSize) {
        error = name + ": the file has " + withThousands(size) + " bytes, too short for a landscape header of " +
                withThousands(kHeaderSize) + " bytes";
        return false;
    }
    const int32_t storedBlocks = readInt32(bytes + offsetof(LandscapeHeader, blockCountPlusOne));
    const int32_t textures = readInt32(bytes + offsetof(LandscapeHeader, textureCount));
    const int32_t materials = readInt32(bytes + offsetof(LandscapeHeader, materialCount));
    const int32_t largeRecords = readInt32(bytes + offsetof(LandscapeHeader, largeRecordCount));

    // The block count is stored one higher than the number of block records.
    if (storedBlocks < 1) {
        error = name + ": the header's block count is " + std::to_string(storedBlocks) +
                " but must be at least 1 (it is stored one higher than the number of blocks)";
        return false;
    }
    const struct {
        int32_t value;
        const char* what;
    } counts[] = {{textures, "texture"}, {materials, "material"}, {largeRecords, "large record"}};
    for (const auto& count : counts) {
        if (count.value < 0) {
            error = name + ": the header's " + count.what + " count is " + std::to_string(count.value) +
                    ", which is negative";
            return false;
        }
    }
    if (materials > kMaxMaterials) {
        error = name + ": the header names " + std::to_string(materials) + " materials, but a landscape has at most " +
                std::to_string(kMaxMaterials);
        return false;
    }
    const struct {
        int64_t value;
        int64_t most;
        const char* what;
        const char* why;
    } limits[] = {
        {int64_t(storedBlocks) - 1, kMostBlockRecordsInFile, "block records", "a map has 1024 squares"},
        {textures, kMostTextureRecords, "source images (texture records)",
         "16 materials of 256 bands name at most 8192"},
        {largeRecords, kMostLargeRecords, "large records", "one per map square"},
    };
    for (const auto& limit : limits) {
        if (limit.value > limit.most) {
            error = name + ": the header names " + withThousands(uint64_t(limit.value)) + " " + limit.what +
                    ", but a landscape has at most " + withThousands(uint64_t(limit.most)) + " (" + limit.why +
                    "); its header is damaged or it is not a landscape file";
            return false;
        }
    }

    uint64_t offset = kHeaderSize;
    bool ok = addChecked(offset, uint64_t(largeRecords), kLargeRecordSize);
    layout.blocks = offset;
    ok = ok && addChecked(offset, uint64_t(storedBlocks - 1), kBlockRecordSize);
    layout.materials = offset;
    ok = ok && addChecked(offset, uint64_t(materials), kMaterialRecordSize);
    layout.textures = offset;
    ok = ok && addChecked(offset, uint64_t(textures), kTextureRecordSize);
    layout.trailingA = offset;
    ok = ok && addChecked(offset, 2, kTrailingMapSize);
    layout.end = offset;
    // The counts are 31-bit and the sizes small, so 64 bits never overflow; checked anyway.
    if (!ok || layout.end > size) {
        error = name + ": the file has " + withThousands(size) + " bytes but its header describes " +
                (ok ? withThousands(layout.end) : std::string("more than can exist")) +
                "; it is truncated or its header is damaged";
        return false;
    }
    if (size - layout.end > kMaxTrailingBytes) {
        error = name + ": the file has " + withThousands(size) + " bytes but its header describes only " +
                withThousands(layout.end) + ", and a landscape carries at most " +
                withThousands(kMaxTrailingBytes) + " bytes more; its header is damaged or it is not a landscape file";
        return false;
    }
    return true;
}

// Every map entry must name an existing block record, and each named record must carry the
// number of an existing record: saving and stitching find records by that number.
bool checkBlockMap(const uint8_t* bytes, const Layout& layout, int32_t blockRecords, const std::string& name,
                   std::string& error)
{
    const uint8_t* map = bytes + offsetof(LandscapeHeader, blockMap);
    for (int c = 0; c < kMapSide; ++c) {
        for (int a = 0; a < kMapSide; ++a) {
            const int entry = map[kMapSide * c + a];
            if (entry == 0)
                continue;
            const std::string where = "the block map at column " + std::to_string(a) + ", row " + std::to_string(c);
            if (entry > blockRecords) {
                error = name + ": " + where + " names block record " + std::to_string(entry) + ", but the file has " +
                        (blockRecords == 1 ? std::string("only 1 block record")
                                           : std::to_string(blockRecords) + " block records");
                return false;
            }
            const uint8_t* record = bytes + layout.blocks + kBlockRecordSize * uint64_t(entry - 1);
            const int32_t number = readInt32(record + offsetof(BlockRecord, recordNumber));
            if (number < 1 || number > blockRecords) {
                error = name + ": block record " + std::to_string(entry) + " (used by " + where +
                        ") carries the record number " + std::to_string(number) + ", which is not between 1 and " +
                        std::to_string(blockRecords);
                return false;
            }
        }
    }
    return true;
}

// Reads `size` bytes at the file's current position; false with `error` set when the
// system fails or the file ends early.
bool readExactly(int fd, uint8_t* into, std::size_t size, std::size_t fileSize, std::size_t alreadyRead,
                 const std::string& path, std::string& error)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = path + ": the file cannot be read: " + std::strerror(errno);
            return false;
        }
        if (n == 0) {
            error = path + ": the file ended after " + withThousands(alreadyRead + done) + " of its " +
                    withThousands(fileSize) + " bytes while it was read";
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

LandscapeFile::~LandscapeFile() = default;

bool LandscapeFile::load(const std::string& path, std::string& error, FileStamp* opened)
{
    InputFile file;
    if (!file.open(path, error))
        return false;
    const struct stat& st = file.status();
    removeStaleTemporaries(path);

    // The header first: it says how large the file may be before any memory is taken.
    const std::size_t size = std::size_t(st.st_size);
    uint8_t head[kHeaderSize];
    const std::size_t headSize = std::min(size, kHeaderSize);
    if (!readExactly(file.descriptor(), head, headSize, size, 0, path, error))
        return false;
    Layout layout;
    if (!checkLayout(head, size, path, layout, error))
        return false;

    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (!bytes) {
        error = path + ": there is not enough memory to load " + withThousands(size) + " bytes";
        return false;
    }
    std::memcpy(bytes.get(), head, headSize);
    if (!readExactly(file.descriptor(), bytes.get() + headSize, size - headSize, size, headSize, path, error))
        return false;
    if (!loadFromBytes(std::move(bytes), size, path, error))
        return false;
    if (opened)
        *opened = stampOf(st);
    return true;
}

bool LandscapeFile::reloadImage(std::unique_ptr<uint8_t[]> bytes, std::size_t size)
{
    std::string error;
    const bool loaded = loadFromBytes(std::move(bytes), size, "landscape image", error);
    assert(loaded);
    return loaded;
}

bool LandscapeFile::reloadImage(const std::vector<uint8_t>& image)
{
    auto bytes = std::make_unique<uint8_t[]>(image.size());
    std::memcpy(bytes.get(), image.data(), image.size());
    return reloadImage(std::move(bytes), image.size());
}

bool LandscapeFile::loadFromBytes(std::unique_ptr<uint8_t[]> bytes, std::size_t size, const std::string& name,
                                  std::string& error)
{
    Layout layout;
    if (!bytes || !checkLayout(bytes.get(), size, name, layout, error))
        return false;
    const int32_t recordCount = readInt32(bytes.get()) - 1;
    if (!checkBlockMap(bytes.get(), layout, recordCount, name, error))
        return false;

    // Everything checked: publish the new image.
    buffer = std::move(bytes);
    bufferSize = size;
    uint8_t* base = buffer.get();
    header = reinterpret_cast<LandscapeHeader*>(base);
    header->blockCountPlusOne = recordCount;  // held as N in memory
    largeRecords = base + kHeaderSize;
    blockRecords = reinterpret_cast<BlockRecord*>(base + layout.blocks);
    materialRecords = reinterpret_cast<MaterialRecord*>(base + layout.materials);
    textureRecords = reinterpret_cast<TextureRecord*>(base + layout.textures);
    trailingMapA = base + layout.trailingA;
    trailingMapB = trailingMapA + kTrailingMapSize;
    return true;
}

void LandscapeFile::release()
{
    header = nullptr;
    largeRecords = nullptr;
    blockRecords = nullptr;
    materialRecords = nullptr;
    textureRecords = nullptr;
    trailingMapA = nullptr;
    trailingMapB = nullptr;
    buffer.reset();
    bufferSize = 0;
}

bool LandscapeFile::writeFile(const std::string& path, std::string& error, FileStamp* written) const
{
    if (!isLoaded()) {
        error = path + ": there is no landscape loaded to save";
        return false;
    }
    // The count goes to disk one higher than in memory; the rest of the image, bytes after
    // the second trailing map included, is written exactly as held.
    const int32_t stored = storedBlockCount();
    const WritePart parts[] = {
        {&stored, sizeof stored},
        {buffer.get() + sizeof stored, bufferSize - sizeof stored},
    };
    return writeFileAtomically(path, parts, error, written);
}

void LandscapeFile::copyFileBytes(std::vector<uint8_t>& bytes) const
{
    if (!isLoaded()) {
        bytes.clear();
        return;
    }
    bytes.assign(buffer.get(), buffer.get() + bufferSize);
    const int32_t stored = storedBlockCount();
    std::memcpy(bytes.data(), &stored, sizeof stored);
}
