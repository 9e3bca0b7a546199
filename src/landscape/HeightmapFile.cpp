#include "landscape/HeightmapFile.h"

#include "landscape/Png.h"
#include "landscape/SafeWrite.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

constexpr std::size_t kRawBytes = kHeightmapPixels * 2;

}  // namespace

HeightmapFormat heightmapFormat(const std::string& path)
{
    if (endsWith(path, ".png"))
        return HeightmapFormat::png;
    if (endsWith(path, ".r16") || endsWith(path, ".raw"))
        return HeightmapFormat::raw;
    return HeightmapFormat::unknown;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": the file cannot be opened: " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": this is not a regular file";
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> data(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = path + ": the file cannot be read: " + (n < 0 ? std::strerror(errno) : "it ended early");
            ::close(fd);
            return false;
        }
        done += std::size_t(n);
    }
    ::close(fd);
    bytes = std::move(data);
    return true;
}

bool writeHeightmap(const std::string& path, const Heightmap& map, std::string& error)
{
    std::vector<uint8_t> bytes;
    switch (heightmapFormat(path)) {
    case HeightmapFormat::png: {
        PngImage image;
        image.width = image.height = kHeightmapSide;
        image.channels = 2;
        image.bitDepth = 16;
        image.samples.resize(2 * kHeightmapPixels);
        for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
            image.samples[2 * p] = map.heights[p];
            image.samples[2 * p + 1] = map.covered[p] ? 0xFFFF : 0;
        }
        if (!encodePng(image, bytes, error)) {
            error = path + ": " + error;
            return false;
        }
        break;
    }
    case HeightmapFormat::raw:
        bytes.resize(kRawBytes);
        for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
            bytes[2 * p] = uint8_t(map.heights[p]);
            bytes[2 * p + 1] = uint8_t(map.heights[p] >> 8);
        }
        break;
    case HeightmapFormat::unknown:
        error = path + ": the name must end in .png, .r16 or .raw";
        return false;
    }
    const WritePart parts[] = {{bytes.data(), bytes.size()}};
    return writeFileAtomically(path, parts, error);
}

bool readHeightImage(const std::string& path, HeightImage& image, std::string& error)
{
    const HeightmapFormat format = heightmapFormat(path);
    if (format == HeightmapFormat::unknown) {
        error = path + ": the name must end in .png, .r16 or .raw";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error))
        return false;
    HeightImage read;
    if (format == HeightmapFormat::raw) {
        if (bytes.size() != kRawBytes) {
            error = path + ": the file has " + std::to_string(bytes.size()) + " bytes, but a raw heightmap of " +
                    std::to_string(kHeightmapSide) + " x " + std::to_string(kHeightmapSide) +
                    " 16-bit samples has " + std::to_string(kRawBytes);
            return false;
        }
        read.width = read.height = kHeightmapSide;
        read.bitDepth = 16;
        read.values.resize(kHeightmapPixels);
        for (std::size_t p = 0; p < kHeightmapPixels; ++p)
            read.values[p] = uint16_t(bytes[2 * p] | (bytes[2 * p + 1] << 8));
        image = std::move(read);
        return true;
    }
    PngImage png;
    if (!decodePng(bytes.data(), bytes.size(), path, png, error))
        return false;
    if (!png.isGrey()) {
        error = path + ": the image is in colour; a heightmap must be a grey image";
        return false;
    }
    read.width = png.width;
    read.height = png.height;
    read.bitDepth = png.bitDepth;
    read.values.resize(std::size_t(png.width) * std::size_t(png.height));
    for (std::size_t p = 0; p < read.values.size(); ++p)
        read.values[p] = png.samples[p * std::size_t(png.channels)];
    image = std::move(read);
    return true;
}
