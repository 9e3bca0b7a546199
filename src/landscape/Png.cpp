// libpng reports errors by a long jump; every object that owns memory is created before the
// jump target is set, so that the jump skips no destructor.
#include "landscape/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct ErrorSink {
    std::string message;
};

void onError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    sink->message = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct ReadSource {
    const uint8_t* bytes;
    std::size_t size;
    std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep into, png_size_t length)
{
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset)
        png_error(png, "the file ends in the middle of the image");
    std::memcpy(into, source->bytes + source->offset, length);
    source->offset += length;
}

void writeToMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushMemory(png_structp) {}

constexpr png_uint_32 kLargestSide = 16384;

}  // namespace

bool decodePng(const uint8_t* bytes, std::size_t size, const std::string& name, PngImage& image,
               std::string& error)
{
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        error = name + ": this is not a PNG file";
        return false;
    }
    ErrorSink sink;
    ReadSource source{bytes, size, 0};
    std::vector<uint8_t> raw;
    std::vector<png_bytep> rows;
    PngImage decoded;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = name + ": there is not enough memory to read the image";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = name + ": the PNG image is damaged: " + sink.message;
        return false;
    }
    png_set_read_fn(png, &source, readFromMemory);
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_read_info(png, info);

    const int colourType = png_get_color_type(png, info);
    const int fileDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    decoded.width = int(png_get_image_width(png, info));
    decoded.height = int(png_get_image_height(png, info));
    decoded.channels = png_get_channels(png, info);
    const int rowDepth = png_get_bit_depth(png, info);
    decoded.bitDepth = colourType == PNG_COLOR_TYPE_PALETTE ? 8 : fileDepth;
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    raw.resize(rowBytes * std::size_t(decoded.height));
    rows.resize(std::size_t(decoded.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = raw.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    // Unpack the rows: 16-bit samples are big-endian, depths below 8 are packed from the
    // high bits of each byte.
    const std::size_t perRow = std::size_t(decoded.width) * std::size_t(decoded.channels);
    decoded.samples.resize(perRow * std::size_t(decoded.height));
    for (std::size_t y = 0; y < std::size_t(decoded.height); ++y) {
        const uint8_t* row = raw.data() + y * rowBytes;
        uint16_t* out = decoded.samples.data() + y * perRow;
        for (std::size_t s = 0; s < perRow; ++s) {
            if (rowDepth == 16) {
                out[s] = uint16_t((row[2 * s] << 8) | row[2 * s + 1]);
            } else if (rowDepth == 8) {
                out[s] = row[s];
            } else {
                const std::size_t bit = s * std::size_t(rowDepth);
                const int shift = 8 - rowDepth - int(bit % 8);
                out[s] = uint16_t((row[bit / 8] >> shift) & ((1 << rowDepth) - 1));
            }
        }
    }
    image = std::move(decoded);
    return true;
}

bool encodePng(const PngImage& image, std::vector<uint8_t>& out, std::string& error)
{
    static const int kColourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                       PNG_COLOR_TYPE_RGB_ALPHA};
    if (image.channels < 1 || image.channels > 4 || (image.bitDepth != 8 && image.bitDepth != 16) ||
        image.width < 1 || image.height < 1 ||
        image.samples.size() != std::size_t(image.width) * std::size_t(image.height) * std::size_t(image.channels)) {
        error = "the image to encode has no valid shape";
        return false;
    }
    const std::size_t sampleBytes = image.bitDepth == 16 ? 2 : 1;
    const std::size_t rowBytes = std::size_t(image.width) * std::size_t(image.channels) * sampleBytes;
    std::vector<uint8_t> raw(rowBytes * std::size_t(image.height));
    for (std::size_t s = 0; s < image.samples.size(); ++s) {
        if (sampleBytes == 2) {
            raw[2 * s] = uint8_t(image.samples[s] >> 8);
            raw[2 * s + 1] = uint8_t(image.samples[s]);
        } else {
            raw[s] = uint8_t(image.samples[s]);
        }
    }
    std::vector<png_bytep> rows(std::size_t(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = raw.data() + y * rowBytes;

    ErrorSink sink;
    std::vector<uint8_t> encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "there is not enough memory to encode the image";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the image cannot be encoded: " + sink.message;
        return false;
    }
    png_set_write_fn(png, &encoded, writeToMemory, flushMemory);
    // The fastest deflate level with the Up filter: heights and pictures change little from
    // row to row, so this costs a few per cent of size and saves most of the time.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bitDepth,
                 kColourTypes[image.channels - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    out = std::move(encoded);
    return true;
}
