// tellurix road: a copy of a landscape with a road (or a river bed) laid along a curve through
// given points, made by the same code as the editor's road tool. The output goes through the
// safe write, after the road has been laid.
#include "cli/CommandSupport.h"

#include "landscape/Landscape.h"
#include "tools/Road.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

// A decimal number without a sign within min ... max, or false.
bool parseAmount(const std::string& text, double min, double max, double& value)
{
    // Only digits and dots get through this filter. A sign, an exponent, spaces or words such as
    // "inf" are refused before strtod sees them.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    // Text such as "1.2.3" gets past the filter, but strtod stops at the second dot, so the end
    // check below refuses it.
    value = std::strtod(text.c_str(), &end);
    // `end` must reach the last character. For ".", strtod reads nothing and `end` stays at the
    // start, so it fails. A value outside min ... max fails too, with both bounds included.
    return end == text.c_str() + text.size() && std::isfinite(value) && value >= min && value <= max;
}

// "X,Z" in map samples, each 0 ... 512.
bool parsePoint(const std::string& text, RoadPoint& point)
{
    // Only the first comma splits the text. In "1,2,3", the right part "2,3" keeps a comma, which
    // parseAmount's filter refuses.
    const std::size_t comma = text.find(',');
    double x = 0.0, z = 0.0;
    if (comma == std::string::npos || !parseAmount(text.substr(0, comma), 0.0, kHeightmapSide - 1, x) ||
        !parseAmount(text.substr(comma + 1), 0.0, kHeightmapSide - 1, z))
        return false;
    // The point keeps only float precision; a missing coordinate or one out of range has already
    // returned false.
    point = {float(x), float(z)};
    return true;
}

int run(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    const std::string& path = args.positionals[0];
    // The points: the value of --through and every argument after OUT, so that
    // `--through 10,20 30,40 50,60` reads as it is written. With --in-place OUT may be left
    // out: then the argument after FILE is a point when it reads as one.
    RoadPoint point;
    // OUT counts as given only when there is a second positional argument, unless --in-place is on
    // and that argument reads as a point. For `FILE 10,20 --in-place`, "10,20" becomes a point and
    // OUT is left out. This call overwrites `point`, but the loop below writes it again.
    const bool outGiven =
        args.positionals.size() > 1 && !(args.has("--in-place") && parsePoint(args.positionals[1], point));
    const std::size_t firstPoint = outGiven ? 2 : 1;
    std::vector<std::string> words;
    // The value of --through is split at whitespace. A quoted "10,20 30,40" therefore gives two
    // points, just as two separate arguments do.
    std::istringstream through(args.value("--through"));
    for (std::string word; through >> word;)
        words.push_back(word);
    for (std::size_t k = firstPoint; k < args.positionals.size(); ++k)
        words.push_back(args.positionals[k]);
    // --through must be present even when points follow OUT as extra positional arguments. Giving
    // it with no points at all is refused too.
    if (!args.has("--through") || words.empty())
        return usageError(command, "--through needs the road's points, such as --through 100,40 120,60 150,62");
    RoadPlan plan;
    // The points go into the plan in the order they were written. The first word that is not a
    // point is named in the error, and nothing is laid.
    for (const std::string& word : words) {
        if (!parsePoint(word, point))
            return usageError(command, "a point is X,Z in map samples, each 0 ... 512, not " + word);
        plan.points.push_back(point);
    }
    double number = 0.0;
    if (args.has("--width")) {
        if (!parseAmount(args.value("--width"), 0.5, 128.0, number))
            return usageError(command, "--width takes a width in map samples from 0.5 to 128");
        plan.width = float(number);
    }
    if (args.has("--grade")) {
        // The range check takes 0 ... 90 with both ends included, and the second test then shuts
        // out both ends. So 0 and 90 are refused, and 8 or 89.5 are taken.
        if (!parseAmount(args.value("--grade"), 0.0, 90.0, number) || !(number > 0.0 && number < 90.0))
            return usageError(command, "--grade takes an angle in degrees above 0 and below 90, such as 8");
        plan.gradeDegrees = float(number);
    }
    if (args.has("--bank")) {
        if (!parseAmount(args.value("--bank"), 10.0, 80.0, number))
            return usageError(command, "--bank takes an angle in degrees from 10 to 80");
        plan.bankDegrees = float(number);
    }
    long material = 0;
    if (args.has("--material")) {
        if (!parseNumber(args.value("--material"), 0, 15, material))
            return usageError(command, "--material takes a material number from 0 to 15");
        plan.material = int(material);
    }
    if (args.has("--river")) {
        // Depths from 0 to kHighestHeight pass parseAmount, but a depth of exactly 0 is refused.
        // Only a positive depth turns the road into a river bed, as the report's "river"/"road"
        // choice below tests.
        if (!parseAmount(args.value("--river"), 0.0, kHighestHeight, number) || !(number > 0.0))
            return usageError(command, "--river takes a depth in height units above 0 and at most 2048");
        plan.riverDepth = float(number);
    }
    if (args.has("--even") && args.has("--even-ends"))
        return usageError(command, "--even and --even-ends are two ways to grade the bed; give one of them");
    // Without either option, the bed follows the ground. The two options were made exclusive just
    // above, so the order of the tests does not matter.
    plan.bed = args.has("--even") ? RoadBed::EvenPoints : args.has("--even-ends") ? RoadBed::EvenEnds : RoadBed::FollowGround;
    plan.linked = args.has("--linked");
    // The copy keeps only FILE and, if given, OUT (`firstPoint` is 1 or 2). This way the point
    // words after OUT are never taken for an output name by copyOutput.
    CommandArgs files = args;
    files.positionals.resize(firstPoint);
    std::string out;
    if (const int refused = copyOutput(files, 1, "", "", out); refused != kExitOk)
        return refused;

    LoadedForEdit loaded;
    std::string error;
    if (!loadForEdit(path, loaded, error))
        return failure(error);
    Landscape* const landscape = loaded.landscape.get();

    // Heights and cell materials are counted in separate results, and their split counts are added
    // up for the report below.
    const auto heights = std::make_unique<EditResult>();
    const auto cells = std::make_unique<EditResult>();
    if (!applyRoad(*landscape, plan, nullptr, *heights, *cells)) {
        // When applyRoad refuses, the result that holds the refusal is picked: the heights result
        // if it is marked refused, otherwise the cells result. Its `refusedNeeds` gives the number
        // of squares in the message.
        const EditResult& refused = heights->refused ? *heights : *cells;
        return failure(path + ": the road needs block records of their own for " +
                       std::to_string(refused.refusedNeeds) +
                       " squares, more than the file has room for; --linked changes the shared records instead");
    }
    if (!writeLandscape(*landscape, out, error))
        return failure(error);

    // The path is worked out again from the plan on the edited geometry, just to measure it. The
    // last `along` entry divided by kCellSpacing gives the length in map samples, and an empty
    // path reports 0.0.
    const RoadPath laid = roadPath(landscape->geometry, plan);
    // snprintf truncates to the 200 bytes of the buffer and always ends the text with a null.
    char figures[200];
    std::snprintf(figures, sizeof figures, "%s of %zu points, %.1f samples long, %d heights changed",
                  plan.riverDepth > 0.0f ? "river" : "road", plan.points.size(),
                  laid.along.empty() ? 0.0 : double(laid.along.back()) / double(kCellSpacing),
                  heights->cellsChanged);
    std::string what = figures;
    // Painted cells are reported only when `plan.material` is not negative. That holds whenever
    // --material was parsed, since it takes 0 ... 15.
    if (plan.material >= 0)
        what += ", " + std::to_string(cells->cellsChanged) + " cells painted";
    const int split = heights->recordsSplit + cells->recordsSplit;
    // 1 split reads "1 square given a record of its own"; 0 adds nothing to the message.
    if (split == 1)
        what += ", 1 square given a record of its own";
    else if (split > 1)
        what += ", " + std::to_string(split) + " squares given records of their own";
    reportWritten(args, out, what);
    // The seams are compared against those found when the file was loaded. This comes after the
    // report line, so the seam output follows "Wrote ...".
    printSeams(out, landscape->file, loaded.seamsBefore);
    return kExitOk;
}

}  // namespace

