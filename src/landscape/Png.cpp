// libpng reports errors by a long jump; every object that owns memory is created before the
// jump target is set, so that the jump skips no destructor.
#include "landscape/Png.h"

#include <png.h>

#include <algorithm>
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

void writeToMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushMemory(png_structp) {}

constexpr png_uint_32 kLargestSide = 16384;

// The file is handed to libpng's progressive reader in slices of this size, so that reading
// can stop soon after the image's last row.
constexpr std::size_t kSlice = 64 * 1024;

// Chunks that only describe an image (text, colour profiles, suggested palettes). Some are
// compressed and could take long to inflate; none changes a sample, so they are skipped.
const png_byte kSkippedChunks[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0eXIf";
constexpr int kSkippedChunkCount = 6;

// What the progressive reader's callbacks fill in.
struct Decoding {
    ErrorSink sink;
    PngImage image;
    std::vector<uint8_t> raw;
    std::vector<png_bytep> rows;
    std::size_t rowBytes = 0;
    int rowDepth = 0;
    int lastPass = 0;         // the last interlace pass that holds pixels
    bool rowsDone = false;    // the image's last row arrived
    bool ended = false;       // the end of the file was reached
    bool extraData = false;   // compressed data went on after the last row
};

// Warnings are ignored, except libpng's note that the image data goes on past the last row:
// it then stops inflating, and this reader stops reading.
void onDecodeWarning(png_structp png, png_const_charp message)
{
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    if (decoding->rowsDone && std::strncmp(message, "Extra compress", 14) == 0)
        decoding->extraData = true;
}

void onDecodeError(png_structp png, png_const_charp message)
{
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    decoding->sink.message = message;
    png_longjmp(png, 1);
}

// The last Adam7 pass with pixels in an image of this size (0 when it is not interlaced).
int lastInterlacePass(png_uint_32 width, png_uint_32 height, bool interlaced)
{
    if (!interlaced)
        return 0;
    int last = 0;
    for (int pass = 0; pass < 7; ++pass)
        if (PNG_PASS_COLS(width, pass) > 0 && PNG_PASS_ROWS(height, pass) > 0)
            last = pass;
    return last;
}

void onInfo(png_structp png, png_infop info)
{
    auto* decoding = static_cast<Decoding*>(png_get_progressive_ptr(png));
    const int colourType = png_get_color_type(png, info);
    const int fileDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    PngImage& image = decoding->image;
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    image.channels = png_get_channels(png, info);
    image.bitDepth = colourType == PNG_COLOR_TYPE_PALETTE ? 8 : fileDepth;
    decoding->rowDepth = png_get_bit_depth(png, info);
    decoding->lastPass = lastInterlacePass(png_get_image_width(png, info), png_get_image_height(png, info),
                                           png_get_interlace_type(png, info) != PNG_INTERLACE_NONE);
    decoding->rowBytes = png_get_rowbytes(png, info);
    decoding->raw.assign(decoding->rowBytes * std::size_t(image.height), 0);
    decoding->rows.resize(std::size_t(image.height));
    for (std::size_t y = 0; y < decoding->rows.size(); ++y)
        decoding->rows[y] = decoding->raw.data() + y * decoding->rowBytes;
}

void onRow(png_structp png, png_bytep newRow, png_uint_32 rowNumber, int pass)
{
    auto* decoding = static_cast<Decoding*>(png_get_progressive_ptr(png));
    if (rowNumber >= decoding->rows.size())
        return;
    // Rows of an interlaced image are combined with what earlier passes gave; a row the pass
    // leaves unchanged comes as null.
    if (newRow)
        png_progressive_combine_row(png, decoding->rows[rowNumber], newRow);
    if (rowNumber + 1 == decoding->rows.size() && pass == decoding->lastPass)
        decoding->rowsDone = true;
}

void onEnd(png_structp png, png_infop)
{
    static_cast<Decoding*>(png_get_progressive_ptr(png))->ended = true;
}

// Unpacks the rows: 16-bit samples are big-endian, depths below 8 are packed from the high
// bits of each byte.
void unpackRows(Decoding& decoding)
{
    PngImage& image = decoding.image;
    const int rowDepth = decoding.rowDepth;
    const std::size_t perRow = std::size_t(image.width) * std::size_t(image.channels);
    image.samples.resize(perRow * std::size_t(image.height));
    for (std::size_t y = 0; y < std::size_t(image.height); ++y) {
        const uint8_t* row = decoding.raw.data() + y * decoding.rowBytes;
        uint16_t* out = image.samples.data() + y * perRow;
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
}

}  // namespace

bool decodePng(const uint8_t* bytes, std::size_t size, const std::string& name, PngImage& image,
               std::string& error)
{
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        error = name + ": this is not a PNG file";
        return false;
    }
    Decoding decoding;
    std::size_t offset = 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, onDecodeError, onDecodeWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = name + ": there is not enough memory to read the image";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = name + ": the PNG image is damaged: " + decoding.sink.message;
        return false;
    }
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_set_progressive_read_fn(png, &decoding, onInfo, onRow, onEnd);
    // The image data ends at the last row: compressed data that goes on after it is not
    // inflated (libpng stops and says so), and the rest of the file is not read.
    while (offset < size && !decoding.ended && !(decoding.rowsDone && decoding.extraData)) {
        const std::size_t slice = std::min(kSlice, size - offset);
        png_process_data(png, info, const_cast<png_bytep>(bytes + offset), slice);
        offset += slice;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoding.rowsDone || !(decoding.ended || decoding.extraData)) {
        error = name + ": the PNG image is damaged: the file ends in the middle of the image";
        return false;
    }
    unpackRows(decoding);
    decoding.image.extraData = decoding.extraData;
    decoding.image.bytesRead = offset;
    image = std::move(decoding.image);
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
