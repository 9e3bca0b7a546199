// The subcommands' shared helpers: usage errors and failures, numbers on the command line,
// and the checks and writes their files go through.
#include "cli/CommandSupport.h"

#include "landscape/Heightmap.h"
#include "landscape/HeightmapFile.h"
#include "landscape/Landscape.h"
#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeProblems.h"
#include "landscape/SafeWrite.h"
#include "landscape/ShareGroups.h"
#include "platform/Platform.h"
#include "render/StatusModel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <sys/stat.h>

// For example, "tellurix check: ..." is followed by "Usage: tellurix check FILE...".
int usageError(const CommandInfo& command, const std::string& problem)
{
    std::fprintf(stderr, "tellurix %s: %s\nUsage: tellurix %s %s\n", command.name, problem.c_str(), command.name,
                 command.synopsis);
    return kExitUsage;
}

int failure(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return kExitFailed;
}

bool sameFile(const std::string& a, const std::string& b)
{
    // Identical text counts as the same file even when nothing exists there yet.
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    // Otherwise both paths must exist, and stat follows links, so a symlink or a hard link to the
    // same file matches by device and inode.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool endsWithLandscapeExtension(const std::string& name)
{
    // The test ignores case, so "MAP.LND" passes and ".lnd" alone passes; a name shorter than four
    // characters never does.
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".lnd";
}

int landscapeOutputName(const CommandArgs& args, const std::string& out)
{
    // The empty-name check comes before --force, so --force cannot bypass it; --force skips only
    // the extension and existence checks.
    if (out.empty())
        return usageError(*args.command, "the output's name is empty");
    if (args.has("--force"))
        return kExitOk;
    if (!endsWithLandscapeExtension(out))
        return usageError(*args.command, out + ": a landscape's name ends in .lnd; give --force to write it anyway");
    // Anything already there (a landscape, a link, a folder) stays unless the user says so.
    struct stat existing {};
    // lstat does not follow links, so a dangling symlink also counts as existing.
    if (::lstat(out.c_str(), &existing) == 0)
        return failure(out + ": the file exists; give --force to replace it");
    return kExitOk;
}

int copyOutput(const CommandArgs& args, std::size_t outAt, const std::string& input, const char* inputKind,
               std::string& out)
{
    const std::string& path = args.positionals[0];
    const bool inPlace = args.has("--in-place");
    // Without OUT, --in-place makes FILE itself the output; if both are given, OUT wins.
    if (args.positionals.size() <= outAt && !inPlace)
        return usageError(*args.command, "OUT is missing (or give --in-place to replace FILE)");
    out = args.positionals.size() > outAt ? args.positionals[outAt] : path;
    if (out.empty())
        return usageError(*args.command, "the output's name is empty");
    // Writing onto FILE is allowed only with --in-place, and then skips landscapeOutputName, whose
    // existence check FILE would always fail.
    if (sameFile(out, path)) {
        if (!inPlace)
            return failure(out + ": this is the landscape being read; give --in-place to replace it, or choose "
                                 "another name");
    } else if (!input.empty() && sameFile(out, input)) {
        return failure(out + ": this is the " + std::string(inputKind) +
                       " being read; choose another name for the landscape");
    } else if (const int refused = landscapeOutputName(args, out); refused != kExitOk) {
        return refused;
    }
    return kExitOk;
}

bool parseNumber(const std::string& text, long min, long max, long& value)
{
    // Only digits are accepted, so a sign or spaces are refused. At most nine digits keeps strtol
    // below 10^9, within any long. For example, "007" gives 7.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // `value` is set even when it is out of range and false is returned.
    value = std::strtol(text.c_str(), nullptr, 10);
    return value >= min && value <= max;
}

bool parsePair(const std::string& text, const char* separators, long min, long max, long& first, long& second)
{
    // The text splits at the first separator: with "x", "640x480" gives 640 and 480, while "1x2x3"
    // fails because "2x3" is not all digits.
    const std::size_t at = text.find_first_of(separators);
    return at != std::string::npos && parseNumber(text.substr(0, at), min, max, first) &&
           parseNumber(text.substr(at + 1), min, max, second);
}

bool writeOutput(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const WritePart parts[] = {{bytes.data(), bytes.size()}};
    return writeFileAtomically(path, parts, error);
}

bool heightValuesOption(const CommandArgs& args, HeightValues& values, std::string& problem)
{
    // With neither option given, `values` stays the default HeightValues{}.
    values = HeightValues{};
    if (args.has("--scale") && args.has("--range")) {
        problem = "give either --scale or --range";
        return false;
    }
    if (args.has("--scale"))
        values.kind = HeightValues::Kind::Scaled;
    if (args.has("--range")) {
        long low = 0, high = 0;
        // For example, "0:2048" gives low 0 and high 2048.
        if (!parsePair(args.value("--range"), ":", 0, kHighestHeight, low, high)) {
            problem = "--range takes the lowest and highest height as LO:HI, each 0 ... 2048, such as 0:2048";
            return false;
        }
        values.kind = HeightValues::Kind::Range;
        values.low = int(low);
        values.high = int(high);
    }
    return true;
}

bool readHeights(const std::string& path, const uint8_t* blockMap, const HeightValues& values,
                 std::vector<uint16_t>& heights, std::string& error, const StretchArea* stretch)
{
    HeightImage image;
    // Passing true lets the reader accept an image of any size, since stretching will fit it.
    if (!readHeightImage(path, image, error, stretch != nullptr))
        return false;
    if (!image.notice.empty())
        std::fprintf(stderr, "%s\n", image.notice.c_str());  // what the reader noticed, such as extra data
    // Stretched, a value shows at map positions: a value beyond the heights is refused where
    // it lies in the image.
    if (stretch && values.kind == HeightValues::Kind::AsTheyAre && !imageWithinHeights(image, path, error))
        return false;
    if (stretch)
        image = stretchOverBlocks(image, stretch->firstColumn, stretch->firstRow, stretch->columns, stretch->rows);
    // Only pixels under squares where blockMap is non-zero become heights.
    return heightsFromImage(image, coveredPixels(blockMap), path, values, heights, error);
}

void warnAboutLandscape(const std::string& path, const LandscapeFile& file)
{
    // The flush keeps earlier standard output ahead of these lines. Every problem is labelled a
    // warning here, errors included.
    std::fflush(stdout);
    for (const LandscapeProblem& problem : landscapeProblems(file))
        std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), problem.text.c_str());
}

