/*
 * Builds a PNG by hand in memory: zlib deflates the image rows once and a block of zeros once, and
 * the compressed zeros are appended again and again to lengthen the stream. The Adler-32 of the
 * repeated data comes from adler32_combine rather than from deflating it again. bigEndian32 and
 * appendChunk write the PNG byte layout, and pngWithExtraData wraps the finished stream in IHDR,
 * IDAT and IEND chunks.
 */
#include "support/ExtraDataPng.h"

#include "landscape/Heightmap.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Writes the most significant byte first, which is the order PNG lengths, CRCs and the zlib
// Adler-32 trailer use.
void bigEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void appendChunk(std::vector<uint8_t>& png, const char* type, const uint8_t* data, std::size_t size)
{
    bigEndian32(png, uint32_t(size));
    // The CRC starts after the length field, so it covers the four type bytes and the data only.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    // IEND passes a null pointer with size 0, and this guard keeps the code from doing arithmetic
    // on that pointer.
    if (size > 0)
        png.insert(png.end(), data, data + size);
    bigEndian32(png, uint32_t(crc32(0, png.data() + start, uInt(size + 4))));
}

}  // namespace

std::vector<uint8_t> pngWithExtraData(uint16_t value, std::size_t fileSize)
{
    std::vector<uint8_t> rows;
    for (int y = 0; y < kHeightmapSide; ++y) {
        // Every scanline starts with a filter-type byte; 0 leaves the samples as they stand.
        rows.push_back(0);  // no filter
        for (int x = 0; x < kHeightmapSide; ++x) {
            // Each 16-bit sample is stored high byte first.
            rows.push_back(uint8_t(value >> 8));
            rows.push_back(uint8_t(value));
        }
    }
    const std::vector<uint8_t> zeros(std::size_t(1) << 20, 0);
    // Each part ends with a full flush: it ends on a byte boundary and the next refers to
    // nothing before it, so the part of zeros can be repeated as often as wanted.
    z_stream z{};
    // Compression level 9. If zlib fails here or later, the function returns an empty vector.
    if (deflateInit(&z, 9) != Z_OK)
        return {};
    auto compressPart = [&z](const std::vector<uint8_t>& data) {
        std::vector<uint8_t> out(compressBound(uLong(data.size())) + 64);
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = uInt(data.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        if (deflate(&z, Z_FULL_FLUSH) != Z_OK)
            out.clear();
        else
            out.resize(out.size() - z.avail_out);
        return out;
    };
    // Must come first, because the first deflate call on the stream writes the two-byte zlib
    // header.
    std::vector<uint8_t> stream = compressPart(rows);  // with the stream's header
    const std::vector<uint8_t> part = compressPart(zeros);
    deflateEnd(&z);
    if (stream.empty() || part.empty())
        return {};
    // zlib's Adler-32 starts at 1 and covers all uncompressed data, so every appended part must
    // also be folded in.
    uLong checksum = adler32(1, rows.data(), uInt(rows.size()));
    const uLong zerosChecksum = adler32(1, zeros.data(), uInt(zeros.size()));
    // Keeps about 4 KiB free for the signature, chunk framing, IHDR and IEND. With fileSize 0 the
    // loop never runs, and the stream holds only the rows.
    while (stream.size() + part.size() + 4096 < fileSize) {
        stream.insert(stream.end(), part.begin(), part.end());
        // Combining needs the uncompressed length of the zeros (1 MiB), not the compressed size of
        // the part.
        checksum = adler32_combine(checksum, zerosChecksum, z_off_t(zeros.size()));
    }
    stream.push_back(0x03);  // an empty final block
    stream.push_back(0x00);
    // The zlib trailer follows the final block.
    bigEndian32(stream, uint32_t(checksum));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    bigEndian32(header, kHeightmapSide);
    bigEndian32(header, kHeightmapSide);
    // Bit depth 16, colour type 0, then the compression, filter and interlace fields.
    header.insert(header.end(), {16, 0, 0, 0, 0});  // 16-bit grey, not interlaced
    appendChunk(png, "IHDR", header.data(), header.size());
    constexpr std::size_t kChunk = 65536;
    for (std::size_t at = 0; at < stream.size(); at += kChunk)
        appendChunk(png, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}