extern const CommandInfo kRoadCommand = {
    "road", "FILE OUT.lnd --through X,Z X,Z ... [--width W] [--grade DEGREES] [--bank DEGREES] [--even | --even-ends] "
    "[--material M] [--river DEPTH] [--linked] [--in-place] [--force] [--quiet]",
    "write a copy of a landscape with a road or river along a curve",
    "Writes a copy of FILE with a road laid along a smooth curve through the points, as the\n"
    "editor's road tool lays it: a flat bed the road's width whose height follows the ground\n"
    "smoothed along the curve, and banks at the bank angle from the bed's edges down or up to\n"
    "the ground. Positions and widths are in map samples as export-heights lays them out (17\n"
    "world units each). It prints the points, the road's length and the heights changed\n"
    "after \"Wrote OUT (SIZE):\". With --in-place, OUT may be left out.\n"
    "\n"
    "  --through X,Z X,Z ...  the points the road passes, in order (each 0 ... 512)\n"
    "  --width W        the bed's width in map samples, 0.5 ... 128 (default 6)\n"
    "  --grade DEGREES  the steepest the bed may climb or fall; it cuts and fills to keep it\n"
    "  --bank DEGREES   the banks' angle, 10 ... 80 (default 35)\n"
    "  --even           the bed rises evenly from each point's ground to the next one's\n"
    "  --even-ends      the bed rises evenly from the first point's ground to the last one's\n"
    "  --material M     paint material M (0 ... 15) along the road, with a soft edge\n"
    "  --river DEPTH    carve a river bed: the same profile DEPTH height units below the ground\n"
    "  --linked         squares sharing a block record keep sharing it, which takes the road\n"
    "                   (without it they get records of their own)\n"
    "  --in-place       allow OUT to be FILE\n"
    "  --force          replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet          say nothing on success\n",
    {"--even", "--even-ends", "--linked", "--in-place", "--force", "--quiet"},
    {"--through", "--width", "--grade", "--bank", "--material", "--river"}, 1, -1, run};
