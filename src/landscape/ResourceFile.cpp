#include "landscape/ResourceFile.h"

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
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot open the resource file (" + std::strerror(errno) + ")";
        return false;
    }
    // Read one byte more than needed, so that a longer file is recognised without a seek.
    std::vector<uint8_t> bytes(kResourceFileSize + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = path + ": cannot read the resource file";
        return false;
    }
    return readResourceBytes(bytes.data(), got, path, out, error);
}
