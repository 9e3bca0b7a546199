// tellurix import-heights: a copy of a landscape with heights from a heightmap. The output
// goes through the safe write, after every check has passed.
#include "cli/CommandSupport.h"

#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"

namespace {

int run(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    const std::string& in = args.positionals[1];
    std::string out;
    if (const int refused = copyOutput(args, in, "heightmap", out); refused != kExitOk)
        return refused;

    LandscapeFile file;
    std::string error;
    std::vector<uint16_t> heights;
    std::vector<uint8_t> image;
    HeightImportOptions options;
    options.scale = args.has("--scale");
    options.split = args.has("--split");
    if (!file.load(path, error) || !readHeights(in, file.header->blockMap, options.scale, heights, error) ||
        !importHeights(file, heights, in, options, image, error) || !writeOutput(out, image, error))
        return failure(error);
    return kExitOk;
}

}  // namespace

extern const CommandInfo kImportHeightsCommand = {
    "import-heights", "FILE IN OUT.lnd [--scale] [--split] [--in-place]",
    "write a copy of a landscape with heights from a heightmap",
    "Writes a copy of FILE whose blocks take their heights from IN, a 513 x 513 heightmap laid\n"
    "out as export-heights writes it (16-bit PNG, grey or grey and alpha, or .r16/.raw). The\n"
    "values are taken as they are, so exporting and importing again gives back the same file\n"
    "byte for byte (where neighbouring blocks disagree on a shared edge, which check reports,\n"
    "the import gives both the exported value). Squares without a block are ignored, and so\n"
    "is alpha. Cells whose height changes get the low-height bits of their attribute words\n"
    "set as the height brush sets them; nothing else in the file changes. With --in-place,\n"
    "OUT may be left out.\n"
    "\n"
    "  --scale     map the image's full range (0 ... 65535, or 0 ... 255 for an 8-bit PNG)\n"
    "              onto the heights 0 ... 2048; without it values above 2048 and 8-bit images\n"
    "              are refused\n"
    "  --split     squares that share a block record but get different heights get records\n"
    "              of their own (at most 255 records in all); without it they are refused\n"
    "  --in-place  allow OUT to be FILE\n",
    {"--scale", "--split", "--in-place"}, {}, 2, 3, run};
