// tellurix compact: merges the block records that hold the same bytes, so that a map near the
// 255 records it can name gets room again; the ground does not change.
#include "cli/CommandSupport.h"

#include "landscape/Compaction.h"

#include <cstdio>

namespace {

// copyOutput settles the output path first, from the second positional or --in-place, and returns
// a nonzero exit code when it refuses. Only then is FILE compacted into it, with plan filled with
// the counts for the report.
int run(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    std::string out;
    if (const int refused = copyOutput(args, 1, "", "", out); refused != kExitOk)
        return refused;
    CompactionPlan plan;
    std::string error;
    if (!compactLandscapeFile(path, out, plan, error))
        return failure(error);
    // The noun follows the count: with exactly one record freed it reads "freed 1 block record (",
    // and with any other count "records".
    reportWritten(args, out,
                  "freed " + std::to_string(plan.freed()) + (plan.freed() == 1 ? " block record (" : " block records (") +
                      std::to_string(plan.recordsBefore) + " before, " + std::to_string(plan.recordsAfter) +
                      " after: " + std::to_string(plan.merged) + " merged, " + std::to_string(plan.unused) +
                      " named by no square)");
    return kExitOk;
}

}  // namespace

// One or two positionals: FILE, and OUT unless --in-place lets it be left out. No value options.
extern const CommandInfo kCompactCommand = {
    "compact", "FILE OUT.lnd [--in-place] [--force] [--quiet]", "merge identical block records",
    "Writes a copy of FILE in which block records that hold the same bytes (heights and\n"
    "attribute words; everything but the record's own number) are one: every square that named\n"
    "any of them names the one kept, records that no square names are dropped, and the records\n"
    "left are numbered again in their order. Every square keeps its cells, so export-heights\n"
    "gives the same image before and after. It says on standard output what it wrote and how\n"
    "many records were freed. With --in-place, OUT may be left out.\n"
    "\n"
    "  --in-place  allow OUT to be FILE\n"
    "  --force     replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet     say nothing on success\n",
    {"--in-place", "--force", "--quiet"}, {}, 1, 2, run};
