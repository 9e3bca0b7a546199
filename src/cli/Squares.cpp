// tellurix extend and tellurix crop: a copy of a landscape with blocks added at map squares next
// to it, or with only the squares of a rectangle kept. Both write through the safe write.
#include "cli/CommandSupport.h"

#include "landscape/CellHeights.h"
#include "landscape/LandscapeFile.h"
#include "landscape/MapSquares.h"

#include <sstream>

namespace {

// "COLUMN,ROW[,COLUMN,ROW...]" as pairs of numbers 0 ... `most`, or false.
bool parseSquares(const std::string& text, std::vector<MapSquare>& squares, long most = kMapSide - 1)
{
    // Each comma-separated item must be a whole number from 0 to `most`. Parsed squares are
    // appended to `squares`, which is not cleared first.
    std::vector<long> numbers;
    std::stringstream stream(text);
    std::string item;
    // getline gives no final empty item for a trailing comma. "1,2," would read as the two numbers
    // 1 and 2, which is why the `text.back()` test below is needed.
    while (std::getline(stream, item, ',')) {
        long number = 0;
        if (!parseNumber(item, 0, most, number))
            return false;
        numbers.push_back(number);
    }
    // An empty text yields no numbers, so the test stops at `numbers.empty()` before
    // `text.back()`, which would not be valid on an empty string. An odd count such as "1,2,3" is
    // refused.
    if (numbers.empty() || numbers.size() % 2 != 0 || text.back() == ',')
        return false;
    for (std::size_t n = 0; n < numbers.size(); n += 2)
        squares.push_back({int(numbers[n]), int(numbers[n + 1])});
    return true;
}

// Returns kExitOk, or the failure code after the load error has been reported; the first
// positional argument is always the input landscape.
int loadInput(const CommandArgs& args, LandscapeFile& file)
{
    std::string error;
    if (!file.load(args.positionals[0], error))
        return failure(error);
    return kExitOk;
}

// Writes the finished image to OUT and reports it with `what`; a write error is returned as a
// failure.
int write(const CommandArgs& args, const std::string& out, const std::vector<uint8_t>& image,
          const std::string& what)
{
    std::string error;
    if (!writeOutput(out, image, error))
        return failure(error);
    reportWritten(args, out, what);
    return kExitOk;
}

// count(1, "square", "squares") gives "1 square"; count(0, ...) and count(3, ...) give "0 squares"
// and "3 squares".
std::string count(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int runExtend(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    std::vector<MapSquare> squares;
    // --squares is required. Each column and row must lie in 0 ... kMapSide - 1, the default
    // `most`.
    if (!args.has("--squares") || !parseSquares(args.value("--squares"), squares))
        return usageError(command, "--squares takes map squares as COLUMN,ROW[,COLUMN,ROW...], each 0 ... 31");
    SquareFill fill;
    long number = 0;
    if (args.has("--height")) {
        if (!parseNumber(args.value("--height"), 0, kHighestHeight, number))
            return usageError(command, "--height takes a whole number from 0 to 2048");
        fill.height = int(number);
    }
    if (args.has("--material")) {
        if (!parseNumber(args.value("--material"), 0, kMaxMaterials - 1, number))
            return usageError(command, "--material takes a whole number from 0 to 15");
        fill.material = int(number);
    }
    std::string out;
    // The output name is settled before the input is loaded, so a refused OUT costs no file
    // reading.
    if (const int refused = copyOutput(args, 1, "", "", out); refused != kExitOk)
        return refused;
    LandscapeFile file;
    if (const int failed = loadInput(args, file); failed != kExitOk)
        return failed;
    // The material can be checked against the landscape only after it loads. A file whose header
    // gives 0 materials skips this check and accepts any 0 ... 15.
    if (fill.material >= file.header->materialCount && file.header->materialCount > 0)
        return usageError(command, "--material names a material the landscape does not have (it has " +
                                       std::to_string(file.header->materialCount) + ")");
    SquaresChange change;
    std::string error;
    if (!addSquares(file, squares, fill, args.positionals[0], change, error))
        return failure(error);
    // For 2 squares, 1 record and 1 shared, this reads "2 squares added, 1 new record, 1 square
    // naming an existing record".
    std::string what = count(change.squaresAdded, "square", "squares") + " added, " +
                       count(change.recordsAdded, "new record", "new records");
    if (change.recordsShared > 0)
        what += ", " + count(change.recordsShared, "square naming", "squares naming") + " an existing record";
    return write(args, out, change.image, what);
}

int runCrop(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    // Two squares' worth of numbers: the corner, then the width and height.
    std::vector<MapSquare> pairs;
    // The bound is kMapSide, not kMapSide - 1, because W and H may span the whole map. Exactly
    // four numbers make exactly two pairs: the corner, then the width and height.
    const bool parsed = args.has("--keep") && parseSquares(args.value("--keep"), pairs, kMapSide) && pairs.size() == 2;
    // Each value falls back to 0 when parsing failed, so `pairs` is never indexed unless it holds
    // two entries.
    const long values[4] = {parsed ? pairs[0].column : 0, parsed ? pairs[0].row : 0,
                            parsed ? pairs[1].column : 0, parsed ? pairs[1].row : 0};
    // W and H must be at least 1, and COLUMN + W and ROW + H must not pass kMapSide, so the last
    // kept column and row, COLUMN + W - 1 and ROW + H - 1, stay on the map.
    if (!parsed || values[2] < 1 || values[3] < 1 || values[0] + values[2] > kMapSide ||
        values[1] + values[3] > kMapSide)
        return usageError(command, "--keep takes COLUMN,ROW,W,H: a rectangle of map squares within the 32 x 32 map");
    std::string out;
    if (const int refused = copyOutput(args, 1, "", "", out); refused != kExitOk)
        return refused;
    LandscapeFile file;
    if (const int failed = loadInput(args, file); failed != kExitOk)
        return failed;
    const std::vector<MapSquare> outside =
        squaresOutside(file, int(values[0]), int(values[1]), int(values[2]), int(values[3]));
    // When no block lies outside the rectangle, the loaded file's bytes are written as they are,
    // without going through removeSquares.
    if (outside.empty()) {
        std::vector<uint8_t> image;
        file.copyFileBytes(image);
        return write(args, out, image, "every square lies inside, nothing taken off");
    }
    SquaresChange change;
    std::string error;
    // Only the squares outside the rectangle are given. removeSquares builds the new image in
    // `change`, along with the counts of squares removed and records dropped.
    if (!removeSquares(file, outside, args.positionals[0], change, error))
        return failure(error);
    return write(args, out, change.image,
                 count(change.squaresRemoved, "square", "squares") + " taken off, " +
                     count(change.recordsDropped, "record", "records") + " dropped");
}

}  // namespace

extern const CommandInfo kExtendCommand = {
    "extend", "FILE OUT.lnd --squares COLUMN,ROW[,COLUMN,ROW...] [--height H] [--material M] [--in-place] "
    "[--force] [--quiet]",
    "write a copy of a landscape with blocks added at map squares",
    "Adds a block at each listed map square (columns and rows 0 ... 31), in the order given.\n"
    "Each square must be empty and touch the landscape, diagonals included, or a square\n"
    "added before it. Cells on an edge or corner that a block beside the new one holds take\n"
    "its height and material, so no seam opens; the rest blend within four cells into flat\n"
    "ground at the mean of those edge heights and take their commonest material. A new\n"
    "square whose record comes out the same as an existing one names that record; the others\n"
    "take new records, at most 255 in all.\n"
    "\n"
    "  --squares LIST  the map squares, as COLUMN,ROW pairs joined by commas\n"
    "  --height H      the flat inside's height, 0 ... 2048\n"
    "  --material M    the material of the cells not on a neighbour's edge, 0 ... 15\n"
    "  --in-place      allow OUT to be FILE\n"
    "  --force         replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet         say nothing on success\n",
    {"--in-place", "--force", "--quiet"}, {"--squares", "--height", "--material"}, 1, 2, runExtend};

extern const CommandInfo kCropCommand = {
    "crop", "FILE OUT.lnd --keep COLUMN,ROW,W,H [--in-place] [--force] [--quiet]",
    "write a copy of a landscape with only the map squares of a rectangle",
    "Takes off every block outside map columns COLUMN ... COLUMN+W-1 and rows ROW ... ROW+H-1;\n"
    "the blocks inside stay where they are. Records no square names any more are dropped and\n"
    "the others renumbered; every other byte stays. A rectangle with no block in it is refused.\n"
    "\n"
    "  --keep COLUMN,ROW,W,H  the rectangle of map squares to keep\n"
    "  --in-place      allow OUT to be FILE\n"
    "  --force         replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet         say nothing on success\n",
    {"--in-place", "--force", "--quiet"}, {"--keep"}, 1, 2, runCrop};
