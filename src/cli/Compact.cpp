// tellurix compact: merges the block records that hold the same bytes, so that a map near the
// 255 records it can name gets room again; the ground does not change.
#include "cli/CommandSupport.h"

#include "landscape/Compaction.h"

#include <cstdio>

namespace {

int run(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    const bool inPlace = args.has("--in-place");
    if (args.positionals.size() < 2 && !inPlace)
        return usageError(*args.command, "OUT is missing (or give --in-place to replace FILE)");
    const std::string out = args.positionals.size() == 2 ? args.positionals[1] : path;
    if (sameFile(out, path) && !inPlace)
        return failure(out + ": this is the landscape being read; give --in-place to replace it, or choose another "
                             "name");
    CompactionPlan plan;
    std::string error;
    if (!compactLandscapeFile(path, out, plan, error))
        return failure(error);
    std::printf("%s: freed %d block record%s (%d before, %d after: %d merged, %d named by no square)\n", out.c_str(),
                plan.freed(), plan.freed() == 1 ? "" : "s", plan.recordsBefore, plan.recordsAfter, plan.merged,
                plan.unused);
    return kExitOk;
}

}  // namespace

extern const CommandInfo kCompactCommand = {
    "compact", "FILE OUT.lnd [--in-place]", "merge identical block records",
    "Writes a copy of FILE in which block records that hold the same bytes (heights and\n"
    "attribute words; everything but the record's own number) are one: every square that named\n"
    "any of them names the one kept, records that no square names are dropped, and the records\n"
    "left are numbered again in their order. Every square keeps its cells, so export-heights\n"
    "gives the same image before and after. Prints how many records were freed. With\n"
    "--in-place, OUT may be left out.\n"
    "\n"
    "  --in-place  allow OUT to be FILE\n",
    {"--in-place"}, {}, 1, 2, run};
