// tellurix export-heights: the map's heights as one 513 x 513 heightmap.
#include "cli/CommandSupport.h"

#include "landscape/Heightmap.h"
#include "landscape/HeightmapFile.h"
#include "landscape/LandscapeFile.h"

#include <algorithm>
#include <iterator>

namespace {

int run(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    const std::string& out = args.positionals[1];
    // The name is checked before the landscape is loaded. A wrong extension is a usage error, not
    // a failure, and costs no read.
    if (heightmapFormat(out) == HeightmapFormat::unknown)
        return usageError(*args.command, out + ": the name must end in .png, .r16 or .raw");
    // Writing the heightmap over the landscape being read would destroy the input, so that name is
    // refused before anything is loaded.
    if (sameFile(path, out))
        return failure(out + ": this is the landscape being read; choose another name for the heightmap");
    LandscapeFile file;
    std::string error;
    if (!file.load(path, error))
        return failure(error);
    warnAboutLandscape(path, file);
    Heightmap map = exportHeights(file);
    // The span is taken before any scaling, so the report gives the file's own heights even with
    // --scale.
    const std::string span = heightSpan(map.heights, map.covered);
    const bool scale = args.has("--scale");
    // scaleHeightsUp runs only with --scale, because && stops at a false scale. Its error is
    // prefixed with the landscape's path.
    if (scale && !scaleHeightsUp(map, error))
        return failure(path + ": " + error);
    if (!writeHeightmap(out, map, error))
        return failure(error);
    // Every nonzero entry of the block map is a square with a block, so this counts squares in
    // use. For example, three nonzero entries give "3 blocks".
    const int blocks = int(std::count_if(std::begin(file.header->blockMap), std::end(file.header->blockMap),
                                         [](uint8_t entry) { return entry != 0; }));
    // With one block and --scale, the report reads "513 x 513 heights of 1 block, <span>, times
    // 32".
    reportWritten(args, out,
                  "513 x 513 heights of " + std::to_string(blocks) + (blocks == 1 ? " block, " : " blocks, ") + span +
                      (scale ? ", times 32" : ""));
    return kExitOk;
}

}  // namespace

// The image is 513 wide because 32 blocks of 16 steps share their edge samples. The block at
// column 31 covers pixels 496 to 512, and 16 * 31 + 16 = 512.
extern const CommandInfo kExportHeightsCommand = {
    "export-heights", "FILE OUT [--scale] [--quiet]", "write the map's heights as a 513 x 513 heightmap",
    "Writes the heights of the whole 32 x 32 map as one image of 513 x 513 16-bit samples:\n"
    "pixel column 16a + i and row 16c + j hold sample (i, j) of the block at map column a and\n"
    "row c, in the file's own order (column a grows along the image's width, row c down it).\n"
    "Where two blocks share an edge, the block at the lower column, then the lower row, wins.\n"
    "OUT ending in .png is a 16-bit grey-and-alpha PNG, with alpha 0 where a square has no\n"
    "block; .r16 or .raw is raw little-endian 16-bit, row after row, with 0 where a square has\n"
    "no block. It says on standard output what it wrote.\n"
    "\n"
    "  --scale     write each height times 32, so that 0 ... 2048 spans the whole 16-bit range\n"
    "              and the image looks like terrain in any image editor; import-heights\n"
    "              --scale takes it back exactly\n"
    "  --quiet     say nothing on success\n",
    {"--scale", "--quiet"}, {}, 2, 2, run};
