// The subcommands run as a user runs them: the real program in a directory of its own, its
// exit code, what it prints, and which files it leaves.
#include "landscape/Heightmap.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/MaterialRules.h"
#include "landscape/PaintRules.h"
#include "landscape/Png.h"
#include "support/LandscapeFixtures.h"
#include "support/StrictJson.h"
#include "support/CommandFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixture for running the real program in a directory of its own; the runs go through `tellurix`,
// which returns an Outcome holding the exit code and what was printed on standard output and
// standard error. The fixture adds one helper that stores a built landscape there.
class Commands : public CommandFixture {
protected:
    // Stores the builder's bytes under `name` inside the test directory. A failed ASSERT here
    // returns only from this helper, so the calling test keeps running after the failure is
    // reported.
    void write(const std::string& name, const LandscapeBuilder& builder)
    {
        ASSERT_TRUE(writeFileBytes(dir.file(name), builder.bytes()));
    }
};

// Two blocks side by side whose shared edge agrees, the second record also at a third square.
LandscapeBuilder sharedPair()
{
    // Two squares side by side at row 4, columns 4 and 5, both at height 100, with 2 materials and
    // 1 texture record. These are the counts that info reports below as "materials: 2" and
    // "texture records: 1".
    LandscapeBuilder builder = fixtureLandscape({{4, 4, 100}, {5, 4, 100}}, 2, 1);
    // Square (9, 9) also names record 1, so one record is named by two squares. Info therefore
    // reports 3 squares in use, 2 of them sharing a record.
    builder.setMapEntry(9, 9, 1);
    return builder;
}

// Writes a square, single-channel PNG in which every sample holds `value`. The sample count is
// multiplied in size_t, so large sides cannot overflow int. A failed ASSERT leaves only this
// helper, not the test.
void writePng(const std::string& path, int side, int bitDepth, uint16_t value)
{
    PngImage image;
    image.width = image.height = side;
    image.channels = 1;
    image.bitDepth = bitDepth;
    image.samples.assign(std::size_t(side) * std::size_t(side), value);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodePng(image, bytes, error)) << error;
    ASSERT_TRUE(writeFileBytes(path, bytes));
}

// Help lists every command and explains each one. Every wrong command line exits with code 2,
// names its problem and prints a usage line.
TEST_F(Commands, HelpForEveryCommandAndAWrongCommandLineGivesUsage)
{
    // Running without a command's name gives the full list of commands.
    const Outcome list = tellurix("help");
    EXPECT_EQ(list.code, 0);
    // Each name is searched with two spaces before it and one after. That way a name only counts
    // when it appears as its own entry in the list, not inside a longer word.
    for (const char* name : {"info", "check", "export-heights", "import-heights", "render", "new", "compact",
                             "erode", "paint-rules"})
        EXPECT_NE(list.out.find(std::string("  ") + name + " "), std::string::npos) << name;
    // Help for a single command gives its usage and how file positions map to pixels.
    const Outcome help = tellurix("help export-heights");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: tellurix export-heights FILE OUT"), std::string::npos);
    EXPECT_NE(help.out.find("pixel column 16a + i and row 16c + j"), std::string::npos);
    // The `--help` option after a command prints exactly the same text as `help COMMAND`.
    EXPECT_EQ(tellurix("export-heights --help").out, help.out);

    // A command line paired with a piece of the message it must produce.
    struct Case {
        const char* arguments;
        const char* problem;
    };
    // The cases cover a missing argument, an extra argument, an unknown option, an option lacking
    // its value, malformed values and options that conflict. One example is the range 0:2049,
    // which passes the highest height of 2048.
    for (const Case& c : {Case{"help nothing", "there is no command nothing"},
                          Case{"info", "arguments are missing"}, Case{"info a.lnd b.lnd", "too many arguments"},
                          Case{"info --bogus a.lnd", "unknown option --bogus"},
                          Case{"render a.lnd out.png --size", "--size needs a value"},
                          Case{"render a.lnd out.png --size 10x10", "--size takes"},
                          Case{"render a.lnd out.png --view side", "--view is default or top"},
                          Case{"render a.lnd out.png --light noon", "--light is game or sculpt"},
                          Case{"export-heights a.lnd out.tif", "must end in .png, .r16 or .raw"},
                          Case{"import-heights a.lnd in.png", "OUT is missing"},
                          Case{"import-heights a.lnd in.png out.lnd --scale --range 0:10", "either --scale or --range"},
                          Case{"import-heights a.lnd in.png out.lnd --range 10", "--range takes"},
                          Case{"import-heights a.lnd in.png out.lnd --range 0:2049", "--range takes"},
                          Case{"new out.lnd --blocks 1x1 --fit", "--fit goes with --heights"},
                          Case{"new out.lnd --blocks 1x1 --range 0:9", "--range goes with --heights"},
                          Case{"compact a.lnd", "OUT is missing"},
                          Case{"paint-rules a.lnd rules.txt", "OUT is missing"}}) {
        // Each failure is labelled with the command line that caused it.
        SCOPED_TRACE(c.arguments);
        const Outcome run = tellurix(c.arguments);
        // Code 2 marks a wrong command line, set apart from code 1, which the later cases use for
        // inputs that cannot be read or used.
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        // Every refusal also ends with usage, so the user sees how to call the command correctly.
        EXPECT_NE(run.err.find("Usage: tellurix "), std::string::npos) << run.err;
    }
}

// A word spelled like a command is taken as a file name when it comes after `--` or is written as
// a path such as `./info`.
TEST_F(Commands, AFileNamedLikeACommandOpensInTheEditor)
{
    // No such file: the editor says so, which shows the word was taken as a file name.
    for (const char* arguments : {"-- info", "./info"}) {
        // Labels each failure with which spelling was tried.
        SCOPED_TRACE(arguments);
        // Without message boxes: a box would wait for someone to close it.
        const Outcome run = tellurix(arguments, "TELLURIX_NO_MESSAGE_BOXES=1");
        // Code 1 together with "No such file or directory" shows the editor tried to open a file
        // called info.
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("info: No such file or directory"), std::string::npos) << run.err;
    }
}

