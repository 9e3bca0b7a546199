// tellurix check: the editor's load on each file, and the seams between blocks, as a report.
#include "cli/CommandSupport.h"

#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeProblems.h"
#include "landscape/LandscapeSummary.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

int run(const CommandArgs& args)
{
    int code = kExitOk;
    // Each FILE gets a fresh LandscapeFile; a file that fails to load sets exit code 1, but the
    // loop still checks the rest.
    for (const std::string& path : args.positionals) {
        LandscapeFile file;
        std::string error;
        if (!file.load(path, error)) {
            // Flushing standard output first keeps earlier "ok" lines ahead of this message when
            // both streams go to one terminal.
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", error.c_str());
            code = kExitFailed;
            continue;
        }
        const std::vector<LandscapeProblem> problems = landscapeProblems(file);
        // Because errors are ordered before warnings, a warning at the front means the list has no
        // errors at all, so the file counts as sound.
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
        // The seams are printed even for an unsound file; they are warnings only and never change
        // the exit code.
        if (!sound)
            code = kExitFailed;
        printSeams(path, file);
    }
    return code;
}

}  // namespace

// The command takes no flags and no value options, and at least one FILE.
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
