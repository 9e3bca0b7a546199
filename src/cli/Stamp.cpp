// tellurix stamp: a copy of a landscape with a grey picture laid on its ground as heights.
#include "cli/CommandSupport.h"

#include "landscape/CellHeights.h"
#include "landscape/InputFile.h"
#include "landscape/Landscape.h"
#include "landscape/Png.h"
#include "tools/Stamp.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// A decimal number such as "30", "-12.5" or "0.25", or false.
bool parseDecimal(const std::string& text, double& value)
{
    // A '-' is allowed anywhere by this filter. Text such as "1-2", "--5" or "-" alone gets past
    // it but is refused by the end check below. A bare "." is refused the same way.
    if (text.empty() || text.find_first_not_of("-0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Any finite value is taken, with no range. An angle such as 450 or -22.5 goes to the stamp as
    // written.
    return end == text.c_str() + text.size() && std::isfinite(value);
}

int run(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    const std::string& path = args.positionals[0];
    const std::string& imagePath = args.positionals[1];
    StampPlace place;
    long column = 0, row = 0, number = 0;
    // --at is required. Column and row must both lie in 0 ... kHeightmapSide - 1, separated by a
    // comma.
    if (!args.has("--at") || !parsePair(args.value("--at"), ",", 0, kHeightmapSide - 1, column, row))
        return usageError(command, "--at takes COLUMN,ROW in map samples, each 0 ... 512");
    place.column = double(column);
    place.row = double(row);
    // --radius is required and is a whole number from 1 to kHeightmapSide. It is stored as a
    // double, like the centre.
    if (!args.has("--radius") || !parseNumber(args.value("--radius"), 1, kHeightmapSide, number))
        return usageError(command, "--radius takes a whole number of map samples from 1 to 513");
    place.radius = double(number);
    // Without --angle, `place.angleDegrees` keeps the value StampPlace starts with.
    if (args.has("--angle") && !parseDecimal(args.value("--angle"), place.angleDegrees))
        return usageError(command, "--angle takes degrees as a decimal number, such as 90 or -22.5");
    if (args.has("--height")) {
        if (!parseNumber(args.value("--height"), 0, kHighestHeight, number))
            return usageError(command, "--height takes a whole number from 0 to 2048");
        place.height = double(number);
    }
    // Without --mode, `place.mode` keeps StampPlace's starting value. Any word other than the four
    // listed is refused before a file is read.
    if (args.has("--mode")) {
        const std::string mode = args.value("--mode");
        if (mode == "add")
            place.mode = StampMode::Add;
        else if (mode == "max")
            place.mode = StampMode::Max;
        else if (mode == "min")
            place.mode = StampMode::Min;
        else if (mode == "replace")
            place.mode = StampMode::Replace;
        else
            return usageError(command, "--mode takes add, max, min or replace");
    }
    std::string out;
    // OUT is the third positional argument here, and the picture's path and label go to copyOutput
    // with it. All options are checked before this, and no file is read until it passes.
    if (const int refused = copyOutput(args, 2, imagePath, "stamp picture", out); refused != kExitOk)
        return refused;

    std::string error;
    std::vector<uint8_t> bytes;
    PngImage png;
    StampImage stamp;
    // The picture is read, decoded and turned into a stamp in that order. The first step to fail
    // stops the chain, and its message in `error` is reported.
    if (!readWholeFile(imagePath, bytes, error) || !decodePng(bytes.data(), bytes.size(), imagePath, png, error) ||
        !stampFromPng(png, imagePath, stamp, error))
        return failure(error);

    LoadedForEdit loaded;
    // The picture is fully checked before the landscape is loaded. A bad picture therefore ends
    // the run without reading FILE.
    if (!loadForEdit(path, loaded, error))
        return failure(error);
    Landscape* const landscape = loaded.landscape.get();
    EditResult result;
    // The --linked option decides whether squares that share a record all follow the change. The
    // error from applyStamp is reported with the landscape's path in front of it.
    if (!applyStamp(*landscape, stamp, place, args.has("--linked"), nullptr, result, error))
        return failure(path + ": " + error);
    if (!writeLandscape(*landscape, out, error))
        return failure(error);
    std::string what = std::to_string(result.cellsChanged) + " cells changed";
    // 1 split reads ", 1 square given a record of its own", and 3 read ", 3 squares given a record
    // of their own"; with 0, nothing is added.
    if (result.recordsSplit > 0)
        what += ", " + std::to_string(result.recordsSplit) + (result.recordsSplit == 1 ? " square" : " squares") +
                " given a record of " + (result.recordsSplit == 1 ? "its" : "their") + " own";
    reportWritten(args, out, what);
    // Linked records may leave edges apart elsewhere: said even with --quiet, as check says it.
    printSeams(out, landscape->file, loaded.seamsBefore);
    return kExitOk;
}

}  // namespace

extern const CommandInfo kStampCommand = {
    "stamp", "FILE IMAGE.png OUT.lnd --at COLUMN,ROW --radius R [--angle A] [--mode add|max|min|replace] "
    "[--height H] [--linked] [--in-place] [--force] [--quiet]",
    "write a copy of a landscape with a grey picture stamped on its ground",
    "Lays a grey PNG (16 or 8 bits; an alpha channel says how much each pixel counts) on the\n"
    "ground as heights: its square is scaled to 2R map samples across, centred on COLUMN,ROW\n"
    "(map samples as export-heights lays them out) and turned clockwise by A degrees. The\n"
    "picture's brightest value stands for H, its darkest for 0. Squares sharing a block\n"
    "record that the stamp changes get records of their own (at most 255 in all).\n"
    "\n"
    "  --at COLUMN,ROW  the stamp's centre, each 0 ... 512\n"
    "  --radius R       half the stamp's side in map samples, 1 ... 513\n"
    "  --angle A        degrees to turn the picture (default 0)\n"
    "  --mode M         add (put on top, the default), max (raise only), min (lower only) or\n"
    "                   replace (set the ground to the picture's heights)\n"
    "  --height H       what the brightest value adds or sets, 0 ... 2048 (default 256)\n"
    "  --linked         squares sharing a record keep sharing it and all follow the change\n"
    "  --in-place       allow OUT to be FILE\n"
    "  --force          replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet          say nothing on success\n",
    {"--linked", "--in-place", "--force", "--quiet"}, {"--at", "--radius", "--angle", "--mode", "--height"}, 2, 3,
    run};
