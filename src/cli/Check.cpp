// tellurix check: the editor's load on each file, and the seams between blocks, as a report.
#include "cli/CommandSupport.h"

#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeSummary.h"

#include <cstdio>

namespace {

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
        for (const SeamMismatch& seam : seamMismatches(file)) {
            const int na = seam.alongRow ? seam.column + 1 : seam.column;
            const int nc = seam.alongRow ? seam.row : seam.row + 1;
            std::printf("%s: warning: the blocks at (column %d, row %d) and (column %d, row %d) differ in %d of "
                        "the 17 heights of their shared edge, by up to %d\n",
                        path.c_str(), seam.column, seam.row, na, nc, seam.differing, seam.largestStep);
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
    "different heights are reported as warnings. Exits with 0 when every file is sound and 1\n"
    "otherwise.\n",
    {}, {}, 1, -1, run};