// Info reports the map's counts, extent and heights, both as text and as JSON. It exits 1 on a
// truncated file.
TEST_F(Commands, InfoReportsTheMapAndFailsOnADamagedFile)
{
    LandscapeBuilder builder = sharedPair();
    // Record index 1 belongs to the block at (5, 4). Raising its cell 7 to 640 makes the heights
    // span 100 to 640.
    builder.block(1).cells[7].height = 640;
    write("pair.lnd", builder);
    const Outcome text = tellurix("info pair.lnd");
    EXPECT_EQ(text.code, 0) << text.err;
    // Each expected line is a substring of the output. The extent is columns 4 to 9 and rows 4 to
    // 9 because of the squares at (4, 4), (5, 4) and (9, 9). The map has 32 × 32 = 1024 squares.
    for (const char* line : {"block records:    2 of 255 (2 named by the map)",
                             "squares in use:   3 of 1024 (2 share a record with another square)",
                             "columns 4 to 9, rows 4 to 9", "heights:          100 to 640", "materials:        2",
                             "texture records:  1"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;

    // JSON output carries the same facts under field names. Each field is checked as a substring,
    // not by parsing the whole output.
    const Outcome json = tellurix("info --json pair.lnd");
    EXPECT_EQ(json.code, 0);
    for (const char* field : {"\"file\": \"pair.lnd\"", "\"squaresInUse\": 3", "\"squaresSharingRecord\": 2",
                              "\"extent\": {\"firstColumn\": 4, \"lastColumn\": 9, \"firstRow\": 4, \"lastRow\": 9}",
                              "\"lowestHeight\": 100", "\"highestHeight\": 640"})
        EXPECT_NE(json.out.find(field), std::string::npos) << field << "\n" << json.out;

    // Dropping the last 10 bytes damages the file. Info then exits 1, and its message starts with
    // the file's name.
    std::vector<uint8_t> cut = builder.bytes();
    cut.resize(cut.size() - 10);
    ASSERT_TRUE(writeFileBytes(dir.file("cut.lnd"), cut));
    const Outcome damaged = tellurix("info cut.lnd");
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.err.find("cut.lnd: the file has"), std::string::npos) << damaged.err;
}

// Info's JSON must stay valid JSON even when the file name holds bytes that JSON cannot carry raw.
TEST_F(Commands, InfoJsonIsValidJsonForAnyFileName)
{
    // Linux file names are bytes: this one is not UTF-8 and holds control characters, a quote
    // and a backslash. Written raw into a JSON string it is not JSON, which the checker sees.
    const std::string name = "ma\xff\xfe" "p\x01\n\t\"\\.lnd";
    // This shows that the name, pasted raw between quotes, fails the JSON checker. Without this,
    // the later check for valid JSON would prove nothing.
    ASSERT_FALSE(jsonProblem("\"" + name + "\"").empty());
    // Stores the landscape under that name in the test directory.
    write(name, sharedPair());

    // The name is wrapped in single quotes so that its special characters reach the program as one
    // argument.
    const Outcome json = tellurix("info --json '" + name + "'");
    ASSERT_EQ(json.code, 0) << json.err;
    // An empty problem string from the checker means the whole output parsed as JSON.
    EXPECT_EQ(jsonProblem(json.out), "") << json.out;
    EXPECT_NE(json.out.find("\"file\": \"ma\xEF\xBF\xBD\xEF\xBF\xBDp\\u0001\\u000a\\u0009\\\"\\\\.lnd\""),
              std::string::npos)
        << json.out;
}

// Check's exit code is that of the worst file given. A seam between blocks is only a warning.
TEST_F(Commands, CheckExitCodeFollowsTheWorstFileAndSeamsAreWarnings)
{
    write("good.lnd", sharedPair());
    LandscapeBuilder seam = sharedPair();
    // A block's cells are 17 per row, so index 17 * 3 is column 0, row 3 of record 1, the block at
    // (5, 4). That cell lies on the edge it shares with (4, 4); raising it to 130 against 100
    // makes 1 of the 17 edge heights differ by 30.
    seam.block(1).cells[17 * 3].height = 130;  // column 0, row 3 of the block at (5, 4)
    write("seam.lnd", seam);
    // The same seam without the shared square (9, 9). Its warning must therefore lack the note
    // about a shared record.
    LandscapeBuilder alone = fixtureLandscape({{4, 4, 100}, {5, 4, 100}}, 2, 1);
    alone.block(1).cells[17 * 3].height = 130;
    write("alone.lnd", alone);
    // Half a file fails to load, which is the error case among the inputs.
    std::vector<uint8_t> cut = sharedPair().bytes();
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(writeFileBytes(dir.file("cut.lnd"), cut));

    struct Case {
        const char* files;
        int code;
        std::vector<std::string> out;
        const char* err;
    };
    // One row per command line: the expected exit code, the lines expected on standard output and
    // a fragment expected on standard error. The mix of good, cut and missing files exits 1 while
    // still printing ok for the good one.
    const Case cases[] = {
        {"good.lnd", 0, {"good.lnd: ok\n"}, ""},
        {"good.lnd seam.lnd", 0,
         {"good.lnd: ok\n", "seam.lnd: ok\n",
          "seam.lnd: warning: the blocks at (column 4, row 4) and (column 5, row 4) differ in 1 of the 17 heights "
          "of their shared edge, by up to 30; block record 1 is named by 2 squares (an edit of a shared record "
          "reaches every square naming it)\n"},
         ""},
        {"alone.lnd", 0,
         {"alone.lnd: warning: the blocks at (column 4, row 4) and (column 5, row 4) differ in 1 of the 17 heights "
          "of their shared edge, by up to 30\n"},
         ""},
        {"good.lnd cut.lnd missing.lnd", 1, {"good.lnd: ok\n"}, "cut.lnd: the file has"},
        {"missing.lnd", 1, {}, "missing.lnd: the file cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // All the listed files go to one check run.
        const Outcome run = tellurix(std::string("check ") + c.files);
        EXPECT_EQ(run.code, c.code);
        for (const std::string& line : c.out)
            EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
        // A damaged file is never reported ok, in any case.
        EXPECT_EQ(run.out.find("cut.lnd: ok"), std::string::npos);
        // When the expected fragment is empty, `find("")` returns 0, so this line passes on any
        // output. Only the error cases are really checked here.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// Landscapes that load but that the commands cannot use well: check reports each (an error
// fails it, a warning does not), and the commands that go on with one say so naming it.
TEST_F(Commands, CheckReportsWhatTheCommandsCannotUseAndTheCommandsNameTheLandscape)
{
    // Seven materials, and cell 20 gets attribute value 15. The material sits in the low 4 bits,
    // as the mask 0x0F further down shows. Cell 20 = 17 × 1 + 3 is cell (3, 1), and 15 is beyond
    // materials 0 to 6.
    LandscapeBuilder material = fixtureLandscape({{4, 4, 100}}, 7, 1);
    material.block(0).cells[20].attributes = 15;
    write("material.lnd", material);
    LandscapeBuilder image = fixtureLandscape({{4, 4, 100}}, 2, 1);
    // Band 3 of material 0 names source image 999999, while the file has only 1.
    image.material(0).bands[3] = {999999, 0, 100};
    write("image.lnd", image);
    LandscapeBuilder unused = fixtureLandscape({{4, 4, 100}}, 2, 1);
    // The bad image number sits on material 1, which no cell uses. That makes it a warning, with
    // exit code 0, rather than an error.
    unused.material(1).bands[3] = {0, -4, 100};
    write("unused.lnd", unused);
    // No material records at all.
    write("no-materials.lnd", fixtureLandscape({{4, 4, 100}}, 0, 1));
    // No texture records, so there are no source images.
    write("no-images.lnd", fixtureLandscape({{4, 4, 100}}, 2, 0));
    LandscapeBuilder high = fixtureLandscape({{4, 4, 100}}, 2, 1);
    // Cell 18 = 17 × 1 + 1 is cell (1, 1). Its height of 3000 is above 2048.
    high.block(0).cells[18].height = 3000;
    write("high.lnd", high);
    // 300 block records, 2 materials and 1 texture. A map entry is one byte and 0 means an empty
    // square, so at most 255 records can be named, and 45 lie beyond.
    LandscapeBuilder many(300, 2, 1);
    many.setMapEntry(4, 4, 1);
    many.setMapEntry(5, 4, 2);
    many.setMapEntry(9, 9, 1);
    for (int r = 0; r < 300; ++r)
        many.setBlockHeights(r, 100);
    write("many.lnd", many);

    struct Case {
        const char* file;
        int code;          // of check
        // The message text follows the file name, prefixed by "warning: " when the problem is not
        // an error.
        const char* says;  // after "FILE: " on standard error (errors) or "FILE: warning: " on standard output
    };
    const Case cases[] = {
        {"material.lnd", 1,
         "1 cell names a material the file does not have, which is drawn black (the first is cell (3, 1) of the "
         "block at (column 4, row 4), material 15; the file has 7 materials)"},
        {"image.lnd", 1,
         "1 material band names a source image the file does not have, drawn black (the first is band 3 of "
         "material 0, source image 999999; the file has 1 source image)"},
        {"unused.lnd", 0,
         "1 material band names a source image the file does not have, drawn black (the first is band 3 of "
         "material 1, source image -4; the file has 1 source image); no cell uses those materials yet"},
        {"no-materials.lnd", 1,
         "the file has no material records, so its ground has no material to be drawn or painted with"},
        {"no-images.lnd", 1, "the file has no source images (texture records), so its ground is drawn black"},
        {"high.lnd", 1,
         "1 cell is higher than 2048, up to 3000 (the first is cell (1, 1) of the block at (column 4, row 4)): "
         "export-heights writes them, but import-heights refuses them back"},
        {"many.lnd", 0,
         "the file has 300 block records, but a block map names at most 255: the 45 beyond are never used, and no "
         "record can be added (compact drops the records no square names)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = c.file;
        const Outcome check = tellurix("check " + file);
        EXPECT_EQ(check.code, c.code);
        // A warning-only file gets "ok" and then the warning on standard output, with nothing on
        // standard error. An error goes only to standard error.
        if (c.code == 0) {
            EXPECT_EQ(check.out, file + ": ok\n" + file + ": warning: " + c.says + "\n");
            EXPECT_EQ(check.err, "");
        } else {
            EXPECT_EQ(check.out, "");
            EXPECT_EQ(check.err, file + ": " + c.says + "\n");
        }
        // Commands that read the landscape and go on say what check says, as a warning.
        for (const std::string& command : {"info " + file, "export-heights " + file + " map.r16"}) {
            SCOPED_TRACE(command);
            const Outcome run = tellurix(command);
            EXPECT_EQ(run.code, 0) << run.err;
            EXPECT_EQ(run.err, file + ": warning: " + c.says + "\n");
        }
        // Removes the exported heightmap, so the next case's export writes it again from nothing.
        std::remove(dir.file("map.r16").c_str());
    }
    // Render also names the landscape in its warning, and goes on to exit 0.
    const Outcome render = tellurix("render material.lnd view.png --size 32x32 --quiet");
    EXPECT_EQ(render.code, 0) << render.err;
    EXPECT_NE(render.err.find("material.lnd: warning: 1 cell names a material"), std::string::npos) << render.err;

    // Records beyond 255 stop nothing that adds no record; one that must add a record is
    // refused naming the landscape, not the heightmap or the rules.
    ASSERT_EQ(tellurix("export-heights many.lnd same.r16").code, 0);
    std::vector<uint8_t> raw = readFileBytes(dir.file("same.r16"));
    // Byte offset 2 × (150 × 513 + 150) is the low byte of pixel column 150, row 150. That is
    // square (9, 9), cell (6, 6), since 150 = 16 × 9 + 6. Setting it to 101 makes (9, 9) differ
    // from (4, 4), which shares its record.
    raw[2 * (std::size_t(150) * kHeightmapSide + 150)] = 101;  // square (9, 9) shares record 1 with (4, 4)
    ASSERT_TRUE(writeFileBytes(dir.file("apart.r16"), raw));
    // A rules file with one line: material 1 with no condition.
    std::ofstream(dir.file("rules.txt")) << "1\n";
    // None of these commands needs a new record, so all four succeed on the 300-record file.
    for (const char* arguments : {"import-heights many.lnd same.r16 a.lnd", "paint-rules many.lnd rules.txt b.lnd",
                                  "erode many.lnd c.lnd --droplets 0 --iterations 1", "compact many.lnd d.lnd"}) {
        SCOPED_TRACE(arguments);
        const Outcome run = tellurix(arguments);
        EXPECT_EQ(run.code, 0) << run.err;
    }
    LandscapeFile compacted;
    std::string error;
    ASSERT_TRUE(compacted.load(dir.file("d.lnd"), error)) << error;
    // Compaction merges records 1 and 2, which are both flat at 100, and drops the 298 records no
    // square names. That leaves 1.
    EXPECT_EQ(compacted.blockRecordCount(), 1);  // the two named are alike, and the rest unnamed
    // Splitting needs one record beyond the 300 present, 301 in all. The refusal names the
    // landscape and suggests `--linked` or `--region`.
    const Outcome split = tellurix("import-heights many.lnd apart.r16 e.lnd --split");
    EXPECT_EQ(split.code, 1);
    EXPECT_EQ(split.err, "many.lnd: giving every differing square a record of its own needs 301 block records, but "
                         "a block map can name at most 255 and the landscape has 300 already\n(give --linked to let "
                         "squares that share a record keep sharing it, or --region COL,ROW,W,H to change fewer "
                         "squares)\n");
    // The refused import writes no output.
    EXPECT_FALSE(exists("e.lnd"));
}

// Counts no landscape can use are refused from the header, before the rest is read: a file
// as large as such a header describes (sparse here) costs nothing to refuse.
TEST_F(Commands, CountsBeyondWhatAMapCanUseAreRefusedBeforeTheFileIsRead)
{
    // Each case sets one header count far past its limit and expects the refusal to quote the
    // limit.
    struct Case {
        const char* what;
        int blockRecords, textures, largeRecords;
        const char* says;
    };
    for (const Case& c : {
             Case{"source images", 1, 16378, 0,
                  "the header names 16,378 source images (texture records), but a landscape has at most 8,192 (16 "
                  "materials of 256 bands name at most 8192)"},
             Case{"block records", 5000, 1, 0,
                  "the header names 5,000 block records, but a landscape has at most 1,024 (a map has 1024 squares)"},
             Case{"large records", 1, 1, 30000,
                  "the header names 30,000 large records, but a landscape has at most 1,024 (one per map square)"},
         }) {
        SCOPED_TRACE(c.what);
        // Built with 1 record, 1 material and no textures. Only its header is used.
        LandscapeBuilder header(1, 1, 0);
        std::vector<uint8_t> bytes = header.bytes();
        // Keeps just the header bytes, so the counts can be rewritten in place.
        bytes.resize(kHeaderSize);
        // The block count is stored plus one, so a count of 5000 is written as 5001.
        const int32_t counts[] = {c.blockRecords + 1, c.textures, 1, c.largeRecords};
        // Each count is copied as 4 bytes in native byte order, at its field's offset in
        // LandscapeHeader.
        std::memcpy(bytes.data() + offsetof(LandscapeHeader, blockCountPlusOne), &counts[0], 4);
        std::memcpy(bytes.data() + offsetof(LandscapeHeader, textureCount), &counts[1], 4);
        std::memcpy(bytes.data() + offsetof(LandscapeHeader, materialCount), &counts[2], 4);
        std::memcpy(bytes.data() + offsetof(LandscapeHeader, largeRecordCount), &counts[3], 4);
        ASSERT_TRUE(writeFileBytes(dir.file("huge.lnd"), bytes));
        // The file size the header's counts describe. It adds the header, the large records, the
        // block records, one material record, the texture records and two trailing maps, each
        // count multiplied by its record size in 64 bits.
        const uint64_t described = kHeaderSize + uint64_t(c.largeRecords) * kLargeRecordSize +
                                   uint64_t(c.blockRecords) * kBlockRecordSize + kMaterialRecordSize +
                                   uint64_t(c.textures) * kTextureRecordSize + 2 * kTrailingMapSize;
        // `truncate` grows the file to that length without writing data. The length then matches
        // what the header claims, so a refusal can come only from the counts.
        ASSERT_EQ(::truncate(dir.file("huge.lnd").c_str(), off_t(described)), 0);
        // Info, check and compact all refuse with the same message and exit code 1.
        for (const char* command : {"info huge.lnd", "check huge.lnd", "compact huge.lnd out.lnd"}) {
            SCOPED_TRACE(command);
            const Outcome run = tellurix(command);
            EXPECT_EQ(run.code, 1);
            // The whole of standard error must be this one line: the count, its limit, and the
            // verdict that the header is damaged.
            EXPECT_EQ(run.err, std::string("huge.lnd: ") + c.says +
                                   "; its header is damaged or it is not a landscape file\n");
        }
        // Compact, when refused, leaves no output.
        EXPECT_FALSE(exists("out.lnd"));
    }
}

// Every command that writes a landscape: an existing OUT, or one not named .lnd, is written
// only with --force; an empty name is a wrong command line; names up to the longest a folder
// takes are written.
TEST_F(Commands, LandscapeOutputsAreWrittenOnlyWhereTheUserMeantThem)
{
    // A valid input plus a heightmap, so that import-heights has something to read.
    write("pair.lnd", sharedPair());
    ASSERT_EQ(tellurix("export-heights pair.lnd map.r16 --quiet").code, 0);
    // A one-rule file for paint-rules.
    std::ofstream(dir.file("rules.txt")) << "0\n";
    // Each command is written without OUT. The lambda below puts OUT in place.
    const char* const commands[] = {
        "import-heights pair.lnd map.r16", "paint-rules pair.lnd rules.txt", "compact pair.lnd",
        "erode pair.lnd --droplets 0 --iterations 1", "new --blocks 1x1",
    };
    // 246 'x' characters plus ".lnd" make a 250-byte name. That is just under the 255-byte name
    // limit of common Linux file systems.
    const std::string longName = std::string(246, 'x') + ".lnd";  // 250 bytes
    for (const std::string command : commands) {
        SCOPED_TRACE(command);
        // OUT goes where new takes it (first) or after the inputs.
        const bool first = command.rfind("new ", 0) == 0;
        const auto with = [&](const std::string& out, const std::string& more = "") {
            // For new, OUT goes right after the word. "new --blocks 1x1" with out.lnd becomes "new
            // out.lnd --blocks 1x1", because `substr(3)` keeps " --blocks 1x1". For the other
            // commands, OUT goes at the end.
            return first ? "new " + out + command.substr(3) + more : command + " " + out + more;
        };
        // Both guard files are rewritten for each command, because the forced runs below replace
        // them.
        ASSERT_TRUE(writeFileBytes(dir.file("keep.png"), {1, 2, 3}));
        ASSERT_TRUE(writeFileBytes(dir.file("taken.lnd"), {4, 5, 6}));
        struct Case {
            std::string out;
            int code;
            const char* says;  // on standard error
        };
        // A name without .lnd and an empty name are wrong command lines (code 2). An existing file
        // is a refusal (code 1). The pair of single quotes passes an empty argument.
        for (const Case& c : {Case{"keep.png", 2, "keep.png: a landscape's name ends in .lnd; give --force to write it "
                                                  "anyway"},
                              Case{"taken.lnd", 1, "taken.lnd: the file exists; give --force to replace it"},
                              Case{"''", 2, "the output's name is empty"}}) {
            SCOPED_TRACE(c.out);
            const Outcome refused = tellurix(with(c.out));
            EXPECT_EQ(refused.code, c.code);
            EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        }
        // The refusals left both guard files byte for byte as they were.
        EXPECT_EQ(readFileBytes(dir.file("keep.png")), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(readFileBytes(dir.file("taken.lnd")), (std::vector<uint8_t>{4, 5, 6}));
        // With `--force`, both names are written, and each loads as a landscape.
        for (const std::string& out : {std::string("keep.png"), std::string("taken.lnd")}) {
            const Outcome forced = tellurix(with(out, " --force --quiet"));
            EXPECT_EQ(forced.code, 0) << forced.err;
            LandscapeFile file;
            std::string error;
            EXPECT_TRUE(file.load(dir.file(out), error)) << error;
        }
        // The 250-byte name is written without any option.
        const Outcome named = tellurix(with(longName, " --quiet"));
        EXPECT_EQ(named.code, 0) << named.err;
        EXPECT_TRUE(exists(longName));
        std::remove(dir.file(longName).c_str());
        // Only the fixed inputs remain in the directory, so no run left a partial or temporary
        // file behind.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"keep.png", "map.r16", "pair.lnd", "rules.txt", "taken.lnd"}));
    }
}

// Exporting heights and importing them unchanged reproduces the landscape byte for byte, in both
// formats.
TEST_F(Commands, ExportThenImportGivesBackTheSameFile)
{
    write("pair.lnd", sharedPair());
    for (const char* map : {"map.png", "map.r16"}) {
        SCOPED_TRACE(map);
        ASSERT_EQ(tellurix(std::string("export-heights pair.lnd ") + map).code, 0);
        // `--force` is needed because back.lnd already exists from the first format's run.
        const Outcome run = tellurix(std::string("import-heights pair.lnd ") + map + " back.lnd --force");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(readFileBytes(dir.file("back.lnd")) == readFileBytes(dir.file("pair.lnd")));
    }
}

// Each refused import or export exits 1, names the input at fault and writes no output.
TEST_F(Commands, RefusedImportsAndExportsLeaveNoFileBehind)
{
    write("pair.lnd", sharedPair());
    const std::vector<uint8_t> original = readFileBytes(dir.file("pair.lnd"));
    ASSERT_EQ(tellurix("export-heights pair.lnd map.r16").code, 0);
    std::vector<uint8_t> raw = readFileBytes(dir.file("map.r16"));
    // Stores a 16-bit sample low byte first at pixel (column, row). That is the .r16 layout, as
    // the reading code elsewhere in this file shows.
    const auto setRaw = [&raw](int column, int row, uint16_t value) {
        const std::size_t p = 2 * (std::size_t(row) * kHeightmapSide + std::size_t(column));
        raw[p] = uint8_t(value);
        raw[p + 1] = uint8_t(value >> 8);
    };
    // Pixel (70, 66) is cell (6, 2) of square (4, 4), since 70 = 64 + 6 and 66 = 64 + 2. A value
    // of 3000 is above the highest height.
    setRaw(70, 66, 3000);
    ASSERT_TRUE(writeFileBytes(dir.file("high.r16"), raw));
    // Restores that pixel, so the next heightmap differs only at (9, 9).
    setRaw(70, 66, 100);
    setRaw(150, 150, 101);  // square (9, 9) shares record 1 with (4, 4)
    ASSERT_TRUE(writeFileBytes(dir.file("shared.r16"), raw));
    // 513 × 512 × 2 = 525312 bytes, one row short of the 513 × 513 × 2 a heightmap needs.
    ASSERT_TRUE(writeFileBytes(dir.file("short.r16"), std::vector<uint8_t>(513 * 512 * 2)));
    // Right size, but 8-bit samples.
    writePng(dir.file("eight.png"), kHeightmapSide, 8, 200);
    // 16-bit, but 257 pixels on a side instead of 513.
    writePng(dir.file("small.png"), 257, 16, 200);

    struct Case {
        const char* arguments;
        const char* output;
        const char* message;
    };
    // Each row gives the command line, the output that must not appear and the start of the
    // expected message.
    for (const Case& c : {
             Case{"import-heights pair.lnd short.r16 out.lnd", "out.lnd", "short.r16: the file has 525312 bytes"},
             Case{"import-heights pair.lnd small.png out.lnd", "out.lnd", "small.png: the image is 257 x 257 pixels"},
             Case{"import-heights pair.lnd eight.png out.lnd", "out.lnd", "eight.png: the image has 8-bit samples"},
             Case{"import-heights pair.lnd high.r16 out.lnd", "out.lnd",
                  "high.r16: pixel (column 70, row 66) holds 3000, above the highest height 2048"},
             Case{"import-heights pair.lnd shared.r16 out.lnd", "out.lnd",
                  "shared.r16: squares (column 4, row 4) and (column 9, row 9) share block record 1"},
             Case{"import-heights pair.lnd missing.png out.lnd", "out.lnd", "missing.png: the file cannot be opened"},
             Case{"import-heights missing.lnd map.r16 out.lnd", "out.lnd", "missing.lnd: the file cannot be opened"},
             Case{"export-heights missing.lnd out.png", "out.png", "missing.lnd: the file cannot be opened"},
         }) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = tellurix(c.arguments);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(exists(c.output));
    }
    // `./pair.lnd` names the input under another spelling. It is still recognised as the same file
    // and refused without `--in-place`.
    const Outcome same = tellurix("import-heights pair.lnd shared.r16 ./pair.lnd --split");
    EXPECT_EQ(same.code, 1);
    EXPECT_NE(same.err.find("give --in-place to replace it"), std::string::npos) << same.err;
    // The refused in-place attempt left the input byte for byte as it was.
    EXPECT_TRUE(readFileBytes(dir.file("pair.lnd")) == original);
    // None of the refusals left an output or a stray file.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"eight.png", "high.r16", "map.r16", "pair.lnd", "shared.r16",
                                                       "short.r16", "small.png"}));
}

// `--scale` takes samples as heights times 32. `--split` gives a differing shared square its own
// record. `--in-place` replaces the input.
TEST_F(Commands, ImportOptionsScaleSplitAndInPlace)
{
    write("pair.lnd", sharedPair());
    // Every sample is 65535. Divided by 32 that is about 2048, so every height becomes the highest
    // one.
    writePng(dir.file("full.png"), kHeightmapSide, 16, 65535);
    ASSERT_EQ(tellurix("export-heights pair.lnd map.r16").code, 0);
    std::vector<uint8_t> raw = readFileBytes(dir.file("map.r16"));
    // Square (9, 9), cell (6, 6), now differs from square (4, 4), which shares its record.
    raw[2 * (150 * kHeightmapSide + 150)] = 101;
    ASSERT_TRUE(writeFileBytes(dir.file("shared.r16"), raw));

    ASSERT_EQ(tellurix("import-heights pair.lnd full.png scaled.lnd --scale").code, 0);
    // Options may come before the file arguments.
    ASSERT_EQ(tellurix("import-heights --split pair.lnd shared.r16 split.lnd").code, 0);
    // With `--in-place` no OUT is given, and pair.lnd itself is rewritten.
    ASSERT_EQ(tellurix("import-heights pair.lnd shared.r16 --split --in-place").code, 0);

    struct Case {
        const char* file;
        int records;
        // The height at square (9, 9), cell (6, 6), in whichever record that square names after
        // the run.
        uint16_t heightAt99;  // square (9, 9), cell (6, 6)
    };
    // Scaling changes every square alike and keeps 2 records. Splitting adds a third record for
    // (9, 9).
    for (const Case& c : {Case{"scaled.lnd", 2, 2048}, Case{"split.lnd", 3, 101}, Case{"pair.lnd", 3, 101}}) {
        SCOPED_TRACE(c.file);
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(file.load(dir.file(c.file), error)) << error;
        EXPECT_EQ(file.blockRecordCount(), c.records);
        // Map entries are 1-based record numbers, indexed by 32 × row + column. Subtracting one
        // gives the record.
        const int entry = file.header->blockMap[kMapSide * 9 + 9];
        // Cell index 6 + 17 × 6 is cell (6, 6).
        EXPECT_EQ(file.blockRecords[entry - 1].cells[6 + 17 * 6].height, c.heightAt99);
        EXPECT_EQ(tellurix(std::string("check ") + c.file).code, 0);
    }
}

// New landscapes of several shapes load, pass check without warnings and report the expected
// extent and heights.
TEST_F(Commands, NewLandscapesLoadAndPassCheck)
{
    write("source.lnd", sharedPair());
    ASSERT_EQ(tellurix("export-heights source.lnd map.png").code, 0);

    struct Case {
        const char* arguments;
        const char* extent;
        int lowest, highest;
    };
    for (const Case& c : {
             // Without `--at`, the 3 × 2 blocks land at columns 15 to 17 and rows 14 to 15, at the
             // default height of 64.
             Case{"new flat.lnd --blocks 3x2", "\"firstColumn\": 15, \"lastColumn\": 17, \"firstRow\": 14, \"lastRow\": 15",
                  64, 64},
             Case{"new one.lnd --blocks 1x1 --at 0,31 --height 2048", "\"firstColumn\": 0, \"lastColumn\": 0", 2048, 2048},
             Case{"new shaped.lnd --blocks 2x1 --at 4,4 --heights map.png --materials-from source.lnd",
                  "\"firstColumn\": 4, \"lastColumn\": 5, \"firstRow\": 4, \"lastRow\": 4", 100, 100},
             Case{"new most.lnd --blocks 15x17 --at 17,15", "\"lastColumn\": 31, \"firstRow\": 15, \"lastRow\": 31", 64, 64},
         }) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = tellurix(c.arguments);
        ASSERT_EQ(run.code, 0) << run.err;
        // The output name is the word between "new " and the next space.
        const std::string name = std::string(c.arguments).substr(4, std::string(c.arguments).find(' ', 4) - 4);
        LandscapeFile file;
        std::string error;
        EXPECT_TRUE(file.load(dir.file(name), error)) << error;
        const Outcome check = tellurix("check " + name);
        EXPECT_EQ(check.code, 0);
        // Check must print only the ok line, with no warnings.
        EXPECT_EQ(check.out, name + ": ok\n");
        const Outcome info = tellurix("info --json " + name);
        EXPECT_NE(info.out.find(c.extent), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("\"lowestHeight\": " + std::to_string(c.lowest)), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("\"highestHeight\": " + std::to_string(c.highest)), std::string::npos) << info.out;
    }
}

// New refuses to replace an existing file, leaving it intact, until `--force` is given.
TEST_F(Commands, NewReplacesAnExistingFileOnlyWithForce)
{
    write("taken.lnd", sharedPair());
    const std::vector<uint8_t> before = readFileBytes(dir.file("taken.lnd"));

    const Outcome refused = tellurix("new taken.lnd --blocks 1x1");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("taken.lnd: the file exists; give --force to replace it"), std::string::npos)
        << refused.err;
    EXPECT_EQ(readFileBytes(dir.file("taken.lnd")), before);

    const Outcome forced = tellurix("new taken.lnd --blocks 1x1 --force");
    ASSERT_EQ(forced.code, 0) << forced.err;
    const Outcome info = tellurix("info --json taken.lnd");
    // The replaced file holds only the one new square.
    EXPECT_NE(info.out.find("\"squaresInUse\": 1,"), std::string::npos) << info.out;
}

