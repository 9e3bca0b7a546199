// tellurix new: a new landscape, flat or shaped by a heightmap. The output goes through the
// safe write, after every check has passed.
#include "cli/CommandSupport.h"

#include "landscape/GroundFolder.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "landscape/NewLandscape.h"

#include <algorithm>

namespace {

// "12 x 10 blocks at column 10, row 10, heights 0 ... 1800".
std::string newReport(const NewLandscapePlan& plan)
{
    // A flat landscape reports its single height, 64 unless --height says otherwise.
    std::string heights = std::to_string(plan.height);
    if (plan.heights) {
        // This local block map marks only the plan's squares, so heightSpan looks only under the
        // new blocks. The index is row-major: column 10, row 10 is 32 * 10 + 10 = 330.
        uint8_t blockMap[kMaxBlocks] = {};
        for (int a = plan.firstColumn; a < plan.firstColumn + plan.columns; ++a)
            for (int c = plan.firstRow; c < plan.firstRow + plan.rows; ++c)
                blockMap[kMapSide * c + a] = 1;
        heights = heightSpan(*plan.heights, coveredPixels(blockMap));
    }
    return std::to_string(plan.columns) + " x " + std::to_string(plan.rows) + " blocks at column " +
           std::to_string(plan.firstColumn) + ", row " + std::to_string(plan.firstRow) + ", heights " + heights;
}

int run(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    const std::string& out = args.positionals[0];
    NewLandscapePlan plan;
    long columns = 0, rows = 0;
    // --blocks is the one option that new cannot do without.
    if (!args.has("--blocks"))
        return usageError(command, "--blocks WxH is missing");
    // parsePair splits on x or X and keeps each number in 1 ... 32, so both "4x3" and "4X3" are
    // accepted.
    if (!parsePair(args.value("--blocks"), "xX", 1, kMapSide, columns, rows))
        return usageError(command, "--blocks takes the blocks across and down as WxH, each 1 ... 32, such as 4x3");
    plan.columns = int(columns);
    plan.rows = int(rows);
    // Centred where the editor's camera first looks.
    plan.firstColumn = std::clamp(16 - plan.columns / 2, 0, kMapSide - plan.columns);
    // Rows centre on row 15. For example, 10 rows start at 15 - 5 = 10.
    plan.firstRow = std::clamp(15 - plan.rows / 2, 0, kMapSide - plan.rows);
    if (args.has("--at")) {
        long column = 0, row = 0;
        if (!parsePair(args.value("--at"), ",", 0, kMapSide - 1, column, row))
            return usageError(command, "--at takes a map column and row as COLUMN,ROW, each 0 ... 31, such as 14,12");
        // Each number alone is in range, but the blocks must also fit. For example, column 25 with
        // 8 columns reaches 33, past 32, and is refused.
        if (column + columns > kMapSide || row + rows > kMapSide)
            return usageError(command, "--blocks " + args.value("--blocks") + " at " + args.value("--at") +
                                           " reaches beyond the 32 x 32 map");
        plan.firstColumn = int(column);
        plan.firstRow = int(row);
    }
    if (args.has("--height") && args.has("--heights"))
        return usageError(command, "give either --height or --heights");
    // These three only change how --heights is read, so they are refused without it.
    for (const char* option : {"--scale", "--range", "--fit"})
        if (args.has(option) && !args.has("--heights"))
            return usageError(command, std::string(option) + " goes with --heights");
    HeightValues values;
    if (std::string problem; !heightValuesOption(args, values, problem))
        return usageError(command, problem);
    if (args.has("--height")) {
        long height = 0;
        // The bound is kHighestHeight; the message gives it as 2048.
        if (!parseNumber(args.value("--height"), 0, kHighestHeight, height))
            return usageError(command, "--height takes a whole number from 0 to 2048");
        plan.height = uint16_t(height);
    }
    const std::string heightsPath = args.value("--heights");
    const std::string materialsPath = args.value("--materials-from");
    if (args.has("--ground") && args.has("--materials-from"))
        return usageError(command, "give either --ground or --materials-from");
    // New must not write over a file it is about to read. This check runs before the output name
    // check, so its message is the one given.
    for (const std::string& input : {heightsPath, materialsPath})
        if (!input.empty() && sameFile(out, input))
            return failure(out + ": this is a file being read; choose another name for the new landscape");
    // An existing OUT, or one not ending in .lnd, is refused here without --force, as the help
    // says.
    if (const int refused = landscapeOutputName(args, out); refused != kExitOk)
        return refused;

    std::string error;
    // materials is declared outside the if, so the pointer put in plan stays valid until
    // buildNewLandscape runs.
    LandscapeFile materials;
    if (!materialsPath.empty()) {
        if (!materials.load(materialsPath, error))
            return failure(error);
        plan.materialsFrom = &materials;
    }
    std::vector<uint16_t> heights;
    if (!heightsPath.empty()) {
        // This block map is built as in newReport, so the heightmap is read only under the new
        // squares.
        uint8_t blockMap[kMaxBlocks] = {};
        for (int a = plan.firstColumn; a < plan.firstColumn + plan.columns; ++a)
            for (int c = plan.firstRow; c < plan.firstRow + plan.rows; ++c)
                blockMap[kMapSide * c + a] = 1;
        // With --fit the image is stretched over this area. Without it, nullptr means a full 513 x
        // 513 heightmap of the map.
        const StretchArea area{plan.firstColumn, plan.firstRow, plan.columns, plan.rows};
        if (!readHeights(heightsPath, blockMap, values, heights, error, args.has("--fit") ? &area : nullptr))
            return failure(error);
        plan.heights = &heights;
    }
    GroundSet ground;
    if (args.has("--ground")) {
        std::vector<std::string> notices;
        // Default options are used: there is no --tile or --dither here.
        if (!readGroundFolder(args.value("--ground"), GroundReadOptions{}, ground, notices, error))
            return failure(error);
        for (const std::string& notice : notices)
            std::fprintf(stderr, "%s\n", notice.c_str());
    }
    const NewLandscape made = buildNewLandscape(plan);
    // Squares that come out the same share a record. When the different ones need more than 255,
    // the message gives both counts.
    if (!made.fits())
        return failure(out + ": the " + std::to_string(made.squares) + " squares would need " +
                       std::to_string(made.recordsNeeded) + " different block records, but a map names at most " +
                       std::to_string(kMaxBlockRecords) + "; make the landscape smaller or its heights more alike");
    // The image is copied, so the ground step can build into image from made.image.
    std::vector<uint8_t> image = made.image;
    if (args.has("--ground")) {
        // Material n of the folder's ground plays the built-in material n; a ground with fewer
        // materials gives its last one to the cells of the materials it lacks.
        LandscapeFile built;
        MaterialMap map = identityMaterialMap();
        // Example: a ground of 3 materials keeps entries 0, 1 and 2, and maps every higher entry
        // to 2.
        for (uint8_t& m : map)
            m = uint8_t(std::min<int>(m, int(ground.materials.size()) - 1));
        // The built image is loaded as a landscape so that imageWithGround can replace its ground
        // like import-ground does.
        if (!built.reloadImage(made.image) || !imageWithGround(built, ground, map, out, image, error))
            return failure(error);
    }
    // Nothing is written until the plan, the heights and the ground have all passed.
    if (!writeOutput(out, image, error))
        return failure(error);
    reportWritten(args, out, newReport(plan));
    return kExitOk;
}

}  // namespace

