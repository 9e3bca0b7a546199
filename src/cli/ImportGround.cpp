// tellurix import-ground: a copy of a landscape with the ground of a folder. The output goes
// through the safe write, after every check has passed.
#include "cli/CommandSupport.h"

#include "landscape/GroundFolder.h"
#include "landscape/LandscapeFile.h"

namespace {

int run(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    const std::string& folder = args.positionals[1];
    std::string out;
    // The output name is settled first, from the third positional or --in-place. A nonzero code
    // from copyOutput is returned as it is, before any file is read.
    if (const int refused = copyOutput(args, 2, "", nullptr, out); refused != kExitOk)
        return refused;
    // Without --map-materials every material keeps its own number.
    MaterialMap map = identityMaterialMap();
    // The string problem is scoped to this if. The option is parsed only when given, and a bad
    // list is a usage error.
    if (std::string problem; args.has("--map-materials") && !parseMaterialMap(args.value("--map-materials"), map, problem))
        return usageError(*args.command, problem);

    LandscapeFile file;
    std::string error;
    GroundReadOptions options;
    // These options change only how the pictures are read: tiling them and rounding their colours.
    options.tileAll = args.has("--tile");
    options.dither = args.has("--dither");
    GroundSet ground;
    std::vector<std::string> notices;
    std::vector<uint8_t> image;
    // Because of the ||, the folder is read only after the landscape has loaded. Either failure
    // reports through the same error string.
    if (!file.load(path, error) || !readGroundFolder(folder, options, ground, notices, error))
        return failure(error);
    // Notices, such as the resampling of a picture of another size, go to standard error even with
    // --quiet.
    for (const std::string& notice : notices)
        std::fprintf(stderr, "%s\n", notice.c_str());
    // The new landscape is built in memory first, and writeOutput runs only when that succeeds. A
    // refused ground, such as more than 16 materials or an unmapped material, leaves OUT as it
    // was.
    if (!imageWithGround(file, ground, map, out, image, error) || !writeOutput(out, image, error))
        return failure(error);
    // The counts are those of the folder's ground, which has replaced the landscape's own.
    reportWritten(args, out,
                  std::to_string(ground.materials.size()) + " materials, " + std::to_string(ground.images.size()) +
                      " source images and the band offset map from " + folder);
    return kExitOk;
}

}  // namespace

// It takes two or three positionals, because OUT may be left out with --in-place.
extern const CommandInfo kImportGroundCommand = {
    "import-ground",
    "FILE DIR OUT.lnd [--tile] [--dither] [--map-materials OLD:NEW,...] [--in-place] [--force] [--quiet]",
    "write a copy of a landscape with the ground of a folder",
    "Writes a copy of FILE whose material records, source images and band offset map come from\n"
    "the folder DIR, laid out as export-ground writes it (ground.txt names the pictures; see\n"
    "its comments). Pictures may be PNG, JPEG, BMP, TGA or GIF of any size: other sizes than\n"
    "256 x 256 are resampled (Mitchell filter) and said so; colours are rounded to the nearest\n"
    "5 bits a channel. Cells, heights and everything else stay as they are. Refused, with\n"
    "nothing written: more than 16 materials, a band naming an image the folder does not list,\n"
    "a weight outside 0 ... 255, and cells on the map naming a material the new ground does\n"
    "not have (unless --map-materials says where they go). With --in-place, OUT may be left out.\n"
    "\n"
    "  --tile      make every picture tile, so that it shows no seam at block edges (a\n"
    "              \"tile\" line under an image in ground.txt does it for one picture)\n"
    "  --dither    round colours to 5 bits with a 4 x 4 ordered dither instead of to the\n"
    "              nearest, so that smooth gradients show no bands\n"
    "  --map-materials OLD:NEW,...  cells naming material OLD take material NEW\n"
    "  --in-place  allow OUT to be FILE\n"
    "  --force     replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet     say nothing on success\n",
    {"--tile", "--dither", "--in-place", "--force", "--quiet"}, {"--map-materials"}, 2, 3, run};