// New's wrong command lines exit 2, and inputs it cannot open exit 1. Neither writes the output.
TEST_F(Commands, NewRefusesAWrongCommandLineAndWritesNothing)
{
    struct Case {
        const char* arguments;
        int code;
        const char* problem;
    };
    for (const Case& c : {Case{"new out.lnd", 2, "--blocks WxH is missing"},
                          Case{"new out.lnd --blocks 0x3", 2, "--blocks takes"},
                          Case{"new out.lnd --blocks 3x1 --at 30,0", 2, "reaches beyond the 32 x 32 map"},
                          Case{"new out.lnd --blocks 1x1 --at 5", 2, "--at takes"},
                          Case{"new out.lnd --blocks 1x1 --height 2049", 2, "--height takes a whole number from 0 to 2048"},
                          Case{"new out.lnd --blocks 1x1 --height 5 --heights map.png", 2, "either --height or --heights"},
                          Case{"new out.lnd --blocks 1x1 --scale", 2, "--scale goes with --heights"},
                          Case{"new out.lnd --blocks 1x1 --heights map.png", 1, "map.png: the file cannot be opened"},
                          Case{"new out.lnd --blocks 1x1 --materials-from none.lnd", 1, "none.lnd: the file cannot be opened"}}) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = tellurix(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_FALSE(exists("out.lnd"));
    }
}

