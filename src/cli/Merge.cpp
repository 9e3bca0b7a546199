// tellurix merge: a three-way merge of landscapes, as git calls a merge driver. OUT is written
// whole or not at all, whatever its name and whether it exists: git hands the driver its own
// temporary files and asks it to write over OURS.
#include "cli/CommandSupport.h"

#include "landscape/LandscapeFile.h"
#include "landscape/ConflictList.h"
#include "landscape/LandscapeMerge.h"
#include "landscape/SafeWrite.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace {

// These exit codes are those listed in the entry's last field: merged cleanly, merged with
// conflicts, or nothing written.
constexpr int kClean = 0;
constexpr int kConflicts = 1;
constexpr int kTrouble = 2;

// Only the first 20 conflicts are printed, so a large merge does not flood the terminal.
constexpr std::size_t kConflictsShown = 20;  // on standard error; the list file has them all

// Removes a conflict list that an earlier merge left at `path`, and nothing else.
void removeOldConflictList(const std::string& path)
{
    // rfind(text, 0) == 0 tests whether the first line starts with the marker. A missing file, an
    // empty one or one with another first line is left alone.
    std::ifstream in(path);
    std::string first;
    if (in && std::getline(in, first) && first.rfind("tellurix merge conflicts", 0) == 0) {
        // The stream is closed before removal, so it no longer holds the file open.
        in.close();
        removeFile(path);
    }
}

int run(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    // When both -o and --output are given, -o wins.
    const std::string out = args.has("-o") ? args.value("-o") : args.value("--output");
    if (out.empty())
        return usageError(command, "give the merged landscape's name with -o OUT");
    MergeSide side = MergeSide::Ours;
    // --prefer takes only ours or theirs. Without it the merge still keeps ours at each conflict,
    // but those conflicts stay unresolved.
    const bool resolve = args.has("--prefer");
    if (resolve) {
        const std::string prefer = args.value("--prefer");
        if (prefer != "ours" && prefer != "theirs")
            return usageError(command, "--prefer takes ours or theirs");
        side = prefer == "ours" ? MergeSide::Ours : MergeSide::Theirs;
    }
    // By default the list sits beside OUT. For example, OUT map.lnd gives map.lnd.conflicts.
    const std::string listPath = args.has("--conflicts") ? args.value("--conflicts") : out + ".conflicts";
    if (listPath.empty())
        return usageError(command, "--conflicts needs a file name");

    const char* const roles[] = {"BASE", "OURS", "THEIRS"};
    std::unique_ptr<LandscapeFile> files[3];
    // The files are loaded in positional order: BASE, OURS, THEIRS. The first that fails stops the
    // merge, and its role is named in the message.
    for (int n = 0; n < 3; ++n) {
        files[n] = std::make_unique<LandscapeFile>();
        std::string error;
        if (!files[n]->load(args.positionals[std::size_t(n)], error)) {
            std::fprintf(stderr, "%s (%s); nothing was written\n", error.c_str(), roles[n]);
            return kTrouble;
        }
    }
    // side is Ours unless --prefer theirs was given. It decides what OUT holds at each conflict.
    const MergeOutcome outcome = mergeLandscapes(*files[0], *files[1], *files[2], side);
    // An empty image is how the merge refuses, for example when it would need more than 255
    // records. Nothing has been written by then.
    if (outcome.image.empty()) {
        std::fprintf(stderr, "tellurix merge: %s; nothing was written\n", outcome.refusal.c_str());
        return kTrouble;
    }
    std::string error;
    // OUT is written before conflicts are looked at. A merge with conflicts still leaves a
    // complete landscape and exits with 1.
    if (!writeOutput(out, outcome.image, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kTrouble;
    }

    const std::size_t conflicts = outcome.conflicts.size();
    // --prefer chooses between two sides; what the sides did together and does not fit (a
    // material removed under painted cells) has no side to choose, and stays a conflict.
    const bool resolved = resolve && std::none_of(outcome.conflicts.begin(), outcome.conflicts.end(),
                                                  [](const MergeConflict& c) {
                                                      return c.kind == MergeConflict::Kind::Fault;
                                                  });
    // The summary counts only what came from theirs, since OUT starts from ours.
    std::string what = std::to_string(outcome.samplesFromTheirs) + " heights and " +
                       std::to_string(outcome.cellsFromTheirs) + " attribute words from theirs";
    if (outcome.squaresFromTheirs)
        what += ", " + std::to_string(outcome.squaresFromTheirs) + " squares added or removed by theirs";
    if (outcome.sectionsFromTheirs)
        what += ", " + std::to_string(outcome.sectionsFromTheirs) + " other sections from theirs";
    if (outcome.recordsAdded)
        what += ", " + std::to_string(outcome.recordsAdded) + " block records added";
    // This is said only when --prefer actually settled every conflict.
    if (conflicts && resolved)
        what += ", " + std::to_string(conflicts) + " conflicts resolved with " + (side == MergeSide::Ours ? "ours" : "theirs");
    // Under git OUT is a temporary file; the list's name says which landscape it is.
    std::string shown = out;
    const std::string suffix = ".conflicts";
    // Example: --conflicts dir/map.lnd.conflicts gives dir/map.lnd as the name shown. A list named
    // just .conflicts keeps OUT.
    if (args.has("--conflicts") && listPath.size() > suffix.size() && listPath.ends_with(suffix))
        shown = listPath.substr(0, listPath.size() - suffix.size());
    // When the name shown is OUT itself, the usual report is used. Otherwise the merge prints its
    // own line. Both stay silent with --quiet.
    if (shown == out)
        reportWritten(args, out, what);
    else if (!args.has("--quiet"))
        std::printf("Merged %s: %s\n", shown.c_str(), what.c_str());

    // A clean or resolved merge removes a list that an earlier merge left, because the editor
    // reads that list when it opens OUT.
    if (conflicts == 0 || resolved) {
        removeOldConflictList(listPath);
        return kClean;
    }
    const std::string list = conflictListText(outcome.conflicts, side);
    // A list that cannot be written does not stop the merge. Its error takes the place of the
    // list's name in the message below.
    const bool listed = writeOutput(listPath, std::vector<uint8_t>(list.begin(), list.end()), error);
    // Standard output is flushed first, so the "Merged" line comes before the conflict lines when
    // both go to one terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %zu conflicts; it holds %s at each (%s):\n", shown.c_str(), conflicts,
                 side == MergeSide::Ours ? "ours" : "theirs",
                 listed ? ("listed in " + listPath).c_str() : error.c_str());
    // Example: with 27 conflicts, 20 lines are printed, then "and 7 more".
    for (std::size_t i = 0; i < conflicts && i < kConflictsShown; ++i)
        std::fprintf(stderr, "  %s\n", describeConflict(outcome.conflicts[i]).c_str());
    if (conflicts > kConflictsShown)
        std::fprintf(stderr, "  and %zu more\n", conflicts - kConflictsShown);
    std::fprintf(stderr, "Open it in the editor to choose ours or theirs square by square, or merge again with "
                         "--prefer ours or --prefer theirs.\n");
    return kConflicts;
}

}  // namespace