void reportWritten(const CommandArgs& args, const std::string& path, const std::string& what)
{
    if (args.has("--quiet"))
        return;
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    // If the size cannot be read back, the size part is left out rather than failing.
    const std::string size = sizeError ? std::string() : " (" + fileSizeText(bytes) + ")";
    std::printf("Wrote %s%s: %s\n", path.c_str(), size.c_str(), what.c_str());
}

std::string heightSpan(const std::vector<uint16_t>& heights, const std::vector<uint8_t>& covered)
{
    // These start values act as sentinels: if no position is covered, highest stays -1. For
    // example, heights {5,900,30} with covered {1,0,1} give "5 ... 30".
    int lowest = 0xFFFF, highest = -1;
    // The walk stops at the shorter of the two vectors.
    for (std::size_t p = 0; p < heights.size() && p < covered.size(); ++p)
        if (covered[p]) {
            lowest = std::min<int>(lowest, heights[p]);
            highest = std::max<int>(highest, heights[p]);
        }
    if (highest < 0)
        return "no heights";
    return std::to_string(lowest) + " ... " + std::to_string(highest);
}

int recordChoiceOption(const CommandArgs& args, RecordChoice& choice)
{
    const CommandInfo& command = *args.command;
    choice = RecordChoice{};
    choice.split = args.has("--split");
    choice.linked = args.has("--linked");
    if (choice.split && choice.linked)
        return usageError(command, "give either --split or --linked");
    if (!args.has("--region"))
        return kExitOk;
    // Four whole numbers joined by commas, each checked on its own and then together.
    const std::string text = args.value("--region");
    long numbers[4] = {};
    std::size_t from = 0;
    bool read = true;
    // The first three numbers end at a comma and the fourth runs to the end of the text, so
    // "1,2,3,4,5" fails on "4,5". COL and ROW may be 0 ... kMapSide, while W and H must be 1 ...
    // kMapSide.
    for (int n = 0; n < 4 && read; ++n) {
        const std::size_t comma = n < 3 ? text.find(',', from) : text.size();
        read = comma != std::string::npos && parseNumber(text.substr(from, comma - from), n < 2 ? 0 : 1, kMapSide,
                                                         numbers[n]);
        from = comma + 1;
    }
    // The joint check keeps the region on the map: "4,4,8,8" passes because 4 + 8 = 12, while
    // "30,0,4,1" fails because 30 + 4 = 34 > 32.
    if (!read || numbers[0] + numbers[2] > kMapSide || numbers[1] + numbers[3] > kMapSide)
        return usageError(command, "--region takes COL,ROW,W,H: map squares within the 32 x 32 map, such as "
                                   "4,4,8,8");
    choice.region = SquareRegion{int(numbers[0]), int(numbers[1]), int(numbers[2]), int(numbers[3])};
    return kExitOk;
}