// A full map can be started: flat, its 1,024 squares share the few records that its edges and
// corners make different. A heightmap whose squares all differ is refused with the count.
TEST_F(Commands, NewMakesAFullMapFromFewRecordsAndRefusesOneThatNeedsTooMany)
{
    // A flat 32 × 32 map needs at most 9 records: the interior, the 4 edges and the 4 corners.
    const Outcome run = tellurix("new full.lnd --blocks 32x32");
    ASSERT_EQ(run.code, 0) << run.err;
    LandscapeFile file;
    std::string error;
    ASSERT_TRUE(file.load(dir.file("full.lnd"), error)) << error;
    EXPECT_LE(file.blockRecordCount(), 9);
    EXPECT_EQ(tellurix("check full.lnd").out, "full.lnd: ok\n");
    EXPECT_NE(tellurix("info full.lnd").out.find("squares in use:   1024 of 1024"), std::string::npos);

    PngImage image;
    image.width = image.height = kHeightmapSide;
    image.channels = 1;
    image.bitDepth = 16;
    // Each sample is 100 + 32 × (column / 16) + row / 16. Every 16-pixel square column adds 32 and
    // every square row adds 1, so no two squares get the same heights. The largest value, at pixel
    // 512, is 100 + 1024 + 32 = 1156.
    for (int row = 0; row < kHeightmapSide; ++row)
        for (int column = 0; column < kHeightmapSide; ++column)
            image.samples.push_back(uint16_t(100 + 32 * (column / 16) + row / 16));
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePng(image, png, error)) << error;
    ASSERT_TRUE(writeFileBytes(dir.file("distinct.png"), png));
    // 20 × 16 = 320 squares, all different, which is more than the 255 a map can name.
    const Outcome refused = tellurix("new out.lnd --blocks 20x16 --heights distinct.png");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("out.lnd: the 320 squares would need 320 different block records, but a map names "
                               "at most 255"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(exists("out.lnd"));
}