// -o and --output are the same option. The last field lists the exit codes for the help.
extern const CommandInfo kMergeCommand = {
    "merge", "BASE OURS THEIRS -o OUT [--prefer ours|theirs] [--conflicts LIST] [--quiet]",
    "merge two landscapes changed from one, as git's merge driver",
    "Writes to OUT the landscape OURS with what THEIRS changed since BASE, their common version.\n"
    "Each sample's height, each field of a cell's attribute word (material, low-height bits,\n"
    "diagonal, the rest) and each other section (materials and source images record by record,\n"
    "band offsets byte by byte) merges on its own: what one side changed is taken, what both\n"
    "changed alike is no conflict, and what both changed differently is a conflict. Squares are\n"
    "compared by what they show, whatever records hold them: a record split or shared on one\n"
    "side merges square by square, and squares that come out different get records of their\n"
    "own (a merge that needs more than 255 records is refused with the count). A sample on a\n"
    "seam takes one value in every square that holds it. With conflicts OUT is still a sound\n"
    "landscape holding OURS at each, the conflicts go to standard error and to LIST (by\n"
    "default OUT.conflicts; the editor reads it when it opens OUT), and the exit code is 1.\n"
    "OUT is replaced whatever its name, written whole or not at all.\n"
    "\n"
    "  -o OUT          the merged landscape (may be OURS)\n"
    "  --prefer SIDE   take ours or theirs at every conflict, and exit with 0\n"
    "  --conflicts LIST  where the conflict list goes (git: %P.conflicts, beside the file)\n"
    "  --quiet         say nothing on success\n"
    "\n"
    "As git's merge driver, in .gitattributes: *.lnd merge=tellurix; then\n"
    "  git config merge.tellurix.driver \"tellurix merge %O %A %B -o %A --conflicts %P.conflicts\"\n",
    {"--quiet"}, {"-o", "--output", "--prefer", "--conflicts"}, 3, 3, run,
    "0 merged without conflicts, 1 merged with conflicts (OUT holds ours at each), 2 nothing was written: a "
    "wrong command line, a file that cannot be read, or a merge that needs too many records"};
