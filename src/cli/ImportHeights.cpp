// tellurix import-heights: a copy of a landscape with heights from a heightmap. The output
// goes through the safe write, after every check has passed.
#include "cli/CommandSupport.h"

#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeSummary.h"

#include <algorithm>
#include <memory>

namespace {

// Turns the import's counts into a sentence. For example, 5 cells, 1 record and 2 added records
// give "5 cells in 1 block record took new heights, 2 squares got records of their own".
std::string importReport(const HeightImportSummary& summary)
{
    // When no cell changed, the record counts are left out entirely.
    if (summary.cellsChanged == 0)
        return "no height changed";
    std::string text = std::to_string(summary.cellsChanged) + (summary.cellsChanged == 1 ? " cell" : " cells") +
                       " in " + std::to_string(summary.recordsChanged) +
                       (summary.recordsChanged == 1 ? " block record" : " block records") + " took new heights";
    if (summary.recordsAdded > 0)
        text += ", " + std::to_string(summary.recordsAdded) +
                (summary.recordsAdded == 1 ? " square got a record of its own" : " squares got records of their own");
    return text;
}

int run(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    const std::string& in = args.positionals[1];
    std::string out;
    // Unlike import-ground, the output check also gets the heightmap's name and a label for it, so
    // OUT is weighed against both inputs.
    if (const int refused = copyOutput(args, 2, in, "heightmap", out); refused != kExitOk)
        return refused;
    RecordChoice choice;
    // A bad --split, --linked or --region ends the command with the code that recordChoiceOption
    // chose.
    if (const int wrong = recordChoiceOption(args, choice); wrong != kExitOk)
        return wrong;
    HeightValues values;
    // This reads --scale or --range, which turn image values into heights, and refuses a bad
    // combination as a usage error.
    if (std::string problem; !heightValuesOption(args, values, problem))
        return usageError(*args.command, problem);

    LandscapeFile file;
    std::string error;
    std::vector<uint16_t> heights;
    std::vector<uint8_t> image;
    HeightImportOptions options;
    // The record choice is copied into the import's options. The landscape's path goes along for
    // messages.
    options.split = choice.split;
    options.linked = choice.linked;
    options.region = choice.region;
    options.landscapeName = path;
    HeightImportSummary summary;
    // readHeights needs the loaded file's block map to know which squares to read, so the load
    // must come first. The || keeps that order.
    if (!file.load(path, error) || !readHeights(in, file.header->blockMap, values, heights, error))
        return failure(error);
    // With a region smaller than the map, every height outside it is reset to the file's current
    // value, so only the region can change.
    if (!choice.region.wholeMap())
        keepHeightsOutsideRegion(exportHeights(file), choice.region, heights);
    // A failed import gets a hint appended that depends on both the record choice and the error
    // text.
    if (!importHeights(file, heights, in, options, image, error, &summary))
        return failure(error + sharedRecordsHint(choice, error));
    if (!writeOutput(out, image, error))
        return failure(error);
    // The report goes out before the seam check, so the seam lines follow it.
    reportWritten(args, out, importReport(summary));
    // Linked records may leave edges apart: said even with --quiet, as check says it.
    LandscapeFile written;
    // loadFromBytes takes its buffer as a uint8_t array in a unique_ptr, so the image is copied
    // into one.
    auto bytes = std::make_unique<uint8_t[]>(image.size());
    std::copy(image.begin(), image.end(), bytes.get());
    // The written image is checked from memory, not read back from disk. If it does not load, no
    // seams are printed and the command still succeeds.
    if (written.loadFromBytes(std::move(bytes), image.size(), out, error))
        printSeams(out, written, seamMismatches(file));
    return kExitOk;
}

}  // namespace

extern const CommandInfo kImportHeightsCommand = {
    "import-heights",
    "FILE IN OUT.lnd [--scale | --range LO:HI] [--split | --linked] [--region COL,ROW,W,H] [--in-place] [--force] "
    "[--quiet]",
    "write a copy of a landscape with heights from a heightmap",
    "Writes a copy of FILE whose blocks take their heights from IN, a 513 x 513 heightmap laid\n"
    "out as export-heights writes it (16-bit PNG, grey or grey and alpha, or .r16/.raw). The\n"
    "values are taken as they are, so exporting and importing again gives back the same file\n"
    "byte for byte (where neighbouring blocks disagree on a shared edge, which check reports,\n"
    "the import gives both the exported value). Squares without a block are ignored, and so\n"
    "is alpha. Cells whose height changes get the low-height bits of their attribute words\n"
    "set as the height brush sets them; nothing else in the file changes. With --in-place,\n"
    "OUT may be left out. It says on standard output what it wrote and how many heights\n"
    "changed. Without --scale or --range, values above 2048 and 8-bit images are refused.\n"
    "\n" TELLURIX_HEIGHT_VALUES_HELP
    TELLURIX_RECORD_CHOICE_HELP("get different heights")
    "              With --region, the heights on the region's outline stay as they are, so its\n"
    "              squares stay joined to the others.\n"
    "  --in-place  allow OUT to be FILE\n"
    "  --force     replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet     say nothing on success\n",
    {"--scale", "--split", "--linked", "--in-place", "--force", "--quiet"}, {"--range", "--region"}, 2, 3, run};