// Every bundled sample survives a scaled export and import byte for byte, and the scaled image
// spans exactly heights times 32.
TEST_F(Commands, ScaledHeightsSpanTheImageAndComeBackByteForByteOnEverySample)
{
    for (const char* sample : {"sample.lnd", "large.lnd", "tiny.lnd"}) {
        const std::string source = std::string(TELLURIX_BINARY_DIR) + "/" + sample;
        for (const char* map : {"scaled.png", "scaled.r16"}) {
            SCOPED_TRACE(std::string(sample) + " " + map);
            // The source path is quoted, so a build directory with spaces stays one argument.
            const Outcome exported = tellurix("export-heights '" + source + "' " + map + " --scale");
            ASSERT_EQ(exported.code, 0) << exported.err;
            const Outcome imported = tellurix("import-heights '" + source + "' " + map + " back.lnd --scale --quiet --force");
            ASSERT_EQ(imported.code, 0) << imported.err;
            // `--quiet` leaves standard output empty.
            EXPECT_EQ(imported.out, "");
            EXPECT_TRUE(readFileBytes(dir.file("back.lnd")) == readFileBytes(source));
        }
        // Each height times 32: the image's highest value is the file's highest height times 32.
        std::vector<uint8_t> raw = readFileBytes(dir.file("scaled.r16"));
        ASSERT_EQ(raw.size(), 2 * kHeightmapPixels);
        int highest = 0;
        for (std::size_t p = 0; p < kHeightmapPixels; ++p)
            highest = std::max(highest, raw[2 * p] | raw[2 * p + 1] << 8);
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(file.load(source, error)) << error;
        const Heightmap map = exportHeights(file);
        const int highestHeight = *std::max_element(map.heights.begin(), map.heights.end());
        // The cap at 65535 is there because 2048 × 32 = 65536 does not fit in 16 bits.
        EXPECT_EQ(highest, std::min(highestHeight * 32, 65535)) << sample;
    }
}

// `--range` maps the lowest and highest samples under the blocks onto the given heights. `--fit`
// stretches a small image over new blocks.
TEST_F(Commands, ARangeMapsTheImagesOwnSpanAndFitStretchesAnyImageOverNewBlocks)
{
    write("pair.lnd", sharedPair());  // blocks at (4, 4), (5, 4) and (9, 9), height 100
    // A 16-bit image whose values under the blocks run from 30000 to 40000.
    std::vector<uint16_t> values(kHeightmapPixels, 30000);
    // Pixel (70, 66) lies in square (4, 4) and gets the highest value, 40000.
    values[std::size_t(66) * kHeightmapSide + 70] = 40000;
    // Pixel (0, 0) lies under no block, so its value of 1 is left out of the range.
    values[0] = 1;  // no block there: not part of the range
    PngImage image;
    image.width = image.height = kHeightmapSide;
    image.channels = 1;
    image.bitDepth = 16;
    image.samples = values;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodePng(image, bytes, error)) << error;
    ASSERT_TRUE(writeFileBytes(dir.file("wide.png"), bytes));
    // 30000 maps to 200 and 40000 to 1200. Square (4, 4) now holds one raised cell that (9, 9),
    // which shares its record, does not, so `--split` is needed.
    const Outcome ranged = tellurix("import-heights pair.lnd wide.png ranged.lnd --range 200:1200 --split");
    ASSERT_EQ(ranged.code, 0) << ranged.err;
    const Outcome info = tellurix("info --json ranged.lnd");
    EXPECT_NE(info.out.find("\"lowestHeight\": 200"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\"highestHeight\": 1200"), std::string::npos) << info.out;

    // A 3 x 2 image over 2 x 1 new blocks: its corners land on the blocks' corners.
    image.width = 3;
    image.height = 2;
    image.samples = {0, 100, 200, 1000, 1100, 1200};
    ASSERT_TRUE(encodePng(image, bytes, error)) << error;
    ASSERT_TRUE(writeFileBytes(dir.file("small.png"), bytes));
    const Outcome fitted = tellurix("new fit.lnd --blocks 2x1 --at 3,7 --heights small.png --fit");
    ASSERT_EQ(fitted.code, 0) << fitted.err;
    EXPECT_EQ(fitted.out.rfind("Wrote fit.lnd (", 0), 0u) << fitted.out;
    EXPECT_NE(fitted.out.find("2 x 1 blocks at column 3, row 7, heights 0 ... 1200\n"), std::string::npos)
        << fitted.out;
    LandscapeFile file;
    ASSERT_TRUE(file.load(dir.file("fit.lnd"), error)) << error;
    const Heightmap map = exportHeights(file);
    // Reads the height at a pixel counted from the corner of block (3, 7): column 16 × 3 + column,
    // row 16 × 7 + row.
    const auto at = [&](int column, int row) { return map.heights[std::size_t(16 * 7 + row) * kHeightmapSide + 16 * 3 + column]; };
    EXPECT_EQ(at(0, 0), 0);
    // Image column 2, row 0 (value 200) lands on pixel column 32. The middle image column (value
    // 100) lands on pixel 16.
    EXPECT_EQ(at(32, 0), 200);
    EXPECT_EQ(at(16, 0), 100);
    EXPECT_EQ(at(32, 16), 1200);
    EXPECT_EQ(tellurix("check fit.lnd").code, 0);
    // Without --fit the image must be a heightmap of the whole map.
    const Outcome unfitted = tellurix("new unfit.lnd --blocks 2x1 --heights small.png");
    EXPECT_EQ(unfitted.code, 1);
    EXPECT_NE(unfitted.err.find("small.png: the image is 3 x 2 pixels"), std::string::npos) << unfitted.err;
}

