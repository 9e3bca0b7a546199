// tellurix erode: a copy of a landscape weathered by erosion over the whole map. The output
// goes through the safe write, after the erosion and its checks have passed.
#include "cli/CommandSupport.h"

#include "landscape/Landscape.h"
#include "landscape/MapErosion.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// Upper limits for --iterations and --droplets, matching the ranges in the help and error texts.
constexpr long kMostIterations = 10000;
constexpr long kMostDroplets = 100000000;

// A number of degrees written as a decimal number (such as "35" or "32.5"), or false.
bool parseDegrees(const std::string& text, double& degrees)
{
    // Only digits and dots pass, which rules out signs, exponents, white space and words such as
    // "inf". strtod must then consume the whole text, so "1.2.3" and "." are refused. The caller
    // checks the range.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    degrees = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(degrees);
}

// A whole number from 0 to 2^64 - 1 in decimal digits, or false.
bool parseSeed(const std::string& text, uint64_t& seed)
{
    // More than 20 digits cannot fit. Before each step the loop checks that seed * 10 + digit
    // stays within UINT64_MAX. "18446744073709551615" passes, while "18446744073709551616" fails
    // at its last digit, since seed 1844674407370955161 exceeds (UINT64_MAX - 6) / 10. Leading
    // zeros are allowed.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    seed = 0;
    for (const char character : text) {
        const uint64_t digit = uint64_t(character - '0');
        if (seed > (UINT64_MAX - digit) / 10)
            return false;
        seed = seed * 10 + digit;
    }
    return true;
}

// A bar on standard error that a terminal redraws in place: shown only when standard error
// is a terminal and the run has taken more than a second, so short runs and logs stay clean.
class ProgressBar {
public:
    // Whether standard error is a terminal is read once. The one-second wait counts from
    // construction, just before erosion starts.
    ProgressBar() : terminal_(::isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

    void show(double fraction)
    {
        if (!terminal_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1))
            return;
        constexpr int kWidth = 40;
        // The bar and the percentage both round to nearest: fraction 0.333 gives 13 of 40 marks
        // and 33%. The leading carriage return redraws the same line.
        const int filled = int(fraction * kWidth + 0.5);
        std::fprintf(stderr, "\rEroding [%-*s] %3d%%", kWidth, std::string(std::size_t(filled), '#').c_str(),
                     int(fraction * 100.0 + 0.5));
        std::fflush(stderr);
        shown_ = true;
    }

    // Ends the bar's line, if one was drawn.
    void finish()
    {
        // Nothing is printed when the bar never showed, so short runs leave standard error
        // untouched.
        if (shown_)
            std::fputc('\n', stderr);
        shown_ = false;
    }

private:
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    bool shown_ = false;
};

