// tellurix paint-rules: a copy of a landscape whose cells take their materials from a rules
// file. The output goes through the safe write, after every check has passed.
#include "cli/CommandSupport.h"

#include "landscape/LandscapeFile.h"
#include "landscape/MaterialRules.h"
#include "landscape/PaintRules.h"

#include <cstdio>

namespace {

// Checks every option and the output name before any file is read, so a usage mistake ends the run
// without loading anything. Only after the landscape loads are the rules read, and then the image
// is painted and written.
int run(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    const std::string& rulesPath = args.positionals[1];
    RecordChoice choice;
    // recordChoiceOption fills `choice` from the options; any exit code other than kExitOk is
    // handed back unchanged and ends the run here.
    if (const int wrong = recordChoiceOption(args, choice); wrong != kExitOk)
        return wrong;
    std::string out;
    // OUT is taken from the third positional argument. The rules path and its label go to
    // copyOutput with it, and any code other than kExitOk from that check stops the run before the
    // landscape is loaded.
    if (const int refused = copyOutput(args, 2, rulesPath, "rules file", out); refused != kExitOk)
        return refused;

    LandscapeFile file;
    MaterialRules rules;
    std::string error;
    std::vector<uint8_t> image;
    int cellsChanged = 0;
    // The short-circuit matters: the rules are read only after the landscape has loaded, because
    // they are checked against `file.header->materialCount`. Both readers report into the same
    // `error` string.
    if (!file.load(path, error) || !readMaterialRules(rulesPath, file.header->materialCount, rules, error))
        return failure(error);
    // The painted copy goes into `image`, and the count goes through the pointer into
    // `cellsChanged`. On failure, the hint from sharedRecordsHint is added to the error.
    if (!paintRulesImage(file, rules, choice, path, image, error, &cellsChanged))
        return failure(error + sharedRecordsHint(choice, error));
    if (!writeOutput(out, image, error))
        return failure(error);
    // Picks singular or plural: 1 gives "1 cell changed material", while 0 or 7 gives "0 cells" or
    // "7 cells".
    reportWritten(args, out, std::to_string(cellsChanged) + (cellsChanged == 1 ? " cell" : " cells") +
                                 " changed material");
    return kExitOk;
}

}  // namespace

extern const CommandInfo kPaintRulesCommand = {
    "paint-rules", "FILE RULES OUT.lnd [--split | --linked] [--region COL,ROW,W,H] [--in-place] [--force] [--quiet]",
    "write a copy of a landscape with materials set by height and slope",
    "Writes a copy of FILE in which every cell takes the material of the first rule in RULES\n"
    "that it meets; a cell that meets no rule keeps its material. RULES is a text file with\n"
    "one rule a line, and '#' starts a comment:\n"
    "\n"
    "  MATERIAL [height LO HI] [slope A B]\n"
    "\n"
    "MATERIAL is an index into the file's materials, heights are in file units (0 ... 2048)\n"
    "and slopes in degrees (0 ... 90), bounds included; a rule without clauses meets every\n"
    "cell. The slope of a cell is the steepness of the ground there, read from the map's\n"
    "heights as export-heights writes them: the tilt of the plane that fits the cell and\n"
    "its eight neighbours best (at the edge of the landscape, those on its side). Only the\n"
    "material bits (0-3) of the cells' attribute words change.\n"
    "A material the file does not have, a line that is not a rule (named by its number) and\n"
    "a file without any rule are refused, and nothing is written. With --in-place, OUT may be\n"
    "left out. It says on standard output what it wrote and how many cells changed their\n"
    "material.\n"
    "\n"
    TELLURIX_RECORD_CHOICE_HELP("get different materials")
    "  --in-place  allow OUT to be FILE\n"
    "  --force     replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet     say nothing on success\n",
    {"--split", "--linked", "--in-place", "--force", "--quiet"}, {"--region"}, 2, 3, run};
