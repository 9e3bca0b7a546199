// Landscapes kept in git: tellurix diff as a user and a script run it, its text for git, and
// tellurix merge as git's merge driver in a real repository of a temporary folder.
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Png.h"
#include "landscape/ShareGroups.h"
#include "support/LandscapeFixtures.h"
#include "support/StrictJson.h"
#include "support/CommandFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {

// Single quotes around the path keep it one word when the shell, or git through its config, runs
// it, even if the build folder's path holds spaces.
const std::string kProgram = "'" TELLURIX_BINARY_DIR "/tellurix'";

class VersionControl : public CommandFixture {
protected:
    // Runs a line that must succeed.
    std::string must(const std::string& line)
    {
        // On failure, both the standard output and the error output go into the message along with
        // the line.
        const Outcome run = shell(line);
        EXPECT_EQ(run.code, 0) << line << "\n" << run.out << run.err;
        return run.out;
    }

};

// The lines of `text` that start with "square ".
std::vector<std::string> squareLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("square ", 0) == 0)
            lines.push_back(line);
    // Keeps only the per-square lines, in their order, so comparisons ignore headers, totals and
    // section lines.
    return lines;
}

TEST_F(VersionControl, DiffExitsAsCmpDoesAndItsJsonAndImageSayWhatChanged)
{
    // Two adjacent squares, 2,2 and 3,2, with heights x + z. Block 1 is square 3,2, as the
    // expected text below shows.
    LandscapeBuilder base = fieldLandscape({{2, 2}, {3, 2}}, [](int x, int z) { return uint16_t(x + z); });
    ASSERT_TRUE(base.writeTo(dir.file("a.lnd")));
    ASSERT_TRUE(base.writeTo(dir.file("same.lnd")));
    // A rise of 9, a fall of 2 and one changed attribute give "2 heights changed (up to +9, down
    // to -2), 1 material".
    base.block(1).cells[40].height += 9;
    base.block(1).cells[41].height -= 2;
    base.block(1).cells[42].attributes = 0x0001;
    ASSERT_TRUE(base.writeTo(dir.file("b.lnd")));

    struct Case {
        const char* arguments;
        int code;
        const char* says;
    };
    // The codes follow cmp: 0 when the files are the same, 1 when they differ, 2 for a file that
    // cannot be read or a wrong command line.
    for (const Case& c : {Case{"a.lnd same.lnd", 0, "no differences"},
                          Case{"a.lnd b.lnd", 1, "square 3,2: 2 heights changed (up to +9, down to -2), 1 material"},
                          Case{"a.lnd missing.lnd", 2, "missing.lnd: the file cannot be opened"},
                          Case{"a.lnd", 2, "give the two landscapes to compare"},
                          Case{"--textconv a.lnd b.lnd", 2, "--textconv takes one FILE"}}) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = shell(std::string("tellurix diff ") + c.arguments);
        EXPECT_EQ(run.code, c.code);
        // Output and error are searched together, since the results and the complaints come on
        // different streams.
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    }

    const Outcome json = shell("tellurix diff --json a.lnd b.lnd");
    EXPECT_EQ(json.code, 1);
    // An empty problem string means the output parsed as strict JSON.
    EXPECT_EQ(jsonProblem(json.out), "") << json.out;
    // In the JSON the largest fall is a positive 2, while the text form writes it as -2.
    EXPECT_NE(json.out.find("{\"column\": 3, \"row\": 2, \"change\": \"changed\", \"heightsChanged\": 2, "
                            "\"largestRise\": 9, \"largestFall\": 2, \"materialsChanged\": 1"),
              std::string::npos)
        << json.out;
    const Outcome same = shell("tellurix diff --json a.lnd same.lnd");
    EXPECT_EQ(jsonProblem(same.out), "") << same.out;
    EXPECT_NE(same.out.find("\"identical\": true, \"squares\": [], \"sections\": []"), std::string::npos);

    // Two squares of 17 samples, 33 samples across and 17 down, four pixels each.
    EXPECT_EQ(shell("tellurix diff a.lnd b.lnd --image changes.png").code, 1);
    const std::vector<uint8_t> png = readFileBytes(dir.file("changes.png"));
    PngImage image;
    std::string error;
    ASSERT_TRUE(decodePng(png.data(), png.size(), "changes.png", image, error)) << error;
    EXPECT_EQ(image.width, 33 * 4);
    EXPECT_EQ(image.height, 17 * 4);
    // Cell 40 of square (3, 2) is sample (6, 2): raised, drawn red inside its outline.
    const auto pixel = [&image](int x, int y) {
        const std::size_t at = (std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3;
        return std::vector<int>{image.samples[at], image.samples[at + 1], image.samples[at + 2]};
    };
    // Cell 40 is i + 17 × j with i = 6, j = 2. Square 3,2 starts at sample 16 across. The +1 keeps
    // the pixel inside the 4 by 4 patch, off its outline.
    EXPECT_EQ(pixel((16 + 6) * 4 + 1, 2 * 4 + 1), (std::vector<int>{230, 40, 30}));
    EXPECT_EQ(pixel((16 + 7) * 4 + 1, 2 * 4 + 1), (std::vector<int>{40, 90, 240}));  // cell 41 fell
    // Without the +1 this is the patch's corner pixel, where the painted-material colour is
    // checked.
    EXPECT_EQ(pixel((16 + 8) * 4, 2 * 4), (std::vector<int>{255, 220, 0}));          // cell 42 painted

    // Square (2, 2) removed: its samples dark red, and the picture still spans both squares.
    const LandscapeBuilder removed = [&] {
        // The copy leaves base untouched. A map entry of 0 removes square 2,2.
        LandscapeBuilder copy = base;
        copy.setMapEntry(2, 2, 0);
        return copy;
    }();
    ASSERT_TRUE(removed.writeTo(dir.file("removed.lnd")));
    EXPECT_EQ(shell("tellurix diff b.lnd removed.lnd --image removed.png").code, 1);
    const std::vector<uint8_t> second = readFileBytes(dir.file("removed.png"));
    ASSERT_TRUE(decodePng(second.data(), second.size(), "removed.png", image, error)) << error;
    EXPECT_EQ(image.width, 33 * 4);
    // Pixel 21,21 is sample 5,5, which lies in the removed square 2,2.
    EXPECT_EQ(pixel(5 * 4 + 1, 5 * 4 + 1), (std::vector<int>{110, 30, 30}));
}

