// tellurix export-heights, import-heights and new: heightmaps in and out of landscapes, and
// new landscapes. Every output goes through the safe write, after every check has passed.
#include "app/CommandSupport.h"

#include "landscape/Heightmap.h"
#include "landscape/HeightmapFile.h"
#include "landscape/LandscapeFile.h"
#include "landscape/NewLandscape.h"
#include "landscape/SafeWrite.h"

#include <algorithm>
#include <cstdio>

namespace {

// Hands the whole image to writeFileAtomically as its one part; on failure `error` carries the
// reason and false is returned.
bool writeImage(const std::string& path, const std::vector<uint8_t>& image, std::string& error)
{
    const WritePart parts[] = {{image.data(), image.size()}};
    return writeFileAtomically(path, parts, error);
}

// Reads a heightmap file and checks it against the squares that will take its heights. What
// the reader noticed about a file it read goes to stderr.
bool readHeights(const std::string& path, const uint8_t* blockMap, bool scale, std::vector<uint16_t>& heights,
                 std::string& error)
{
    HeightImage image;
    if (!readHeightImage(path, image, error))
        return false;
    // The notice goes out before the heights are converted, so it is printed even when
    // heightsFromImage then refuses the image.
    if (!image.notice.empty())
        std::fprintf(stderr, "%s\n", image.notice.c_str());
    // The image is checked against the pixels that coveredPixels finds under the squares
    // `blockMap` marks; `scale` is passed through unchanged.
    return heightsFromImage(image, coveredPixels(blockMap), path, scale, heights, error);
}

}  // namespace

// Reads the landscape named first and writes its heights to the heightmap named second, whose
// format comes from the name's ending.
int runExportHeights(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    const std::string& out = args.positionals[1];
    // The name is checked before the landscape is loaded, so a bad ending costs no read.
    if (heightmapFormat(out) == HeightmapFormat::unknown)
        return usageError(*args.command, out + ": the name must end in .png, .r16 or .raw");
    if (sameFile(path, out))
        return failure(out + ": this is the landscape being read; choose another name for the heightmap");
    LandscapeFile file;
    std::string error;
    // Short-circuit order: the heightmap is written only after a successful load, and `error`
    // holds the reason from whichever step failed.
    if (!file.load(path, error) || !writeHeightmap(out, exportHeights(file), error))
        return failure(error);
    return kExitOk;
}

int runImportHeights(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    const std::string& in = args.positionals[1];
    const bool inPlace = args.has("--in-place");
    if (args.positionals.size() < 3 && !inPlace)
        return usageError(*args.command, "OUT is missing (or give --in-place to replace FILE)");
    // With three positionals OUT is the third even when --in-place is given; only without it does
    // OUT fall back to FILE.
    const std::string out = args.positionals.size() == 3 ? args.positionals[2] : path;
    if (sameFile(out, path) && !inPlace)
        return failure(out + ": this is the landscape being read; give --in-place to replace it, or choose "
                             "another name");
    // Writing over the heightmap being read is refused whether or not --in-place is given.
    if (sameFile(out, in))
        return failure(out + ": this is the heightmap being read; choose another name for the landscape");

    LandscapeFile file;
    std::string error;
    std::vector<uint16_t> heights;
    std::vector<uint8_t> image;
    HeightImportOptions options;
    options.scale = args.has("--scale");
    options.split = args.has("--split");
    // Load, read the heights checked against the loaded block map, build the new image, write:
    // each step runs only if the one before passed, so nothing is written on any failure.
    if (!file.load(path, error) || !readHeights(in, file.header->blockMap, options.scale, heights, error) ||
        !importHeights(file, heights, in, options, image, error) || !writeImage(out, image, error))
        return failure(error);
    return kExitOk;
}

int runNew(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    const std::string& out = args.positionals[0];
    NewLandscapePlan plan;
    long columns = 0, rows = 0;
    if (!args.has("--blocks"))
        return usageError(command, "--blocks WxH is missing");
    if (!parsePair(args.value("--blocks"), "xX", 1, kMapSide, columns, rows))
        return usageError(command, "--blocks takes the blocks across and down as WxH, each 1 ... 32, such as 4x3");
    // For example 16x16 makes 256 blocks and is refused, while 15x17 makes 255 and passes.
    if (columns * rows > 255)
        return usageError(command, "--blocks " + args.value("--blocks") + " makes " + std::to_string(columns * rows) +
                                       " blocks, but a landscape holds at most 255");
    plan.columns = int(columns);
    plan.rows = int(rows);
    // Centred where the editor's camera first looks.
    plan.firstColumn = std::clamp(16 - plan.columns / 2, 0, kMapSide - plan.columns);
    // For --blocks 4x3: firstColumn is clamp(14, 0, 28) = 14 and firstRow clamp(14, 0, 29) = 14;
    // for 32 columns the clamp holds firstColumn at 0.
    plan.firstRow = std::clamp(15 - plan.rows / 2, 0, kMapSide - plan.rows);
    if (args.has("--at")) {
        long column = 0, row = 0;
        if (!parsePair(args.value("--at"), ",", 0, kMapSide - 1, column, row))
            return usageError(command, "--at takes a map column and row as COLUMN,ROW, each 0 ... 31, such as 14,12");
        // For example 4x3 at 30,0 is refused, since 30 + 4 = 34 passes the 32 columns.
        if (column + columns > kMapSide || row + rows > kMapSide)
            return usageError(command, "--blocks " + args.value("--blocks") + " at " + args.value("--at") +
                                           " reaches beyond the 32 x 32 map");
        plan.firstColumn = int(column);
        plan.firstRow = int(row);
    }
    if (args.has("--height") && args.has("--heights"))
        return usageError(command, "give either --height or --heights");
    if (args.has("--scale") && !args.has("--heights"))
        return usageError(command, "--scale goes with --heights");
    if (args.has("--height")) {
        long height = 0;
        if (!parseNumber(args.value("--height"), 0, kHighestHeight, height))
            return usageError(command, "--height takes a whole number from 0 to 2048");
        plan.height = uint16_t(height);
    }
    const std::string heightsPath = args.value("--heights");
    const std::string materialsPath = args.value("--materials-from");
    // Both inputs are checked against OUT before either is read.
    for (const std::string& input : {heightsPath, materialsPath})
        if (!input.empty() && sameFile(out, input))
            return failure(out + ": this is a file being read; choose another name for the new landscape");

    std::string error;
    LandscapeFile materials;
    if (!materialsPath.empty()) {
        if (!materials.load(materialsPath, error))
            return failure(error);
        // The plan points at `materials`, which lives until makeNewLandscape below has used it.
        plan.materialsFrom = &materials;
    }
    std::vector<uint16_t> heights;
    if (!heightsPath.empty()) {
        // The map marks the planned rectangle as the new landscape's squares, at index kMapSide *
        // row + column, so readHeights checks the image against them; for 4x3 at 14,14 it marks
        // columns 14 to 17 in rows 14 to 16, twelve entries.
        uint8_t blockMap[kMaxBlocks] = {};
        for (int a = plan.firstColumn; a < plan.firstColumn + plan.columns; ++a)
            for (int c = plan.firstRow; c < plan.firstRow + plan.rows; ++c)
                blockMap[kMapSide * c + a] = 1;
        if (!readHeights(heightsPath, blockMap, args.has("--scale"), heights, error))
            return failure(error);
        plan.heights = &heights;
    }
    if (!writeImage(out, makeNewLandscape(plan), error))
        return failure(error);
    return kExitOk;
}
