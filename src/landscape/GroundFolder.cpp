/*
 * Moves a landscape's ground between its records and a folder holding one text file and PNG
 * pictures. describeGround writes the text: each image's file, leading bytes and runs of marked
 * texels, and each material's bands folded into runs of equal entries, so every band appears
 * exactly once. parseGroundText reads that text back into a GroundText, checking order, ranges and
 * completeness. readGroundFolder parses the text, then loads every picture and the offset map in
 * parallel and checks the whole with groundIsSound. writeGroundFolder makes the folder, refuses to
 * overwrite unless asked, and writes the images, the offsets and then the text.
 */
#include "landscape/GroundFolder.h"

#include "landscape/GroundImages.h"
#include "landscape/InputFile.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Png.h"
#include "landscape/SafeWrite.h"
#include "landscape/ShownText.h"
#include "landscape/WorkerPool.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

namespace {

// The cap on the ground text's size, 64 MiB, handed to readWholeFile.
constexpr std::size_t kLargestText = std::size_t(64) << 20;

// Written at the head of every description; each of its lines begins with #, so parseGroundText
// skips the help when it reads the file back.
const char* const kTextHelp =
    "#\n"
    "# image N: FILE      source image N (numbered 0, 1, ... in order) is the picture FILE, in this\n"
    "#                    folder unless the name starts with /. Any size is resampled to 256 x 256;\n"
    "#                    colours are rounded to 5 bits a channel (the editor shows channel c as 8c).\n"
    "#   leading A B      the image record's two leading bytes (hex); the editor does not use them\n"
    "#   marked T-U ...   texels T ... U (row * 256 + column) whose bit 15 is set; the editor does\n"
    "#                    not use that bit either\n"
    "#   tile             make this picture tile, so that its edges meet at every block edge\n"
    "# offsets: FILE      the band offset map, a 256 x 256 grey picture: its value at a texel is\n"
    "#                    added to the height of a cell corner to choose the corner's band\n"
    "# material N         the lines up to the next material describe material N (0 ... 15)\n"
    "#   leading A B C D  the material record's four leading bytes (hex); not used by the editor\n"
    "#   bands L-H: image A weight W image B\n"
    "#                    bands L ... H (0 ... 255; band = height + offset, at most 255) show\n"
    "#                    image A with weight W (0 ... 255) over image B with weight 255 - W\n"
    "#   band L: ...      the same for one band\n"
    "# Every band of every material is given once. A # starts a comment.\n";

std::string hexByte(uint8_t byte)
{
    // Two hex digits and the terminating null; %02x pads with a zero, so byte 10 becomes "0a".
    char text[3];
    std::snprintf(text, sizeof text, "%02x", byte);
    return text;
}

bool sameEntry(const MaterialEntry& a, const MaterialEntry& b)
{
    return a.sourceA == b.sourceA && a.sourceB == b.sourceB && a.weight == b.weight;
}

std::string trim(const std::string& text)
{
    // Strips spaces, tabs and carriage returns at both ends, so files with CR-LF line endings read
    // the same; a line of only these becomes empty.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Reads a whole decimal number (a leading minus allowed) that fits an int.
bool readInt(std::istringstream& in, long& value)
{
    std::string word;
    if (!(in >> word))
        return false;
    // An optional minus, then 1 to 10 digits: a lone minus, a plus sign, a second minus or any
    // other character fails, and the value must then lie within the 32-bit int range.
    const std::size_t digits = word[0] == '-' ? 1 : 0;
    if (word.size() == digits || word.size() > digits + 10 ||
        word.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    value = std::stol(word);
    return value >= INT32_MIN && value <= INT32_MAX;
}

// "L-H" or "L" within 0 ... top.
bool readRange(const std::string& word, long top, int& low, int& high)
{
    // Without a dash, both ends are the same number. Only digits are allowed, at most 6, which
    // stoi holds easily: "3-" and "-3" leave one end empty and fail, and "1-2-3" fails because its
    // last part holds a dash.
    const std::size_t dash = word.find('-');
    const std::string first = word.substr(0, dash);
    const std::string last = dash == std::string::npos ? first : word.substr(dash + 1);
    for (const std::string& number : {first, last})
        if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
            return false;
    low = std::stoi(first);
    high = std::stoi(last);
    return low <= high && high <= top;
}

bool readHexBytes(std::istringstream& in, uint8_t* bytes, int count)
{
    // Exactly `count` words of one or two hex digits in either case, with nothing after them; "0a"
    // and "A" pass, and "100" does not.
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!(in >> word) || word.empty() || word.size() > 2 ||
            word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        bytes[i] = uint8_t(std::stoi(word, nullptr, 16));
    }
    std::string more;
    return !(in >> more);
}

std::string joinPath(const std::string& folder, const std::string& file)
{
    // A name starting with / is used as it stands; otherwise one slash joins it to the folder, so
    // ("g", "a.png") and ("g/", "a.png") both give g/a.png, and an empty folder gives the bare
    // name.
    if (!file.empty() && file[0] == '/')
        return file;
    return folder.empty() || folder.back() == '/' ? folder + file : folder + "/" + file;
}

}  // namespace

std::string sourceImageFileName(int index)
{
    char name[32];
    // At least two digits: index 3 gives image-03.png. describeGround lists this name, and
    // writeGroundFolder writes the picture under it.
    std::snprintf(name, sizeof name, "image-%02d.png", index);
    return name;
}

std::string describeGround(const GroundSet& ground, const std::string& from)
{
    const std::vector<std::string> names = builtInMaterialNames(ground);
    std::string text = "# The ground of " + from + ": " + std::to_string(ground.materials.size()) + " materials, " +
                       std::to_string(ground.images.size()) +
                       " source images. tellurix import-ground puts it into a landscape.\n";
    text += kTextHelp;
    text += "\n";
    for (std::size_t i = 0; i < ground.images.size(); ++i) {
        const TextureRecord& record = ground.images[i];
        text += "image " + std::to_string(i) + ": " + sourceImageFileName(int(i)) + "\n";
        text += "  leading " + hexByte(record.leading[0]) + " " + hexByte(record.leading[1]) + "\n";
        std::vector<std::string> ranges;
        // Gathers runs of texels whose bit 15 is set: set bits at 5, 6, 7 and 10 give "5-7" and
        // "10". A run ends at the last set texel before a clear one or at the image's end, and the
        // scan resumes after it.
        for (int t = 0; t < kTexelCount;) {
            if (!(record.texels[t] & 0x8000)) {
                ++t;
                continue;
            }
            int end = t;
            while (end + 1 < kTexelCount && (record.texels[end + 1] & 0x8000))
                ++end;
            ranges.push_back(end == t ? std::to_string(t) : std::to_string(t) + "-" + std::to_string(end));
            t = end + 1;
        }
        // At most 12 ranges to a line; the parser adds the ranges of every marked line to the same
        // image, so splitting them changes nothing.
        for (std::size_t r = 0; r < ranges.size(); r += 12) {
            text += "  marked";
            for (std::size_t k = r; k < ranges.size() && k < r + 12; ++k)
                text += " " + ranges[k];
            text += "\n";
        }
    }
    text += std::string("offsets: ") + kBandOffsetsFileName + "\n";
    for (std::size_t m = 0; m < ground.materials.size(); ++m) {
        const MaterialRecord& record = ground.materials[m];
        text += "\nmaterial " + std::to_string(m);
        if (!names[m].empty())
            text += "  # " + names[m];
        text += "\n  leading";
        for (const uint8_t byte : record.leading)
            text += " " + hexByte(byte);
        text += "\n";
        // Folds each run of consecutive equal bands into one line, so bands 0 ... 47 sharing one
        // entry print as "bands 0-47"; every band lands in exactly one line, which parseGroundText
        // requires.
        for (int n = 0; n < kBandCount;) {
            int end = n;
            while (end + 1 < kBandCount && sameEntry(record.bands[end + 1], record.bands[n]))
                ++end;
            const MaterialEntry& entry = record.bands[n];
            text += end == n ? "  band " + std::to_string(n) : "  bands " + std::to_string(n) + "-" + std::to_string(end);
            text += ": image " + std::to_string(entry.sourceA) + " weight " + std::to_string(entry.weight) + " image " +
                    std::to_string(entry.sourceB) + "\n";
            n = end + 1;
        }
    }
    return text;
}

bool parseGroundText(const std::string& text, const std::string& name, GroundText& ground, std::string& error)
{
    // Everything is read into this local and moved into `ground` only after every check passes, so
    // a failure leaves `ground` as it was.
    GroundText read;
    std::vector<std::vector<bool>> given;  // bands given, per material
    enum class Section { none, image, material } section = Section::none;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    auto fail = [&](const std::string& problem) {
        error = name + ":" + std::to_string(lineNumber) + ": " + problem;
        return false;
    };
    while (std::getline(lines, raw)) {
        ++lineNumber;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // A file name runs to the end of its line; other lines may end in a comment.
        const bool namesFile = line.rfind("image ", 0) == 0 || line.rfind("offsets:", 0) == 0;
        if (!namesFile)
            line = trim(line.substr(0, line.find('#')));
        std::istringstream in(line);
        std::string keyword;
        in >> keyword;
        if (keyword == "image") {
            const std::size_t colon = line.find(':');
            long index = -1;
            // The index is the text between the six characters "image " and the colon: "image 2:
            // x.png" gives 2 and the file x.png.
            std::istringstream number(colon == std::string::npos ? std::string() : line.substr(6, colon - 6));
            if (colon == std::string::npos || !readInt(number, index) || trim(line.substr(colon + 1)).empty())
                return fail("an image line reads \"image N: FILE\"");
            // Images must be numbered 0, 1, 2 and so on in order, so the index must equal the
            // count already read; this also rejects negatives and duplicates.
            if (index != long(read.images.size()))
                return fail("image " + std::to_string(index) + " comes where image " +
                            std::to_string(read.images.size()) + " is expected; images are listed 0, 1, ... in order");
            if (read.images.size() >= std::size_t(kMostTextureRecords))
                return fail("more than " + std::to_string(kMostTextureRecords) + " source images");
            GroundText::Image image;
            image.file = trim(line.substr(colon + 1));
            image.line = lineNumber;
            read.images.push_back(image);
            section = Section::image;
        } else if (keyword == "offsets:") {
            read.bandOffsetsFile = trim(line.substr(8));
            if (read.bandOffsetsFile.empty())
                return fail("the offsets line reads \"offsets: FILE\"");
        } else if (keyword == "material") {
            long index = -1;
            std::string more;
            if (!readInt(in, index) || (in >> more))
                return fail("a material line reads \"material N\"");
            // The upper bound is checked first, so an index past it gets the message about the
            // 4-bit field; a negative index fails the order check that follows.
            if (index >= kMaxMaterials)
                return fail("material " + std::to_string(index) + ": a cell names one of at most " +
                            std::to_string(kMaxMaterials) + " materials (0 ... 15; its material has 4 bits)");
            if (index != long(read.materials.size()))
                return fail("material " + std::to_string(index) + " comes where material " +
                            std::to_string(read.materials.size()) + " is expected; materials are listed in order");
            read.materials.push_back(MaterialRecord{});
            given.emplace_back(kBandCount, false);
            section = Section::material;
        } else if (keyword == "leading") {
            if (section == Section::none)
                return fail("\"leading\" belongs under an image or a material");
            const bool ok = section == Section::image ? readHexBytes(in, read.images.back().leading, 2)
                                                      : readHexBytes(in, read.materials.back().leading, 4);
            if (!ok)
                return fail(section == Section::image ? "an image's leading bytes are two hex bytes, such as 00 00"
                                                      : "a material's leading bytes are four hex bytes, such as 00 00 00 00");
        } else if (keyword == "marked") {
            if (section != Section::image)
                return fail("\"marked\" belongs under an image");
            std::string word;
            // Every word on the line is one range, and the ranges from several marked lines under
            // the same image all accumulate.
            while (in >> word) {
                int low = 0, high = 0;
                if (!readRange(word, kTexelCount - 1, low, high))
                    return fail(shown(word) + ": texels are given as T or T-U, each 0 ... 65535");
                read.images.back().marked.emplace_back(low, high);
            }
        } else if (keyword == "tile") {
            std::string more;
            if (section != Section::image || (in >> more))
                return fail("\"tile\" stands on its own line under an image");
            read.images.back().tile = true;
        } else if (keyword == "band" || keyword == "bands") {
            if (section != Section::material)
                return fail("bands belong under a material");
            std::string range;
            in >> range;
            // The range word must carry the colon itself, so "bands 3-5: ..." reads but "bands 3-5
            // : ..." does not.
            if (range.empty() || range.back() != ':')
                return fail("a band line reads \"bands L-H: image A weight W image B\"");
            range.pop_back();
            int low = 0, high = 0;
            if (!readRange(range, kBandCount - 1, low, high))
                return fail(shown(range) + ": bands are 0 ... 255, given as L-H or L");
            std::string word[3];
            long source[2] = {0, 0}, weight = 0;
            // The line must hold exactly image A weight W image B, and the last read must fail, so
            // any word after B is an error. Source numbers are not checked against the images
            // here, because image lines may come later in the file; the checks after the loop do
            // that.
            if (!(in >> word[0]) || word[0] != "image" || !readInt(in, source[0]) || !(in >> word[1]) ||
                word[1] != "weight" || !readInt(in, weight) || !(in >> word[2]) || word[2] != "image" ||
                !readInt(in, source[1]) || (in >> word[0]))
                return fail("a band line reads \"bands L-H: image A weight W image B\"");
            if (weight < 0 || weight > 255)
                return fail("weight " + std::to_string(weight) + ": a weight is 0 ... 255");
            const int material = int(read.materials.size()) - 1;
            // Sets each band of the range on the current material and fails at the first band
            // already given, even by another line: bands 0-9 followed by 5-6 reports band 5.
            for (int n = low; n <= high; ++n) {
                if (given[material][n])
                    return fail("band " + std::to_string(n) + " of material " + std::to_string(material) +
                                " is given twice");
                given[material][n] = true;
                read.materials.back().bands[n] = MaterialEntry{int32_t(source[0]), int32_t(source[1]), int32_t(weight)};
            }
        } else {
            return fail("\"" + shown(keyword) + "\" is not a line of a ground (image, offsets, material, leading, marked, "
                        "tile, bands)");
        }
    }
    // The checks on the whole file have no line of their own, so their messages read "name:0:
    // ...".
    lineNumber = 0;
    if (read.materials.empty())
        return fail("the ground has no material");
    if (read.images.empty())
        return fail("the ground has no source image");
    if (read.bandOffsetsFile.empty())
        return fail("the ground has no \"offsets: FILE\" line for its band offset map");
    const long images = long(read.images.size());
    // Every one of the kBandCount bands of each material must be given, and both of its sources
    // must name a listed image.
    for (std::size_t m = 0; m < read.materials.size(); ++m)
        for (int n = 0; n < kBandCount; ++n) {
            const std::string where = "band " + std::to_string(n) + " of material " + std::to_string(m);
            if (!given[m][n])
                return fail(where + " is not given");
            const MaterialEntry& entry = read.materials[m].bands[n];
            for (const int32_t source : {entry.sourceA, entry.sourceB})
                if (source < 0 || source >= images)
                    return fail(where + " names image " + std::to_string(source) + ", but the ground lists " +
                                std::to_string(images) + (images == 1 ? " image" : " images") + " (0 ... " +
                                std::to_string(images - 1) + ")");
        }
    error.clear();
    ground = std::move(read);
    return true;
}

bool readGroundFolder(const std::string& folder, const GroundReadOptions& options, GroundSet& ground,
                      std::vector<std::string>& notices, std::string& error)
{
    const std::string textPath = joinPath(folder, kGroundTextName);
    std::vector<uint8_t> bytes;
    // Reads the text file under the kLargestText cap; on failure readWholeFile's message is left
    // in error.
    if (!readWholeFile(textPath, bytes, error, kLargestText))
        return false;
    GroundText text;
    if (!parseGroundText(std::string(bytes.begin(), bytes.end()), textPath, text, error))
        return false;

    GroundSet read;
    read.materials = text.materials;
    // Materials come straight from the text; the image records are sized now, so each parallel
    // task writes only its own record.
    read.images.resize(text.images.size());
    // Pictures and the band offset map are read, resampled and rounded on every core; the
    // first failure in list order (the offsets last) is the one reported, and notices keep
    // that order too.
    const std::size_t images = text.images.size();
    // One slot past the images stands for the band offset map. Each task writes only its own error
    // slot, its own notice slot and its own image record, so the tasks share no written state.
    std::vector<std::string> errors(images + 1), resampled(images + 1);
    parallelFor(int(images + 1), [&](int i) {
        const std::size_t n = std::size_t(i);
        if (n == images) {
            readGreyMap(joinPath(folder, text.bandOffsetsFile), read.bandOffsets, resampled[n], errors[n]);
            return;
        }
        const GroundText::Image& entry = text.images[n];
        TextureRecord& record = read.images[n];
        std::memcpy(record.leading, entry.leading, 2);
        // A picture is made to tile when the options ask it of every picture or when its own tile
        // line does; if loading fails, no texel is marked.
        if (!pictureIntoSourceImage(joinPath(folder, entry.file), options.tileAll || entry.tile, options.dither, record,
                                    resampled[n], errors[n]))
            return;
        // Marked ranges set bit 15 on their texels after the picture has been converted into the
        // record.
        for (const auto& [low, high] : entry.marked)
            for (int t = low; t <= high; ++t)
                record.texels[t] |= 0x8000;
    });
    // Scans in list order, so the first failing image is the one reported, and a failure of the
    // offset map is reported only if every picture was read; notices from entries before the
    // failure are still added.
    for (std::size_t i = 0; i <= images; ++i) {
        if (!errors[i].empty()) {
            error = errors[i];
            return false;
        }
        if (!resampled[i].empty())
            notices.push_back(resampled[i]);
    }
    std::string problem;
    // The assembled ground is checked as a whole, and any problem is reported against the text
    // file's path.
    if (!groundIsSound(read, problem)) {
        error = textPath + ": " + problem;
        return false;
    }
    // `ground` changes only here, after every check; notices may have grown even when the call
    // fails.
    ground = std::move(read);
    return true;
}

bool writeGroundFolder(const std::string& folder, const GroundSet& ground, const std::string& from, bool replace,
                       std::vector<std::string>& written, std::string& error)
{
    struct stat status {};
    // A missing folder is made one level deep: mkdir fails when its parent does not exist, and the
    // process umask narrows the mode. A path that already exists must be a folder.
    if (::stat(folder.c_str(), &status) != 0) {
        if (::mkdir(folder.c_str(), 0777) != 0) {
            error = folder + ": the folder cannot be made: " + std::strerror(errno);
            return false;
        }
    } else if (!S_ISDIR(status.st_mode)) {
        error = folder + ": this is not a folder";
        return false;
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ground.images.size(); ++i)
        names.push_back(sourceImageFileName(int(i)));
    names.push_back(kBandOffsetsFileName);
    names.push_back(kGroundTextName);
    // Without replace, any one of the files to be written already existing stops the call before
    // anything is written; lstat does not follow links, so even a link that points nowhere counts
    // as existing.
    if (!replace)
        for (const std::string& name : names) {
            struct stat existing {};
            if (::lstat(joinPath(folder, name).c_str(), &existing) == 0) {
                error = joinPath(folder, name) + ": the file exists; give --force to replace the folder's files";
                return false;
            }
        }

    // Each file is written whole through writeFileAtomically, and its path is then added to
    // written, so after a failure written lists the files already in place.
    auto writeBytes = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        const WritePart parts[] = {{bytes.data(), bytes.size()}};
        if (!writeFileAtomically(joinPath(folder, name), parts, error))
            return false;
        written.push_back(joinPath(folder, name));
        return true;
    };
    // One 256 x 256, 8-bit PNG description and one encode buffer serve every file: three channels
    // for the images, then one channel for the grey offset map.
    PngImage png;
    png.width = kTextureSide;
    png.height = kTextureSide;
    png.bitDepth = 8;
    std::vector<uint8_t> encoded;
    png.channels = 3;
    png.samples.resize(std::size_t(kTexelCount) * 3);
    for (std::size_t i = 0; i < ground.images.size(); ++i) {
        for (int t = 0; t < kTexelCount; ++t) {
            uint8_t rgb[3];
            texelColour(ground.images[i].texels[t], rgb);
            // texelColour turns each texel into three bytes stored from offset 3t, so texel 1
            // fills bytes 3, 4 and 5.
            std::copy(rgb, rgb + 3, png.samples.begin() + std::ptrdiff_t(3 * t));
        }
        if (!encodePng(png, encoded, error) || !writeBytes(names[i], encoded))
            return false;
    }
    png.channels = 1;
    png.samples.assign(ground.bandOffsets.begin(), ground.bandOffsets.end());
    if (!encodePng(png, encoded, error) || !writeBytes(kBandOffsetsFileName, encoded))
        return false;
    // The text goes last and names the same files just written for the pictures and the offset
    // map.
    const std::string text = describeGround(ground, from);
    return writeBytes(kGroundTextName, std::vector<uint8_t>(text.begin(), text.end()));
}
