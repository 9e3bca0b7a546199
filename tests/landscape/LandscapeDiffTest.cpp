// Comparing two versions of a landscape: per-square counts against a plain tally of seeded
// random edits, the structural changes (squares, records, sections) and the text for git.
#include "landscape/LandscapeDiff.h"
#include "landscape/LandscapeFile.h"
#include "landscape/ShareGroups.h"
#include "support/LandscapeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace {

// The field is four columns by three rows, which gives the twelve squares rollingGround lists and
// record indices 0 to 11.
constexpr int kColumns = 4, kRows = 3;

// Twelve squares of rolling ground, one record each, cells of materials 0 ... 3.
LandscapeBuilder rollingGround()
{
    // Heights are 100 + (7x + 3z) mod 50, so they stay in 100..149. For example, square (3, 2)
    // gets 100 + 27 = 127. A ±30 edit can therefore never reach the clamp at 0 or 2048 from a base
    // value.
    LandscapeBuilder builder = fieldLandscape(
        {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}},
        [](int x, int z) { return uint16_t(100 + (7 * x + 3 * z) % 50); }, 4);
    // Every attribute word starts at (r + k) mod 4, a value from 0 to 3. The test counts every
    // attribute difference as a material change and expects attributesChanged to be 0, so it
    // relies on these base values lying inside kMaterialMask.
    for (int r = 0; r < kColumns * kRows; ++r)
        for (int k = 0; k < kCellsPerBlock; ++k)
            builder.block(r).cells[k].attributes = uint16_t((r + k) % 4);
    return builder;
}

// Loads both builders into separate files (loadOrFail stops the test on a refused image) and
// compares them.
LandscapeDiff diffOf(const LandscapeBuilder& before, const LandscapeBuilder& after)
{
    LandscapeFile a, b;
    loadOrFail(a, before);
    loadOrFail(b, after);
    return diffLandscapes(a, b);
}

TEST(LandscapeDiff, CountsPerSquareMatchATallyOfSeededRandomEdits)
{
    LandscapeBuilder base = rollingGround();
    // Twenty-five fixed seeds, so a failure can be replayed from the seed that SCOPED_TRACE
    // prints.
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        // A fresh copy for each seed, so edits from one seed never leak into the next.
        LandscapeBuilder edited = base;
        // The last value each edited cell got, by record and cell: the plain tally.
        std::map<std::pair<int, int>, CellRecord> final;
        // Up to 199 edits. A seed that draws 0 must give an identical diff.
        const int edits = int(random() % 200);
        for (int e = 0; e < edits; ++e) {
            const int record = int(random() % (kColumns * kRows));
            const int k = int(random() % kCellsPerBlock);
            CellRecord& cell = edited.block(record).cells[k];
            // Half the edits move the height by -30..+30, clamped to 0..2048. The other half
            // replace only the material bits.
            if (random() % 2)
                cell.height = uint16_t(std::clamp(int(cell.height) + int(random() % 61) - 30, 0, 2048));
            else
                cell.attributes = uint16_t((cell.attributes & ~kMaterialMask) | (random() % 4));
            // Overwriting the map entry keeps only the cell's final state, so two edits to one
            // cell count once. An edit pair that restores the original value counts as no change.
            final[{record, k}] = cell;
        }
        struct Tally {
            int heights = 0, rise = 0, fall = 0, materials = 0;
        };
        std::map<int, Tally> expected;  // by record, which is the square's here
        // Each counter compares the final cell with the base cell. For example, base 120 and final
        // 95 gives heights 1, fall 25 and rise 0 for that record.
        for (const auto& [where, cell] : final) {
            const CellRecord& was = base.block(where.first).cells[where.second];
            Tally& tally = expected[where.first];
            if (cell.height != was.height) {
                ++tally.heights;
                tally.rise = std::max(tally.rise, int(cell.height) - int(was.height));
                tally.fall = std::max(tally.fall, int(was.height) - int(cell.height));
            }
            tally.materials += cell.attributes != was.attributes ? 1 : 0;
        }
        // Records whose edits all cancelled out must not appear in the diff, so they are dropped
        // before the comparison.
        std::erase_if(expected, [](const auto& entry) { return entry.second.heights + entry.second.materials == 0; });

        const LandscapeDiff diff = diffOf(base, edited);
        EXPECT_EQ(diff.identical, expected.empty());
        // Only cell words were edited, so no other section may be reported.
        EXPECT_TRUE(diff.sections.empty());
        // ASSERT rather than EXPECT, so a size mismatch does not go on to report every square
        // separately.
        ASSERT_EQ(diff.squares.size(), expected.size());
        for (const SquareDiff& square : diff.squares) {
            // fieldLandscape assigns records column by column. For example, square (2, 1) is 3·2 +
            // 1 = 7, the eighth entry of rollingGround's list.
            const int record = kRows * square.column + square.row;  // fieldLandscape's order
            // Checked first because expected[record] below would otherwise insert an empty tally
            // and hide the mismatch.
            ASSERT_TRUE(expected.count(record)) << square.column << "," << square.row;
            const Tally& tally = expected[record];
            EXPECT_EQ(square.kind, SquareDiff::Kind::Changed);
            EXPECT_EQ(square.heightsChanged, tally.heights);
            EXPECT_EQ(square.largestRise, tally.rise);
            EXPECT_EQ(square.largestFall, tally.fall);
            EXPECT_EQ(square.materialsChanged, tally.materials);
            EXPECT_EQ(square.attributesChanged, 0);
            // Each square here owns its own record, so no edit can change which squares share one.
            EXPECT_EQ(square.sharing, SharingChange::None);
        }
    }
}