std::string sharedRecordsHint(const RecordChoice& choice, const std::string& error)
{
    // The hint is added only for a refusal whose text mentions "block record", and never once
    // --linked is given.
    if (choice.linked || error.find("block record") == std::string::npos)
        return std::string();
    return "\n(give --linked to let squares that share a record keep sharing it, or --region COL,ROW,W,H to "
           "change fewer squares)";
}

namespace {

// Which of the two squares beside a seam share their record with others: an edit of a shared
// record reaches every square naming it, and a neighbour that did not change with it stays apart.
std::string sharingNote(const SharedSeam& seam)
{
    std::string note;
    // Each square whose record is named by more than one square adds a clause. For example, record
    // 7 named by 3 squares gives "; block record 7 is named by 3 squares".
    for (const auto& [record, squares] : {std::pair{seam.record, seam.groupSize}, {seam.otherRecord, seam.otherGroupSize}})
        if (squares > 1)
            note += (note.empty() ? "; block record " : ", block record ") + std::to_string(record) + " is named by " +
                    std::to_string(squares) + " squares";
    return note + " (an edit of a shared record reaches every square naming it)";
}

bool sameSeam(const SeamMismatch& a, const SeamMismatch& b)
{
    // A seam is identified by position and direction alone, so one whose height differences
    // changed still matches its entry in `before`.
    return a.column == b.column && a.row == b.row && a.alongRow == b.alongRow;
}

}  // namespace

int printSeams(const std::string& path, const LandscapeFile& file, const std::vector<SeamMismatch>& before)
{
    const std::vector<SharedSeam> beside = seamsBesideSharedRecords(file);
    std::size_t next = 0;  // both lists run in the same order
    int printed = 0;
    for (const SeamMismatch& seam : seamMismatches(file)) {
        // Because `beside` follows the same order as the mismatches, one cursor suffices; it
        // advances on each match, even for seams skipped below, so the two lists stay aligned.
        const bool shared = next < beside.size() && sameSeam(beside[next].seam, seam);
        // The index is saved before the cursor moves, so the note uses the matched entry.
        const std::size_t at = next;
        next += shared ? 1 : 0;
        if (std::any_of(before.begin(), before.end(), [&](const SeamMismatch& old) { return sameSeam(old, seam); }))
            continue;
        // The neighbour of a seam along a row is the next column in the same row; otherwise it is
        // the next row in the same column. For example, seam (3,5) along a row pairs with (4,5).
        const int na = seam.alongRow ? seam.column + 1 : seam.column;
        const int nc = seam.alongRow ? seam.row : seam.row + 1;
        std::printf("%s: warning: the blocks at (column %d, row %d) and (column %d, row %d) differ in %d of "
                    "the 17 heights of their shared edge, by up to %d",
                    path.c_str(), seam.column, seam.row, na, nc, seam.differing, seam.largestStep);
        if (shared)
            std::printf("%s", sharingNote(beside[at]).c_str());
        std::printf("\n");
        ++printed;
    }
    // The flush keeps these warnings ahead of any later standard error output.
    std::fflush(stdout);
    return printed;
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    // displayText supplies the UTF-8 form, and bytes of 0x80 and above are copied unchanged.
    for (const char ch : platform::displayText(text)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

bool loadForEdit(const std::string& path, LoadedForEdit& loaded, std::string& error)
{
    // The landscape is allocated on the heap, and a failed load leaves it partly filled.
    loaded.landscape = std::make_unique<Landscape>();
    if (!loaded.landscape->file.load(path, error))
        return false;
    deriveLandscape(*loaded.landscape);
    // The seams are recorded here, before any edit, so a later printSeams given seamsBefore
    // reports only the seams the change opened.
    loaded.seamsBefore = seamMismatches(loaded.landscape->file);
    return true;
}