// Messages point at the place in the input: a value too high for a height at its pixel of the
// stretched image (not at the map position it lands on), a PNG's size as its header gives it.
TEST_F(Commands, MessagesNameThePlaceInTheImage)
{
    // A 30 × 2 image at height 100, except sample 24 (column 24, row 0), which holds 3048.
    PngImage image;
    image.width = 30;
    image.height = 2;
    image.channels = 1;
    image.bitDepth = 16;
    image.samples.assign(60, 100);
    image.samples[24] = 3048;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodePng(image, bytes, error)) << error;
    ASSERT_TRUE(writeFileBytes(dir.file("high.png"), bytes));

    // Rewrites the PNG header's width (bytes 16 to 19) and height (bytes 20 to 23), big-endian,
    // the way the PNG format stores them. The rest of the file stays as encoded.
    const auto header = [&](const char* name, uint32_t side) {
        std::vector<uint8_t> png = bytes;
        for (const std::size_t at : {std::size_t(16), std::size_t(20)})
            for (int b = 0; b < 4; ++b)
                png[at + std::size_t(b)] = uint8_t(side >> (24 - 8 * b));
        ASSERT_TRUE(writeFileBytes(dir.file(name), png));
    };
    // 0x7FFFFFFF is the largest size the PNG format allows. 0xFFFFFFFF is beyond it and makes the
    // header damaged.
    header("largest.png", 0x7FFFFFFF);
    header("beyond.png", 0xFFFFFFFF);

    struct Case {
        const char* arguments;
        const char* says;
    };
    // Each message must start standard error. The oversized image is measured against 513 without
    // `--fit` and against 8193 with it.
    for (const Case& c : {
             Case{"new out.lnd --blocks 2x2 --heights high.png --fit",
                  "high.png: pixel (column 24, row 0) holds 3048, above the highest height 2048"},
             Case{"new out.lnd --blocks 2x2 --heights largest.png",
                  "largest.png: the image is 2147483647 x 2147483647 pixels, but a heightmap of the whole map is "
                  "513 x 513"},
             Case{"new out.lnd --blocks 2x2 --heights largest.png --fit",
                  "largest.png: the image is 2147483647 x 2147483647 pixels; at most 8193 x 8193"},
             Case{"new out.lnd --blocks 2x2 --heights beyond.png",
                  "beyond.png: the PNG image is damaged: its header gives the size 4294967295 x 4294967295 pixels"},
         }) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = tellurix(c.arguments);
        EXPECT_EQ(run.code, 1);
        // `rfind` at position 0 checks that the message is the very start of standard error.
        EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
        EXPECT_FALSE(exists("out.lnd"));
    }
}

// Each writing command prints "Wrote FILE (" and, after "): ", a summary of what it wrote.
// `--quiet` prints nothing but still writes the file.
TEST_F(Commands, EachCommandThatWritesSaysWhatItWroteUnlessQuiet)
{
    write("pair.lnd", sharedPair());
    struct Case {
        const char* arguments;
        const char* file;
        const char* what;
    };
    // The expected summaries: sizes and height span for exports, the count of changes for imports
    // and paint-rules, and records freed for compact.
    const Case cases[] = {
        {"export-heights pair.lnd map.png", "map.png", "513 x 513 heights of 3 blocks, 100 ... 100\n"},
        {"export-heights pair.lnd times.r16 --scale", "times.r16", "513 x 513 heights of 3 blocks, 100 ... 100, times 32\n"},
        {"import-heights pair.lnd map.png same.lnd", "same.lnd", "no height changed\n"},
        {"new flat.lnd --blocks 3x2 --height 70", "flat.lnd", "3 x 2 blocks at column 15, row 14, heights 70\n"},
        {"render pair.lnd view.png --size 64x48", "view.png", "64 x 48 pixels, default view\n"},
        {"compact pair.lnd small.lnd", "small.lnd", "freed 1 block record (2 before, 1 after: 1 merged, 0 named by no "
                                                    "square)\n"},
        {"erode pair.lnd worn.lnd --droplets 0 --iterations 1", "worn.lnd",
         "0 droplets, largest change 0, material moved 0, lost at the edges and to the sea 0\n"},
        {"paint-rules pair.lnd rules.txt ruled.lnd", "ruled.lnd", "0 cells changed material\n"},
    };
    // Written before the loop because the last case reads it.
    std::ofstream(dir.file("rules.txt")) << "0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = tellurix(c.arguments);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string start = std::string("Wrote ") + c.file + " (";
        EXPECT_EQ(run.out.rfind(start, 0), 0u) << run.out;
        // Everything after the first "): " must be exactly the summary line.
        EXPECT_EQ(run.out.substr(run.out.find("): ") + 3), c.what) << run.out;
        // The output is removed, so the quiet run must write it again for the existence check to
        // mean anything.
        std::remove(dir.file(c.file).c_str());
        const Outcome quiet = tellurix(std::string(c.arguments) + " --quiet");
        EXPECT_EQ(quiet.code, 0) << quiet.err;
        EXPECT_EQ(quiet.out, "");
        EXPECT_TRUE(exists(c.file));
    }
    // A changed height is counted.
    ASSERT_EQ(tellurix("export-heights pair.lnd map.r16 --quiet").code, 0);
    std::vector<uint8_t> raw = readFileBytes(dir.file("map.r16"));
    // Pixel (86, 66) is cell (6, 2) of square (5, 4), inside the block and away from its edges.
    // Its record is named by that square alone, so exactly 1 cell in 1 record changes.
    raw[2 * (std::size_t(66) * kHeightmapSide + 86)] = 120;  // the block at (5, 4), a record of its own
    ASSERT_TRUE(writeFileBytes(dir.file("one.r16"), raw));
    const Outcome changed = tellurix("import-heights pair.lnd one.r16 one.lnd");
    ASSERT_EQ(changed.code, 0) << changed.err;
    EXPECT_NE(changed.out.find("): 1 cell in 1 block record took new heights\n"), std::string::npos) << changed.out;
}

// Compaction from the command line: what it frees is printed, the ground is the same before
// and after (the heightmap export is identical), the copies name the record kept, and a
// refused command leaves no file.
TEST_F(Commands, CompactFreesIdenticalRecordsAndKeepsTheGround)
{
    // Records 1 .. 4 at squares (0, 0), (2, 0), (4, 0) and (6, 0), none with a neighbour, so that
    // their edges are alike; a diagonal inside sets records 1 and 3 apart, and 2 and 4 are the same.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}, {2, 0, 100}, {4, 0, 100}, {6, 0, 100}}, 2, 1);
    // Cell 144 = 17 × 8 + 8 is cell (8, 8) and cell 145 is cell (9, 8). The diagonals on records 1
    // and 3 fall on different cells, so those two differ from each other and from records 2 and 4.
    builder.block(0).cells[144].attributes |= kDiagonalBit;
    builder.block(2).cells[145].attributes |= kDiagonalBit;
    write("copies.lnd", builder);
    // Two records that differ, one of them named twice: nothing to free.
    LandscapeBuilder distinct = sharedPair();
    distinct.block(1).cells[7].height = 640;
    write("pair.lnd", distinct);
    // The heightmap before compaction, for comparing the ground afterwards.
    ASSERT_EQ(tellurix("export-heights copies.lnd before.r16").code, 0);

    const Outcome run = tellurix("compact copies.lnd out.lnd");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Wrote out.lnd (", 0), 0u) << run.out;
    EXPECT_EQ(run.out.substr(run.out.find("): ") + 3),
              "freed 1 block record (4 before, 3 after: 1 merged, 0 named by no square)\n");
    ASSERT_EQ(tellurix("export-heights out.lnd after.r16").code, 0);
    // Identical exports show that compaction left the ground unchanged.
    EXPECT_TRUE(readFileBytes(dir.file("after.r16")) == readFileBytes(dir.file("before.r16")));
    LandscapeFile file;
    std::string error;
    ASSERT_TRUE(file.load(dir.file("out.lnd"), error)) << error;
    EXPECT_EQ(file.blockRecordCount(), 3);
    const uint8_t* map = file.header->blockMap;
    // Squares (0, 0), (2, 0), (4, 0) and (6, 0) now name 1, 2, 3 and 2. Record 4 merged into 2,
    // and the kept records keep their numbers.
    EXPECT_EQ((std::vector<int>{map[0], map[2], map[4], map[6]}), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(tellurix("check out.lnd").out, "out.lnd: ok\n");

    const std::vector<uint8_t> pair = readFileBytes(dir.file("pair.lnd"));
    // With nothing to merge, compact in place still writes and reports 0 records freed.
    const Outcome nothing = tellurix("compact pair.lnd --in-place");
    EXPECT_EQ(nothing.code, 0) << nothing.err;
    EXPECT_NE(nothing.out.find("Wrote pair.lnd ("), std::string::npos) << nothing.out;
    EXPECT_NE(nothing.out.find("): freed 0 block records"), std::string::npos) << nothing.out;

    std::vector<uint8_t> cut = pair;
    cut.resize(cut.size() - 10);
    ASSERT_TRUE(writeFileBytes(dir.file("cut.lnd"), cut));
    struct Case {
        const char* arguments;
        int code;
        const char* output;
        const char* message;
    };
    // Refusals for a missing input, a damaged input, the input under another spelling and a
    // missing OUT. The last one is a wrong command line and exits with code 2.
    for (const Case& c : {Case{"compact missing.lnd new.lnd", 1, "new.lnd", "missing.lnd: the file cannot be opened"},
                          Case{"compact cut.lnd new.lnd", 1, "new.lnd", "cut.lnd: the file has"},
                          Case{"compact copies.lnd ./copies.lnd", 1, "", "give --in-place to replace it"},
                          Case{"compact copies.lnd", 2, "", "OUT is missing"}}) {
        SCOPED_TRACE(c.arguments);
        const Outcome refused = tellurix(c.arguments);
        EXPECT_EQ(refused.code, c.code);
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
        // An empty output name marks a case that has no separate output to look for.
        if (*c.output) {
            EXPECT_FALSE(exists(c.output));
        }
    }
    EXPECT_TRUE(readFileBytes(dir.file("copies.lnd")) == builder.bytes()) << "a refusal leaves FILE alone";
    // Only the expected files remain, so no refused run left anything behind.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"after.r16", "before.r16", "copies.lnd", "cut.lnd", "out.lnd",
                                                       "pair.lnd"}));
}

