// tellurix check: the editor's load on each file, and the seams between blocks, as a report.
#include "cli/CommandSupport.h"

#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeProblems.h"
#include "landscape/LandscapeSummary.h"
#include "landscape/ShareGroups.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Which of the two squares beside a seam share their record with others: an edit of a shared
// record reaches every square naming it, and a neighbour that did not change with it stays apart.
std::string sharingNote(const SharedSeam& seam)
{
    std::string note;
    for (const auto& [record, squares] : {std::pair{seam.record, seam.groupSize}, {seam.otherRecord, seam.otherGroupSize}})
        if (squares > 1)
            note += (note.empty() ? "; block record " : ", block record ") + std::to_string(record) + " is named by " +
                    std::to_string(squares) + " squares";
    return note + " (an edit of a shared record reaches every square naming it)";
}

int run(const CommandArgs& args)
{
    int code = kExitOk;
    for (const std::string& path : args.positionals) {
        LandscapeFile file;
        std::string error;
        if (!file.load(path, error)) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", error.c_str());
            code = kExitFailed;
            continue;
        }
        const std::vector<LandscapeProblem> problems = landscapeProblems(file);
        const bool sound = problems.empty() || !problems.front().error;  // errors come first
        if (sound)
            std::printf("%s: ok\n", path.c_str());
        std::fflush(stdout);
        for (const LandscapeProblem& problem : problems) {
            if (problem.error)
                std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.text.c_str());
            else
                std::printf("%s: warning: %s\n", path.c_str(), problem.text.c_str());
        }
        if (!sound)
            code = kExitFailed;
        const std::vector<SharedSeam> beside = seamsBesideSharedRecords(file);
        std::size_t next = 0;  // both lists run in the same order
        for (const SeamMismatch& seam : seamMismatches(file)) {
            const int na = seam.alongRow ? seam.column + 1 : seam.column;
            const int nc = seam.alongRow ? seam.row : seam.row + 1;
            std::printf("%s: warning: the blocks at (column %d, row %d) and (column %d, row %d) differ in %d of "
                        "the 17 heights of their shared edge, by up to %d",
                        path.c_str(), seam.column, seam.row, na, nc, seam.differing, seam.largestStep);
            if (next < beside.size() && beside[next].seam.column == seam.column && beside[next].seam.row == seam.row &&
                beside[next].seam.alongRow == seam.alongRow) {
                std::printf("%s", sharingNote(beside[next]).c_str());
                ++next;
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return code;
}

}  // namespace

extern const CommandInfo kCheckCommand = {
    "check", "FILE...", "check landscapes as the editor's load does",
    "Runs every check of the editor's load on each FILE and prints \"FILE: ok\", or the load's\n"
    "own message naming what is wrong. A file that loads is an error too when its cells name a\n"
    "material it does not have, when bands of the materials its cells use name a source image it\n"
    "does not have, when it has no materials or no source images, or when a height is above\n"
    "2048 (export-heights would write what import-heights refuses). Warnings: block records\n"
    "beyond the 255 a map can name, bands naming a missing source image in materials no cell\n"
    "uses, and seams where neighbouring blocks give their shared edge different heights; where\n"
    "a block beside the seam names a record that other squares name too (a change to that\n"
    "record reaches them all), the warning says so. Exits with 0 when every file is sound\n"
    "(warnings allowed) and 1 otherwise.\n",
    {}, {}, 1, -1, run};
