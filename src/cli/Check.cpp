// tellurix check: the editor's load on each file, and the seams between blocks, as a report.
#include "cli/CommandSupport.h"

#include "landscape/LandscapeFile.h"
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
        std::printf("%s: ok\n", path.c_str());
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
    "own message naming what is wrong. Seams where neighbouring blocks give their shared edge\n"
    "different heights are reported as warnings; where a block beside the seam names a record\n"
    "that other squares name too (a change to that record reaches them all), the warning says\n"
    "so. Exits with 0 when every file is sound and 1 otherwise.\n",
    {}, {}, 1, -1, run};