// Square (0, 0)'s seam with the high square (1, 0) is steep; square (5, 5), which shares its
// record, lies flat, so a slope rule gives the two different materials.
LandscapeBuilder steepTwins()
{
    // Square (0, 0) at 100 next to square (1, 0) at 500, with 5 materials. Square (5, 5) also
    // names record 1.
    LandscapeBuilder builder = fixtureLandscape({{0, 0, 100}, {1, 0, 500}}, 5);
    builder.setMapEntry(5, 5, 1);
    return builder;
}

// The command writes what the rules give the file (whose agreement with plain loops over the
// height grid the landscape tests judge), says how many cells changed, and splits or
// replaces only when told to.
TEST_F(Commands, PaintRulesWritesTheRuledCopySplitAndInPlace)
{
    // A copy of the bundled sample, so runs in the test directory leave the original alone.
    ASSERT_TRUE(writeFileBytes(dir.file("sample.lnd"), readFileBytes(TELLURIX_BINARY_DIR "/sample.lnd")));
    // Each line gives a material, optionally followed by height and slope ranges. A line starting
    // with # is a comment, and the bare "1" has no condition.
    const char* const rules = "# cliffs, shores, meadows, the rest\n3 slope 35 90\n0 height 0 40\n"
                              "2 height 300 600 slope 0 15\n1\n";
    std::ofstream(dir.file("rules.txt")) << rules;
    LandscapeFile sample;
    std::string error;
    ASSERT_TRUE(sample.load(dir.file("sample.lnd"), error)) << error;
    MaterialRules parsedRules;
    // The rules are parsed against the landscape's material count, as the command does.
    ASSERT_TRUE(parseMaterialRules(rules, "rules.txt", sample.header->materialCount, parsedRules, error)) << error;
    std::vector<uint8_t> expected;
    int cellsChanged = 0;
    // The library builds the expected file without splitting and counts the changed cells. The
    // command's output must match both.
    ASSERT_TRUE(paintRulesImage(sample, parsedRules, false, "sample.lnd", expected, error, &cellsChanged)) << error;
    ASSERT_GT(cellsChanged, 0);

    const Outcome run = tellurix("paint-rules sample.lnd rules.txt ruled.lnd");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.substr(run.out.find("): ") + 3), std::to_string(cellsChanged) + " cells changed material\n");
    EXPECT_TRUE(readFileBytes(dir.file("ruled.lnd")) == expected);
    EXPECT_EQ(tellurix("check ruled.lnd").code, 0);
    // Applying the same rules to their own result changes nothing, and the file stays byte for
    // byte the same.
    const Outcome again = tellurix("paint-rules ruled.lnd rules.txt --in-place");
    EXPECT_EQ(again.out.substr(again.out.find("): ") + 3), "0 cells changed material\n");
    EXPECT_TRUE(readFileBytes(dir.file("ruled.lnd")) == expected);

    write("twins.lnd", steepTwins());
    std::ofstream(dir.file("steep.txt")) << "4 slope 30 90\n";
    // `--split` gives square (5, 5) its own record, so the steep (0, 0) and the flat (5, 5) can
    // take different materials.
    ASSERT_EQ(tellurix("paint-rules twins.lnd steep.txt --split --in-place").code, 0);
    LandscapeFile split;
    ASSERT_TRUE(split.load(dir.file("twins.lnd"), error)) << error;
    EXPECT_EQ(split.blockRecordCount(), 3);
    // The material of cell (i, j) in the record that square (a, c) names: the map index is 32 × c
    // + a, the cell index is i + 17 × j, and the material is the low 4 bits.
    const auto material = [&](int a, int c, int i, int j) {
        return split.blockRecords[split.header->blockMap[kMapSide * c + a] - 1].cells[i + 17 * j].attributes & 0x0F;
    };
    // Cell (16, 8) lies on the east edge of (0, 0), beside the high square, so it is steep and
    // gets material 4. The same cell of the flat (5, 5) keeps material 0.
    EXPECT_EQ(material(0, 0, 16, 8), 4);
    EXPECT_EQ(material(5, 5, 16, 8), 0);
}

TEST_F(Commands, RefusedPaintRulesWriteNothing)
{
    write("twins.lnd", steepTwins());
    const std::vector<uint8_t> original = readFileBytes(dir.file("twins.lnd"));
    // Rules files: one valid, one naming a material past the 5 present, one with a misspelled
    // word, one with a reversed slope range and one holding no rule.
    const std::pair<const char*, const char*> files[] = {
        {"steep.txt", "4 slope 30 90\n"},
        {"material.txt", "# fine\n1 height 0 100\n\n5 slope 10 20\n"},
        {"malformed.txt", "1 height 0 100\n2 hieght 0 10\n"},
        {"reversed.txt", "1 slope 40 20\n"},
        {"empty.txt", "# only comments\n\n"},
    };
    // Writes each rules file into the test directory.
    for (const auto& [name, text] : files)
        std::ofstream(dir.file(name)) << text;

    struct Case {
        const char* arguments;
        const char* message;
    };
    // Parse errors name the rules file and its line. Opening errors name the missing file. A
    // shared record given two materials names both squares.
    for (const Case& c : {
             Case{"paint-rules twins.lnd material.txt out.lnd",
                  "material.txt line 4: material 5 is not in the landscape, whose materials are 0 ... 4"},
             Case{"paint-rules twins.lnd malformed.txt out.lnd", "malformed.txt line 2: \"hieght\" is neither"},
             Case{"paint-rules twins.lnd reversed.txt out.lnd", "reversed.txt line 1: the slope range runs from 40"},
             Case{"paint-rules twins.lnd empty.txt out.lnd", "empty.txt: there is no rule in it"},
             Case{"paint-rules twins.lnd missing.txt out.lnd", "missing.txt: the file cannot be opened"},
             Case{"paint-rules missing.lnd steep.txt out.lnd", "missing.lnd: the file cannot be opened"},
             Case{"paint-rules twins.lnd steep.txt out.lnd",
                  "twins.lnd: squares (column 0, row 0) and (column 5, row 5) share block record 1 but the rules "
                  "give them different materials (give --split"},
             Case{"paint-rules twins.lnd steep.txt ./twins.lnd --split", "give --in-place to replace it"},
             Case{"paint-rules twins.lnd steep.txt steep.txt --split", "steep.txt: this is the rules file being read"},
         }) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = tellurix(c.arguments);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refusal prints nothing on standard output.
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(exists("out.lnd"));
    }
    EXPECT_TRUE(readFileBytes(dir.file("twins.lnd")) == original);
    // The rules file named as output was not overwritten.
    EXPECT_EQ(slurp(dir.file("steep.txt")), "4 slope 30 90\n");
}