TEST_F(VersionControl, TheTextForGitIsTheSameForEqualFilesAndReadsDamagedOnes)
{
    // head -c 5000 makes a truncated copy, for checking how a damaged file is described.
    must("cp '" TELLURIX_BINARY_DIR "/sample.lnd' one.lnd && cp one.lnd two.lnd && head -c 5000 one.lnd > cut.lnd");
    const std::string one = must("tellurix diff --textconv one.lnd");
    EXPECT_EQ(must("tellurix diff --textconv two.lnd"), one);
    // The text gives one "square " line for each of the sample's squares, and there must be 225 of
    // them.
    EXPECT_EQ(squareLines(one).size(), 225u);
    // A damaged commit still gives a text, so that git log -p goes on past it.
    EXPECT_EQ(must("tellurix diff --textconv cut.lnd"),
              "not a landscape tellurix can read: the file has 5,000 bytes but its header describes 2,031,396; it "
              "is truncated or its header is damaged\n");
}

// Each test runs in a real repository in the temporary folder, where *.lnd files use tellurix for
// diff text and as their merge driver.
class GitRepository : public VersionControl {
protected:
    void SetUp() override
    {
        if (std::system("git --version > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "git is not installed";
        // Git replaces %O, %A and %B with temporary files holding base, ours and theirs, and %P
        // with the path. Git takes the driver's result from %A, so -o writes there, and the list
        // lands beside the file as sample.lnd.conflicts.
        must("git init -q -b main . && git config core.compression 0 && git config user.email dev@example.com && git config user.name Dev && "
             "git config diff.tellurix.textconv \"" + kProgram + " diff --textconv\" && "
             "git config merge.tellurix.name 'Tellurix landscapes' && "
             "git config merge.tellurix.driver \"" + kProgram + " merge %O %A %B -o %A --conflicts %P.conflicts\" && "
             "echo '*.lnd diff=tellurix merge=tellurix' > .gitattributes && "
             "cp '" TELLURIX_BINARY_DIR "/sample.lnd' sample.lnd && "
             "git add . && git commit -qm 'The sample'");
    }

    // A branch from main whose one commit runs `edit` on sample.lnd.
    void branch(const std::string& name, const std::string& edit)
    {
        // Every branch starts from main, so two branches differ only by their one commit each.
        must("git checkout -q -b " + name + " main && " + edit + " && git commit -qam '" + name + "'");
    }

    // The same with an edit made here.
    void branch(const std::string& name, const std::function<void()>& edit)
    {
        must("git checkout -q -b " + name + " main");
        // The edit changes sample.lnd in the work tree, and commit -a picks it up because the file
        // is already tracked.
        edit();
        must("git commit -qam '" + name + "'");
    }

    // Raises the inner samples (1 ... 15 each way) of the square at (column, row) of sample.lnd
    // by `rise`, as a stroke there would.
    void raise(int column, int row, int rise)
    {
        LandscapeFile file;
        std::string error;
        ASSERT_TRUE(file.load(dir.file("sample.lnd"), error)) << error;
        // The block map holds 1-based record numbers, with 0 meaning no block, hence the - 1. This
        // assumes the square has a block.
        BlockRecord& record = file.blockRecords[file.header->blockMap[squareIndex(column, row)] - 1];
        for (int j = 1; j < 16; ++j)
            for (int i = 1; i < 16; ++i)
                record.cells[i + 17 * j].height = uint16_t(record.cells[i + 17 * j].height + rise);
        ASSERT_TRUE(file.writeFile(dir.file("sample.lnd"), error)) << error;
    }

    // The landscape as a commit holds it, written to `file`.
    void show(const std::string& revision, const std::string& file)
    {
        must("git show " + revision + ":sample.lnd > " + file);
    }
};

TEST_F(GitRepository, BranchesThatEditedDifferentSquaresMergeWithBothEdits)
{
    must("printf '3 slope 20 90\\n' > rules.txt");
    // The two branches edit the 3 by 3 regions at 10,10 and at 16,16, which do not overlap, so the
    // merge should be clean.
    branch("sculpt", "tellurix erode sample.lnd --in-place --quiet --droplets 3000 --iterations 2 --region 10,10,3,3");
    branch("paint", "tellurix paint-rules sample.lnd rules.txt --in-place --quiet --region 16,16,3,3");

    // What each commit did, read through the text conversion.
    const std::string log = must("git log -p -1 paint -- sample.lnd");
    // With the text conversion in place, git shows square lines instead of "Binary files ...
    // differ". Square 17,17 lies in the painted region.
    EXPECT_EQ(log.find("Binary files"), std::string::npos);
    EXPECT_NE(log.find("+square 17,17: heights"), std::string::npos) << log;

    show("main", "base.lnd");
    show("sculpt", "sculpt.lnd");
    show("paint", "paint.lnd");
    must("git checkout -q sculpt");
    const Outcome merge = shell("git merge --no-edit paint");
    ASSERT_EQ(merge.code, 0) << merge.out << merge.err;
    must("tellurix check sample.lnd");
    // A clean merge leaves no conflicts list beside the file.
    EXPECT_FALSE(std::ifstream(dir.file("sample.lnd.conflicts")).good());

    // The merge holds the other branch's edits on top of each branch, and nothing else.
    const std::vector<std::string> painted = squareLines(shell("tellurix diff base.lnd paint.lnd").out);
    const std::vector<std::string> sculpted = squareLines(shell("tellurix diff base.lnd sculpt.lnd").out);
    ASSERT_FALSE(painted.empty());
    ASSERT_FALSE(sculpted.empty());
    // Against each branch, the merge must differ by exactly the other branch's square changes
    // against the base.
    EXPECT_EQ(squareLines(shell("tellurix diff sculpt.lnd sample.lnd").out), painted);
    EXPECT_EQ(squareLines(shell("tellurix diff paint.lnd sample.lnd").out), sculpted);
}

TEST_F(GitRepository, EditsOfTheSameSamplesAreAConflictThatGitReportsWithTheList)
{
    // Both sides raise square 12,12 by different amounts, 5 and 9, so its inner samples conflict.
    // Square 14,14 changes on the left only.
    branch("left", [this] {
        raise(12, 12, 5);
        raise(14, 14, 3);
    });
    branch("right", [this] { raise(12, 12, 9); });
    must("git checkout -q left");
    const Outcome merge = shell("git merge --no-edit right");
    EXPECT_NE(merge.code, 0);
    EXPECT_NE(merge.out.find("CONFLICT"), std::string::npos) << merge.out << merge.err;
    EXPECT_NE(merge.out.find("sample.lnd"), std::string::npos);
    EXPECT_NE(must("git status --porcelain"), "");
    // In git's porcelain status, UU marks a path that both sides modified and that is still
    // unmerged.
    EXPECT_NE(must("git status --porcelain").find("UU sample.lnd"), std::string::npos);
    // Even while in conflict, the driver leaves a landscape that passes check.
    must("tellurix check sample.lnd");

    const std::string list = slurp(dir.file("sample.lnd.conflicts"));
    ASSERT_EQ(list.rfind("tellurix merge conflicts, ", 0), 0u) << list;
    // The captures are column, row, sample x, sample y, then the base, ours and theirs heights.
    const std::regex line("height at square (\\d+),(\\d+) sample (\\d+),(\\d+): base (\\d+), ours (\\d+), theirs (\\d+)");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(list, first, line)) << list;
    const int column = std::stoi(first[1]), row = std::stoi(first[2]);
    const int k = std::stoi(first[3]) + 17 * std::stoi(first[4]);
    const int ours = std::stoi(first[6]), theirs = std::stoi(first[7]);
    EXPECT_NE(ours, theirs);
    auto heightIn = [&](const std::string& name) {
        LandscapeFile file;
        std::string error;
        EXPECT_TRUE(file.load(dir.file(name), error)) << error;
        // A square with no record gives -1, so a missing block can never match a real height.
        const int record = file.header->blockMap[squareIndex(column, row)];
        return record ? int(file.blockRecords[record - 1].cells[k].height) : -1;
    };
    // Without --prefer, the conflicting samples keep ours in the file git holds.
    EXPECT_EQ(heightIn("sample.lnd"), ours);

    // The same merge by hand, the conflicts resolved with theirs.
    show("main", "base.lnd");
    show("left", "left.lnd");
    show("right", "right.lnd");
    // --prefer theirs settles every conflict: the exit is 0 and no conflicts list is written.
    const Outcome resolved = shell("tellurix merge base.lnd left.lnd right.lnd -o resolved.lnd --prefer theirs");
    EXPECT_EQ(resolved.code, 0) << resolved.err;
    EXPECT_NE(resolved.out.find("conflicts resolved with theirs"), std::string::npos) << resolved.out;
    EXPECT_EQ(heightIn("resolved.lnd"), theirs);
    EXPECT_FALSE(std::ifstream(dir.file("resolved.lnd.conflicts")).good());
}

TEST_F(VersionControl, MergeWritesOutWholeWhateverItsNameAndRefusesAWrongCommandLine)
{
    const LandscapeBuilder base = fieldLandscape({{2, 2}}, [](int x, int z) { return uint16_t(x + z); });
    ASSERT_TRUE(base.writeTo(dir.file("base")));
    ASSERT_TRUE(base.writeTo(dir.file("theirs")));
    // A file named like git's temporary merge files, with no .lnd extension, to show the name
    // plays no part.
    must("printf 'not a landscape' > .merge_file_ours");
    // OURS that is not a landscape: nothing is written, and git's file keeps what it held.
    const Outcome damaged = shell("tellurix merge base .merge_file_ours theirs -o .merge_file_ours");
    EXPECT_EQ(damaged.code, 2);
    EXPECT_NE(damaged.err.find("(OURS); nothing was written"), std::string::npos) << damaged.err;
    // Exit 2 leaves git's file holding exactly what it held before.
    EXPECT_EQ(slurp(dir.file(".merge_file_ours")), "not a landscape");

    ASSERT_TRUE(base.writeTo(dir.file(".merge_file_ours")));
    // With all three inputs equal, the result must be base byte for byte, written over the very
    // file it read as OURS.
    EXPECT_EQ(shell("tellurix merge base .merge_file_ours theirs -o .merge_file_ours --quiet").code, 0);
    EXPECT_EQ(readFileBytes(dir.file(".merge_file_ours")), base.bytes());

    // A material removed on one side under cells the other painted with it has no side to take:
    // --prefer does not make it a clean merge.
    ASSERT_TRUE(fixtureLandscape({{0, 0, 10}}, 3, 1).writeTo(dir.file("three.lnd")));
    ASSERT_TRUE(fixtureLandscape({{0, 0, 10}}, 2, 1).writeTo(dir.file("two.lnd")));
    LandscapeBuilder painted = fixtureLandscape({{0, 0, 10}}, 3, 1);
    painted.block(0).cells[0].attributes = 2;
    ASSERT_TRUE(painted.writeTo(dir.file("painted.lnd")));
    // Base has the setting that painted.lnd uses, ours (two.lnd) removes it, and theirs paints
    // cell 0 with material 2. No side can be taken, so the exit is 1 even with --prefer theirs.
    const Outcome fault = shell("tellurix merge three.lnd two.lnd painted.lnd -o out.lnd --prefer theirs");
    EXPECT_EQ(fault.code, 1);
    EXPECT_NE(fault.err.find("the merged landscape: "), std::string::npos) << fault.err;

    // The wrong lines are: no -o, an unknown --prefer value, and only two inputs. Each must exit 2
    // with the merge usage.
    for (const char* wrong : {"base theirs theirs", "base theirs theirs -o out.lnd --prefer both",
                              "base theirs -o out.lnd"}) {
        SCOPED_TRACE(wrong);
        const Outcome run = shell(std::string("tellurix merge ") + wrong);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("Usage: tellurix merge"), std::string::npos) << run.err;
    }
}

}  // namespace