TEST(LandscapeDiff, SquaresRecordsAndSectionsThatChangeAreNamed)
{
    // Record 1 at squares (0, 0) and (2, 0), record 2 at (1, 0), record 3 held by no square.
    LandscapeBuilder base = fixtureLandscape({{0, 0, 50}, {1, 0, 60}, {5, 5, 70}}, 3, 2);
    // Entry 0 clears square (5, 5), leaving record 3 unnamed. Pointing (2, 0) at record 1 makes it
    // share with (0, 0).
    base.setMapEntry(5, 5, 0);
    base.setMapEntry(2, 0, 1);
    // The same ground with square (2, 0) on a record of its own (record 3 made a copy of 1).
    LandscapeBuilder split = base;
    // Record 3 gets a byte copy of record 1, so the ground is identical and only the sharing
    // differs from base.
    split.block(2) = split.block(0);
    split.block(2).recordNumber = 3;
    split.setMapEntry(2, 0, 3);

    struct Case {
        const char* name;
        std::function<void(LandscapeBuilder&)> before;
        std::function<void(LandscapeBuilder&)> after;
        std::vector<std::string> lines;  // describeDiff's lines, the count last
    };
    // A no-op edit, used when only one side of a case changes.
    const auto none = [](LandscapeBuilder&) {};
    const Case cases[] = {
        {"added", none, [](LandscapeBuilder& b) { b.setMapEntry(5, 5, 3); },
         {"square 5,5: added (record 3)", "0 squares changed, 1 added, 0 removed"}},
        {"removed", none, [](LandscapeBuilder& b) { b.setMapEntry(1, 0, 0); },
         {"square 1,0: removed (was record 2)", "0 squares changed, 0 added, 1 removed"}},
        {"split", none, [&split](LandscapeBuilder& b) { b = split; },
         {"square 0,0: split from record 1 (2 squares) to record 1 (1 square)",
          "square 2,0: split from record 1 (2 squares) to record 3 (1 square)", "2 squares changed, 0 added, 0 removed"}},
        {"merged", [&split](LandscapeBuilder& b) { b = split; }, none,
         {"square 0,0: merged from record 1 (1 square) into record 1 (2 squares)",
          "square 2,0: merged from record 3 (1 square) into record 1 (2 squares)",
          "2 squares changed, 0 added, 0 removed"}},
        {"linked edit reaches both squares",
         none, [](LandscapeBuilder& b) { b.block(0).cells[20].height = 45; b.block(0).cells[21].attributes = 0x0080; },
         {"square 0,0: 1 height changed (down to -5), 1 other attribute word",
          "square 2,0: 1 height changed (down to -5), 1 other attribute word", "2 squares changed, 0 added, 0 removed"}},
        {"sections", none,
         [](LandscapeBuilder& b) {
             // Six edits but five sections reported: the two trailing-map bytes at 9 and 900 fall
             // into one section, "band offsets: 2 of 65536 changed".
             b.material(1).bands[7].weight = 3;
             b.trailingMapA()[9] = 1;
             b.trailingMapA()[900] = 1;
             b.texture(1).texels[5] = 0x7fff;
             b.extra = {1, 2, 3, 4};
             b.header().unread[0] = 9;
         },
         {"header bytes: changed", "materials: material 1 changed", "source images: source image 1 changed",
          "band offsets: 2 of 65536 changed", "bytes after the second trailing map: 0 before, 4 after",
          "0 squares changed, 0 added, 0 removed; 5 other sections changed"}},
        {"a record no square names", none, [](LandscapeBuilder& b) { b.block(2).cells[0].height = 1; },
         {"block records: 1 record that no square names changed",
          "0 squares changed, 0 added, 0 removed; 1 other section changed"}},
        {"a record's own number", none, [](LandscapeBuilder& b) { b.block(2).recordNumber = 1; },
         {"block records: 1 record that no square names changed",
          "0 squares changed, 0 added, 0 removed; 1 other section changed"}},
    };
    // Each case starts from fresh copies of base. Having separate before and after hooks lets
    // "merged" run "split" in reverse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LandscapeBuilder before = base, after = base;
        c.before(before);
        c.after(after);
        const LandscapeDiff diff = diffOf(before, after);
        EXPECT_FALSE(diff.identical);
        // The whole vector is compared, so line order matters: squares first, then sections, with
        // the summary last.
        EXPECT_EQ(describeDiff(diff), c.lines);
    }
    // Comparing base with itself is the only way to get the "no differences" line.
    const LandscapeDiff same = diffOf(base, base);
    EXPECT_TRUE(same.identical);
    EXPECT_EQ(describeDiff(same), std::vector<std::string>{"no differences"});
}

