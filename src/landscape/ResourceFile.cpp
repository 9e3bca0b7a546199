#include "landscape/ResourceFile.h"

#include "landscape/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

bool readResourceBytes(const uint8_t* bytes, std::size_t size, const std::string& name, ResourceData& out,
                       std::string& error)
{
    if (size != kResourceFileSize) {
        error = name + ": the resource file is " + std::to_string(size) + " bytes long, it must be exactly " +
                std::to_string(kResourceFileSize) + " bytes (" + (size < kResourceFileSize ? "too short" : "too long") +
                ")";
        return false;
    }
    std::memcpy(&out, bytes, kResourceFileSize);
    return true;
}

bool readResourceFile(const std::string& path, ResourceData& out, std::string& error)
{
    // The length is judged by readResourceBytes, which says what a wrong one means; files far
    // beyond it are not read at all.
    constexpr std::size_t kLargestRead = std::size_t(16) << 20;
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error, kLargestRead))
        return false;
    return readResourceBytes(bytes.data(), bytes.size(), path, out, error);
}