// It takes one positional, OUT. Seven options take values.
extern const CommandInfo kNewCommand = {
    "new",
    "OUT.lnd --blocks WxH [--at COLUMN,ROW] [--height H | --heights IN [--fit] [--scale | --range LO:HI]] "
    "[--materials-from FILE | --ground DIR] [--force] [--quiet]",
    "start a new landscape",
    "Writes a new landscape of W x H blocks (up to the whole 32 x 32 map), flat or shaped by a\n"
    "heightmap. Squares that come out the same share one block record; a landscape whose\n"
    "squares need more than 255 different records is refused with the number it needs. Ground\n"
    "materials, source images and band offsets are the built-in ones (each cell's material\n"
    "follows its height and slope) or those of FILE (every cell then takes the material FILE\n"
    "uses most). An existing OUT, or an OUT not ending in .lnd, is written only with --force.\n"
    "It says on standard output what it wrote.\n"
    "\n"
    "  --blocks WxH          blocks across and down\n"
    "  --at COLUMN,ROW       map square of the first block (default: the blocks are centred\n"
    "                        where the editor's camera looks first, column 16, row 15)\n"
    "  --height H            height of every cell, 0 ... 2048 (default 64)\n"
    "  --heights IN          heights from a 513 x 513 heightmap, as import-heights reads it\n"
    "  --fit                 with --heights: stretch an image of any size over the new blocks\n"
    "                        (its corners on theirs) instead of reading a heightmap of the map\n"
    "  --scale               with --heights: the image holds heights times 32, as\n"
    "                        export-heights --scale writes them\n"
    "  --range LO:HI         with --heights: map the image's own lowest to highest value\n"
    "                        onto the heights LO ... HI\n"
    "  --materials-from FILE materials and source images of another landscape\n"
    "  --ground DIR          the ground of a folder as import-ground reads it; its material n\n"
    "                        takes the place of built-in material n (sand, grass, forest\n"
    "                        floor, rock, snow, mud, meadow), its last material that of those\n"
    "                        it lacks\n"
    "  --force               replace OUT when it exists, or write it under a name not ending\n"
    "                        in .lnd\n"
    "  --quiet               say nothing on success\n",
    {"--scale", "--fit", "--force", "--quiet"}, {"--blocks", "--at", "--height", "--heights", "--range", "--materials-from", "--ground"}, 1,
    1, run};