std::vector<std::string> linesOf(const std::string& text)
{
    // getline drops each newline, so text ending in '\n' gives no empty last element.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(LandscapeDiff, TheTextForGitFollowsTheGroundNotTheRecordNumbers)
{
    const LandscapeBuilder base = rollingGround();
    // The same ground with records 1 and 2 swapped, as a compacted or renumbered file holds it.
    LandscapeBuilder renumbered = base;
    // After swapping, indices 0 and 1 get their positional numbers back. The two map entries are
    // then swapped as well, so square (0, 0) still shows the same ground, now from record 2.
    std::swap(renumbered.block(0), renumbered.block(1));
    renumbered.block(0).recordNumber = 1;
    renumbered.block(1).recordNumber = 2;
    renumbered.setMapEntry(0, 0, 2);
    renumbered.setMapEntry(0, 1, 1);
    LandscapeBuilder painted = base;
    // Record 4 is square (1, 1) by kRows·1 + 1.
    painted.block(4).cells[30].attributes = 3;  // square (1, 1)

    LandscapeFile a, b, c;
    loadOrFail(a, base);
    loadOrFail(b, renumbered);
    loadOrFail(c, painted);
    const std::string text = landscapeText(a);
    // Two calls on the same file must give the same text for the output to suit line-based diffs.
    EXPECT_EQ(landscapeText(a), text);
    // Renumbering records must not change a single line, because the text is organised by square.
    EXPECT_EQ(landscapeText(b), text);

    const std::vector<std::string> before = linesOf(text), after = linesOf(landscapeText(c));
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    // Lines are compared by position, which needs the equal counts asserted above. The label
    // before ':' names the square that changed.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed.push_back(after[i].substr(0, after[i].find(':')));
    // A single painted cell must change exactly one line.
    EXPECT_EQ(changed, std::vector<std::string>{"square 1,1"});
}

}  // namespace