// Every option is checked before the output path is chosen and before FILE is loaded, so a usage
// error never touches a file. The copy is written only after erodeLandscape has succeeded.
int run(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    const std::string& path = args.positionals[0];
    MapErosionSettings settings;
    RecordChoice choice;
    if (const int wrong = recordChoiceOption(args, choice); wrong != kExitOk)
        return wrong;
    settings.split = choice.split;
    settings.linked = choice.linked;
    settings.region = choice.region;
    // number is reused for each whole-number option. Options left out keep the values settings
    // already holds.
    long number = 0;
    if (args.has("--iterations")) {
        if (!parseNumber(args.value("--iterations"), 1, kMostIterations, number))
            return usageError(command, "--iterations takes a whole number from 1 to 10000");
        settings.iterations = int(number);
    }
    if (args.has("--droplets")) {
        if (!parseNumber(args.value("--droplets"), 0, kMostDroplets, number))
            return usageError(command, "--droplets takes a whole number from 0 to 100000000");
        settings.droplets = number;
    }
    if (args.has("--talus")) {
        // The range excludes both ends, so "0" and "90" are usage errors.
        if (!parseDegrees(args.value("--talus"), settings.talusDegrees) || !(settings.talusDegrees > 0.0) ||
            !(settings.talusDegrees < 90.0))
            return usageError(command, "--talus takes an angle in degrees above 0 and below 90, such as 35");
    }
    if (args.has("--seed") && !parseSeed(args.value("--seed"), settings.seed))
        return usageError(command, "--seed takes a whole number from 0 to 18446744073709551615");
    std::string out;
    if (const int refused = copyOutput(args, 1, "", "", out); refused != kExitOk)
        return refused;

    LoadedForEdit loaded;
    std::string error;
    if (!loadForEdit(path, loaded, error))
        return failure(error);
    Landscape* const landscape = loaded.landscape.get();

    MapErosionSummary summary;
    ProgressBar bar;
    // The landscape is eroded in memory, and the callback passes the fraction done to the bar.
    const bool eroded = erodeLandscape(*landscape, settings, path, summary, error,
                                       [&bar](double fraction) { bar.show(fraction); });
    // The bar's line is ended before any error or report is printed, so those start on a line of
    // their own.
    bar.finish();
    if (!eroded)
        return failure(error + sharedRecordsHint(choice, error));
    if (!writeLandscape(*landscape, out, error))
        return failure(error);

    // snprintf cuts the figures short if they ever exceed the buffer.
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "%lld droplets, largest change %d, material moved %lld, lost at the edges and to the sea %.0f",
                  static_cast<long long>(summary.droplets), summary.largestChange,
                  static_cast<long long>(summary.materialMoved), summary.materialLost);
    std::string what = figures;
    // The wording follows the count: 1 gives "1 square given a record of its own", 3 gives "3
    // squares given records of their own", and 0 adds nothing.
    if (summary.recordsAdded == 1)
        what += ", 1 square given a record of its own";
    else if (summary.recordsAdded > 1)
        what += ", " + std::to_string(summary.recordsAdded) + " squares given records of their own";
    reportWritten(args, out, what);
    // Linked records (and a file with seams of its own) may leave edges apart: said even with
    // --quiet, as check says it.
    printSeams(out, landscape->file, loaded.seamsBefore);
    return kExitOk;
}

}  // namespace

// One or two positionals. Each value option takes its value after '=' or as the next argument.
extern const CommandInfo kErodeCommand = {
    "erode", "FILE OUT.lnd [--iterations N] [--droplets N] [--talus DEGREES] [--seed S] [--split | --linked] "
    "[--region COL,ROW,W,H] [--in-place] [--force] [--quiet]",
    "write a copy of a landscape weathered by erosion",
    "Writes a copy of FILE whose ground is weathered over the whole map: droplets of rain run\n"
    "downhill, wear the ground where they speed up and drop what they carry where they slow\n"
    "down or fill a hollow, and slopes steeper than the talus angle slide down. Rounds of\n"
    "droplets alternate with thermal passes. What the droplets carry off the landscape's\n"
    "edges or into the sea (ground below height 2, drawn as water) is lost; everything else\n"
    "is kept. The same FILE and options give the same bytes on every run. It prints the\n"
    "droplets that ran, the largest change of any height, the material moved and what was\n"
    "lost, in height units, after \"Wrote OUT (SIZE):\"; on a terminal, a run longer than a\n"
    "second shows its progress.\n"
    "Cells whose height changes get the low-height bits of their attribute words set as the\n"
    "height brush sets them. With --in-place, OUT may be left out.\n"
    "\n"
    "  --iterations N   rounds of droplets and thermal passes, 1 ... 10000 (default 16)\n"
    "  --droplets N     droplets over the whole run, 0 ... 100000000 (default 150000)\n"
    "  --talus DEGREES  the steepest slope that stays, above 0 and below 90 (default 35)\n"
    "  --seed S         the droplets' random sequence, 0 ... 2^64 - 1 (default 1)\n"
    TELLURIX_RECORD_CHOICE_HELP("would change differently")
    "              With --region, the heights on the region's outline stay as they are, so its\n"
    "              squares stay joined to the others; the figures count the region alone.\n"
    "  --in-place       allow OUT to be FILE\n"
    "  --force          replace OUT when it exists, or write it under a name not ending in .lnd\n"
    "  --quiet          say nothing on success\n",
    {"--split", "--linked", "--in-place", "--force", "--quiet"},
    {"--iterations", "--droplets", "--talus", "--seed", "--region"}, 1, 2, run};