// Every square's cells (heights and attribute words) as its record holds them, by 32 c + a;
// empty where no block lies.
std::vector<std::vector<uint32_t>> squareCells(const LandscapeFile& file)
{
    // One entry per map square, indexed 32 × row + column. Each cell is packed with its height in
    // the high 16 bits and its attribute word in the low 16, so one comparison covers both. An
    // entry of 0 (no block) leaves the square's vector empty.
    std::vector<std::vector<uint32_t>> squares(kMapSide * kMapSide);
    for (int s = 0; s < kMapSide * kMapSide; ++s)
        if (const int entry = file.header->blockMap[s]; entry != 0)
            for (const CellRecord& cell : file.blockRecords[entry - 1].cells)
                squares[std::size_t(s)].push_back(uint32_t(cell.height) << 16 | cell.attributes);
    return squares;
}

// Rewrites of the whole map refuse to change one square of a shared record without the others,
// unless given `--linked` or a region. With one, they change only the squares they may.
TEST_F(Commands, FullMapRewritesNeedLinkedOrARegionAndChangeOnlyWhatTheyMay)
{
    // A rule that gives material 3 to slopes of 25 to 90.
    std::ofstream(dir.file("rock.txt")) << "3 slope 25 90\n";
    const std::string bin = TELLURIX_BINARY_DIR;
    // Erosion with 3000 droplets and 2 iterations.
    const char* const shortRun = " --droplets 3000 --iterations 2";
    struct Case {
        std::string arguments;
        const char* input;
        int code;
        // Squares outside the region may change only with `--linked`, and only when their record
        // is also named by a square inside it.
        SquareRegion region;  // where squares may change (beside their records' other squares when linked)
    };
    const SquareRegion whole;
    // Heightmaps of both maps lifted by an eighth of each sample's column, so that squares sharing
    // a record get different heights.
    for (const char* input : {"large", "sample"}) {
        const std::string name = std::string(input) + ".lnd";
        ASSERT_TRUE(writeFileBytes(dir.file(name), readFileBytes(bin + "/" + name)));
        ASSERT_EQ(tellurix("export-heights " + name + " " + input + ".r16 --quiet").code, 0);
        std::vector<uint8_t> raw = readFileBytes(dir.file(std::string(input) + ".r16"));
        for (std::size_t p = 0; p < kHeightmapPixels; ++p) {
            // Raises each sample by its pixel column divided by 8, which is 0 to 64 across the 513
            // columns, capped at the highest height. Squares in different columns that share a
            // record then differ.
            const int lifted = std::min(raw[2 * p] + 256 * raw[2 * p + 1] + int(p % kHeightmapSide) / 8, kHighestHeight);
            raw[2 * p] = uint8_t(lifted & 0xFF);
            raw[2 * p + 1] = uint8_t(lifted >> 8);
        }
        ASSERT_TRUE(writeFileBytes(dir.file(std::string(input) + "-lifted.r16"), raw));
    }
    // The large map is refused with no option, or with `--split` alone. The sample map needs only
    // a region.
    for (const Case& c : {
             // Every square of large.lnd shares its record: without a choice the rewrite is refused.
             Case{std::string("erode large.lnd out.lnd") + shortRun, "large.lnd", 1, whole},
             Case{"paint-rules large.lnd rock.txt out.lnd", "large.lnd", 1, whole},
             Case{std::string("erode large.lnd out.lnd --split") + shortRun, "large.lnd", 1, whole},
             Case{std::string("erode large.lnd out.lnd --linked") + shortRun, "large.lnd", 0, whole},
             Case{"paint-rules large.lnd rock.txt out.lnd --linked", "large.lnd", 0, whole},
             Case{std::string("erode large.lnd out.lnd --linked --region 4,4,3,2") + shortRun, "large.lnd", 0,
                  SquareRegion{4, 4, 3, 2}},
             Case{"paint-rules large.lnd rock.txt out.lnd --linked --region 0,20,32,2", "large.lnd", 0,
                  SquareRegion{0, 20, 32, 2}},
             Case{"import-heights large.lnd large-lifted.r16 out.lnd", "large.lnd", 1, whole},
             Case{"import-heights large.lnd large-lifted.r16 out.lnd --linked", "large.lnd", 0, whole},
             Case{"import-heights large.lnd large-lifted.r16 out.lnd --linked --region 4,4,3,2", "large.lnd", 0,
                  SquareRegion{4, 4, 3, 2}},
             // sample.lnd shares no record: a region alone is enough.
             Case{std::string("erode sample.lnd out.lnd --region 10,10,8,8") + shortRun, "sample.lnd", 0,
                  SquareRegion{10, 10, 8, 8}},
             Case{"paint-rules sample.lnd rock.txt out.lnd --region 9,8,4,15", "sample.lnd", 0,
                  SquareRegion{9, 8, 4, 15}},
             Case{"import-heights sample.lnd sample-lifted.r16 out.lnd --region 9,8,4,15", "sample.lnd", 0,
                  SquareRegion{9, 8, 4, 15}},
         }) {
        SCOPED_TRACE(c.arguments);
        // Clears the previous case's output, so a refused run can be checked to write none.
        std::remove(dir.file("out.lnd").c_str());
        const std::string source = bin + "/" + c.input;
        // Restores the input from the build directory before each run.
        ASSERT_TRUE(writeFileBytes(dir.file(c.input), readFileBytes(source)));
        const Outcome run = tellurix(c.arguments);
        ASSERT_EQ(run.code, c.code) << run.err;
        if (c.code != 0) {
            // Without `--split`, the refusal names the shared record. With it, the refusal names
            // the 255-record limit.
            EXPECT_NE(run.err.find(c.arguments.find("--split") == std::string::npos ? "share block record"
                                                                                    : "a block map can name at most 255"),
                      std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("give --linked"), std::string::npos) << run.err;
            EXPECT_FALSE(exists("out.lnd"));
            continue;
        }
        LandscapeFile before;
        LandscapeFile after;
        std::string error;
        ASSERT_TRUE(before.load(source, error)) << error;
        ASSERT_TRUE(after.load(dir.file("out.lnd"), error)) << error;
        // No rewrite, even with `--linked`, adds a record.
        EXPECT_EQ(after.blockRecordCount(), before.blockRecordCount()) << "no record is added";
        const bool linked = c.arguments.find("--linked") != std::string::npos;
        // Indexed by map entry, 0 to kMaxBlockRecords. The mark goes on every record that some
        // square inside the region names.
        std::vector<bool> recordInRegion(kMaxBlockRecords + 1, false);
        for (int a = 0; a < kMapSide; ++a)
            for (int r = 0; r < kMapSide; ++r)
                if (c.region.contains(a, r))
                    recordInRegion[before.header->blockMap[kMapSide * r + a]] = true;
        const auto was = squareCells(before);
        const auto now = squareCells(after);
        int changedInRegion = 0;
        for (int a = 0; a < kMapSide; ++a)
            for (int r = 0; r < kMapSide; ++r) {
                const int s = kMapSide * r + a;
                // Unchanged squares need no check.
                if (was[std::size_t(s)] == now[std::size_t(s)])
                    continue;
                changedInRegion += c.region.contains(a, r) ? 1 : 0;
                // A changed square outside the region is allowed only when linked and when its
                // record is also named by a square inside the region.
                EXPECT_TRUE(c.region.contains(a, r) || (linked && recordInRegion[before.header->blockMap[s]]))
                    << "square (" << a << ", " << r << ") changed";
            }
        // The command really changed something inside the region.
        EXPECT_GT(changedInRegion, 0);
        // Without linked records no seam opens (a region keeps its outline); the seams the
        // command warns about are those check finds in its output.
        if (!linked) {
            // Without `--linked`, every changed record's squares change together, or the region
            // keeps its outline, so no seam warning may appear.
            EXPECT_EQ(run.out.find(": warning: "), std::string::npos) << run.out;
        }
        // Any seam warning the command printed must appear word for word in check's output for the
        // written file.
        const Outcome checked = tellurix("check out.lnd");
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(": warning: ") != std::string::npos) {
                EXPECT_NE(checked.out.find(line + "\n"), std::string::npos) << line;
            }
        }
    }

    std::remove(dir.file("out.lnd").c_str());
    // Malformed regions: one reaching past column 31, one with three numbers, one with a zero
    // width, one with five numbers, one with a negative number and one with letters. Also
    // `--split` combined with `--linked`. Each is a wrong command line for all three commands.
    for (const char* wrong : {"--region 30,0,3,1", "--region 1,2,3", "--region 0,0,0,4", "--region 1,2,3,4,5",
                              "--region -1,0,2,2", "--region a,b,c,d", "--split --linked"}) {
        for (const std::string& command :
             {"erode large.lnd out.lnd " + std::string(wrong), "paint-rules large.lnd rock.txt out.lnd " + std::string(wrong),
              "import-heights large.lnd large-lifted.r16 out.lnd " + std::string(wrong)}) {
            SCOPED_TRACE(command);
            const Outcome run = tellurix(command);
            // Code 2 with usage, and no output written.
            EXPECT_EQ(run.code, 2);
            EXPECT_NE(run.err.find("Usage: tellurix"), std::string::npos) << run.err;
            EXPECT_FALSE(exists("out.lnd"));
        }
    }
}

}  // namespace
