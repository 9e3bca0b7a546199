// tellurix diff: what differs between two landscapes, square by square, as text, JSON, a
// picture, or as the text git shows for one version (--textconv).
#include "cli/CommandSupport.h"
#include "cli/DiffImage.h"

#include "landscape/LandscapeDiff.h"
#include "landscape/LandscapeFile.h"
#include "landscape/SquareViews.h"

#include <cstdio>
#include <memory>

namespace {

// diff's own exit codes, as cmp and diff have them: 2 is trouble, so that a file that cannot be
// read is never taken for one that differs.
constexpr int kSame = 0;
// kDiffer is returned only after a comparison that succeeded. kTrouble is returned when a file
// cannot be loaded or the image cannot be written. Command-line mistakes go through usageError.
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

// Gives the text of the JSON "records" field. The return after the switch covers a value outside
// the listed enumerators.
const char* sharingName(SharingChange change)
{
    switch (change) {
    case SharingChange::None: return "none";
    case SharingChange::Renumbered: return "renumbered";
    case SharingChange::Split: return "split";
    case SharingChange::Merged: return "merged";
    case SharingChange::Regrouped: return "regrouped";
    }
    return "none";
}

// Gives the text of the JSON "change" field, with the same fallback after the switch.
const char* kindName(SquareDiff::Kind kind)
{
    switch (kind) {
    case SquareDiff::Kind::Changed: return "changed";
    case SquareDiff::Kind::Added: return "added";
    case SquareDiff::Kind::Removed: return "removed";
    }
    return "changed";
}

// Writes one JSON object to standard output. Paths and section texts pass through jsonString. Each
// array element starts a new line, with a comma before every element but the first. The closing
// bracket moves to a line of its own only when the array has elements, so an empty list prints as
// [].
void printJson(const std::string& before, const std::string& after, const LandscapeDiff& diff)
{
    std::printf("{\"before\": %s, \"after\": %s, \"identical\": %s, \"squares\": [", jsonString(before).c_str(),
                jsonString(after).c_str(), diff.identical ? "true" : "false");
    for (std::size_t i = 0; i < diff.squares.size(); ++i) {
        const SquareDiff& s = diff.squares[i];
        std::printf("%s\n  {\"column\": %d, \"row\": %d, \"change\": \"%s\", \"heightsChanged\": %d, "
                    "\"largestRise\": %d, \"largestFall\": %d, \"materialsChanged\": %d, \"attributesChanged\": %d, "
                    "\"otherBytesChanged\": %s, \"records\": \"%s\", \"recordBefore\": %d, \"recordAfter\": %d, "
                    "\"sharedBefore\": %d, \"sharedAfter\": %d}",
                    i ? "," : "", s.column, s.row, kindName(s.kind), s.heightsChanged, s.largestRise, s.largestFall,
                    s.materialsChanged, s.attributesChanged, s.extrasChanged ? "true" : "false",
                    sharingName(s.sharing), s.recordBefore, s.recordAfter, s.sharedBefore, s.sharedAfter);
    }
    std::printf("%s], \"sections\": [", diff.squares.empty() ? "" : "\n");
    for (std::size_t i = 0; i < diff.sections.size(); ++i)
        std::printf("%s\n  {\"section\": %s, \"change\": %s}", i ? "," : "",
                    jsonString(diff.sections[i].section).c_str(), jsonString(diff.sections[i].change).c_str());
    std::printf("%s]}\n", diff.sections.empty() ? "" : "\n");
}

// The text git diffs for one version. A file that is not a landscape (a damaged commit) still
// gives a text, so that git log -p goes on past it.
int textconv(const std::string& path)
{
    LandscapeFile file;
    std::string error;
    if (!file.load(path, error)) {
        // git names the file after a temporary copy; the reason alone stays the same.
        const std::string prefix = path + ": ";
        // With path "/tmp/x.lnd", an error "/tmp/x.lnd: REASON" prints as "REASON". An error
        // without that prefix is printed whole.
        if (error.compare(0, prefix.size(), prefix) == 0)
            error.erase(0, prefix.size());
        std::printf("not a landscape tellurix can read: %s\n", error.c_str());
        return kSame;
    }
    // The whole text is built first and written with one fwrite.
    const std::string text = landscapeText(file);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kSame;
}

int run(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    // --textconv is checked before the two-file form. It takes exactly one FILE, with neither
    // --json nor --image.
    if (args.has("--textconv")) {
        if (args.positionals.size() != 1 || args.has("--json") || args.has("--image"))
            return usageError(command, "--textconv takes one FILE and no other option");
        return textconv(args.positionals[0]);
    }
    if (args.positionals.size() != 2)
        return usageError(command, "give the two landscapes to compare");
    // "--image=" gives an empty value, which is refused here before any file is read.
    if (args.has("--image") && args.value("--image").empty())
        return usageError(command, "--image needs the name of a PNG file");

    const std::string& pathA = args.positionals[0];
    const std::string& pathB = args.positionals[1];
    // A landscape file image holds no blocks' geometry; two fit on the stack, but stay off it.
    const auto before = std::make_unique<LandscapeFile>();
    const auto after = std::make_unique<LandscapeFile>();
    std::string error;
    // The loads short-circuit: when A fails, B is not read, and error holds the message of the one
    // that failed.
    if (!before->load(pathA, error) || !after->load(pathB, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kTrouble;
    }
    const LandscapeDiff diff = diffLandscapes(*before, *after);
    // JSON and text output are alternatives. The image, when asked for, is written after either.
    if (args.has("--json")) {
        printJson(pathA, pathB, diff);
    } else {
        for (const std::string& line : describeDiff(diff))
            std::printf("%s\n", line.c_str());
    }
    // Flushed so the report is out before any image error reaches standard error. A failed image
    // still makes the exit code kTrouble, although the report was printed.
    std::fflush(stdout);
    if (args.has("--image")) {
        const std::string image = args.value("--image");
        if (!writeDiffImage(*before, *after, image, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kTrouble;
        }
    }
    // Whether the landscapes are the same is decided by diff.identical alone, not by the image.
    return diff.identical ? kSame : kDiffer;
}

}  // namespace

// The general limit of one to two positionals is checked first; run then requires exactly two, or
// one with --textconv. The last field replaces the default exit-code text in help.
extern const CommandInfo kDiffCommand = {
    "diff", "A B [--json] [--image OUT.png] | --textconv FILE", "say what differs between two landscapes",
    "Compares landscape B with A square by square and prints one line for each map square\n"
    "that differs: added or removed, how many heights changed and by how much up and down,\n"
    "how many cells changed material or other attribute bits, and whether its block record\n"
    "was split off from squares that shared it or merged with others. Then one line for each\n"
    "other section that differs (materials, source images, band offsets, large records,\n"
    "header bytes, the second trailing map, records no square names), and a count.\n"
    "\n"
    "  --json          print the same as one JSON object, for scripts\n"
    "  --image OUT.png also write a top view of B, four pixels a sample, with each raised\n"
    "                  sample red, each lowered one blue and each cell that changed\n"
    "                  material outlined in yellow, added squares edged in green and\n"
    "                  removed ones dark red (OUT.png is replaced)\n"
    "  --textconv FILE print FILE as text for git: one line per square with digests of its\n"
    "                  heights and attribute words, its height span and materials, then one\n"
    "                  line per other section. In .gitattributes: *.lnd diff=tellurix; then\n"
    "                  git config diff.tellurix.textconv \"tellurix diff --textconv\"\n",
    {"--json", "--textconv"}, {"--image"}, 1, 2, run,
    "0 the landscapes are the same, 1 they differ, 2 a wrong command line or a file that cannot be read"};
