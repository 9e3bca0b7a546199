// tellurix info: what a landscape file holds, as text or as one JSON object.
#include "cli/CommandSupport.h"

#include "landscape/LandscapeFile.h"
#include "landscape/LandscapeSummary.h"
#include "landscape/Records.h"

#include <cstdio>

namespace {

// Gives the number as JSON text, or null when there is nothing to give. For example, (0, false)
// gives "null" and (1800, true) gives "1800".
std::string jsonNumberOrNull(int value, bool present) { return present ? std::to_string(value) : "null"; }

void printText(const std::string& path, const LandscapeSummary& s)
{
    std::printf("%s\n", path.c_str());
    std::printf("  file size:        %llu bytes\n", static_cast<unsigned long long>(s.fileSize));
    // The first count is all block records in the file. The second is those the map actually
    // names.
    std::printf("  block records:    %d of %d (%d named by the map)\n", s.blockRecords, kMaxBlockRecords,
                s.recordsInUse);
    std::printf("  squares in use:   %d of %d (%d share a record with another square)\n", s.squaresInUse,
                kMaxBlocks, s.squaresSharing);
    // Extent and heights mean something only when a square is in use, so an empty map prints "no
    // blocks" instead.
    if (s.squaresInUse > 0) {
        // The width and height count both ends. For example, columns 10 to 21 give 21 - 10 + 1 =
        // 12 squares.
        std::printf("  map extent:       columns %d to %d, rows %d to %d (%d x %d squares)\n", s.firstColumn,
                    s.lastColumn, s.firstRow, s.lastRow, s.lastColumn - s.firstColumn + 1,
                    s.lastRow - s.firstRow + 1);
        std::printf("  heights:          %d to %d\n", s.lowestHeight, s.highestHeight);
    } else {
        std::printf("  map extent:       no blocks\n");
    }
    std::printf("  materials:        %d\n", s.materials);
    std::printf("  texture records:  %d\n", s.textures);
    std::printf("  large records:    %d\n", s.largeRecords);
}

void printJson(const std::string& path, const LandscapeSummary& s)
{
    // One flag decides both the extent object and the two height fields, so they are null or
    // present together.
    const bool blocks = s.squaresInUse > 0;
    // jsonString must supply its own quotes, because %s is printed bare where a JSON string is
    // expected.
    std::printf("{\"file\": %s, \"fileSize\": %llu, \"blockRecords\": %d, \"recordsInUse\": %d, "
                "\"squaresInUse\": %d, \"squaresSharingRecord\": %d, ",
                jsonString(path).c_str(), static_cast<unsigned long long>(s.fileSize), s.blockRecords,
                s.recordsInUse, s.squaresInUse, s.squaresSharing);
    // Without blocks the extent is null, not an object of meaningless numbers.
    if (blocks)
        std::printf("\"extent\": {\"firstColumn\": %d, \"lastColumn\": %d, \"firstRow\": %d, \"lastRow\": %d}, ",
                    s.firstColumn, s.lastColumn, s.firstRow, s.lastRow);
    else
        std::printf("\"extent\": null, ");
    // The height fields go through jsonNumberOrNull, so a map with no blocks gives null heights
    // instead of 0.
    std::printf("\"materials\": %d, \"textureRecords\": %d, \"largeRecords\": %d, \"lowestHeight\": %s, "
                "\"highestHeight\": %s}\n",
                s.materials, s.textures, s.largeRecords, jsonNumberOrNull(s.lowestHeight, blocks).c_str(),
                jsonNumberOrNull(s.highestHeight, blocks).c_str());
}

int run(const CommandArgs& args)
{
    const std::string& path = args.positionals[0];
    LandscapeFile file;
    std::string error;
    if (!file.load(path, error))
        return failure(error);
    // Warnings go to standard error, as the help says, so the JSON on standard output stays a
    // single object.
    warnAboutLandscape(path, file);
    const LandscapeSummary summary = summarise(file);
    if (args.has("--json"))
        printJson(path, summary);
    else
        printText(path, summary);
    return kExitOk;
}

}  // namespace

extern const CommandInfo kInfoCommand = {
    "info", "FILE [--json]", "print what a landscape holds",
    "Prints the number of block records (of the 255 a map can name), the map squares in use\n"
    "and how many of them share a record with another square, the map extent (first and last\n"
    "column and row used), the material, texture and large record counts, the lowest and\n"
    "highest height of the blocks in use and the file size. What check reports about the file\n"
    "besides goes to standard error as warnings.\n"
    "\n"
    "  --json  print the same as one JSON object, for scripts\n",
    {"--json"}, {}, 1, 1, run};
