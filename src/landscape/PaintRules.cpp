/*
 * Works out every map sample's material once from the file's height grid, then builds each
 * square's attribute words from it. Squares are grouped by the words their records come out with,
 * optionally linked, and numbered into records, which may refuse the result. Changed cells are
 * then counted and the new image is written with each group's words.
 */
#include "landscape/PaintRules.h"

#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"
#include "landscape/RecordGroups.h"

#include <cassert>

void ruleWordsOfSquare(const std::vector<int8_t>& materials, int a, int c, const CellRecord* source, uint16_t* words)
{
    assert(materials.size() == kHeightmapPixels);
    for (int j = 0; j < kCellsPerSide; ++j) {
        // A square's cells start at sample (kSquaresPerSide·a, kSquaresPerSide·c) of the whole-map
        // grid; row j lies j·kHeightmapSide samples further on.
        const int8_t* row = &materials[std::size_t(kSquaresPerSide * c + j) * kHeightmapSide + std::size_t(kSquaresPerSide * a)];
        for (int i = 0; i < kCellsPerSide; ++i) {
            const int k = i + kCellsPerSide * j;
            const uint16_t word = source[k].attributes;
            // A negative material means no rule matched, so the word is kept. Otherwise only the
            // material bits are replaced: word 0x1235 with material 7 becomes 0x1237.
            words[k] = row[i] < 0 ? word : uint16_t((word & ~kMaterialMask) | row[i]);
        }
    }
}

bool paintRulesImage(const LandscapeFile& file, const MaterialRules& rules, bool split, const std::string& fileName,
                     std::vector<uint8_t>& out, std::string& error, int* cellsChanged)
{
    // Only the split flag is set; the rest of the choice keeps its defaults.
    RecordChoice choice;
    choice.split = split;
    return paintRulesImage(file, rules, choice, fileName, out, error, cellsChanged);
}

bool paintRulesImage(const LandscapeFile& file, const MaterialRules& rules, const RecordChoice& choice,
                     const std::string& fileName, std::vector<uint8_t>& out, std::string& error, int* cellsChanged)
{
    assert(file.isLoaded());
    const std::vector<int8_t> materials = RuleMatcher(rules).materialsOf(heightGridOfFile(file));
    RecordGroups groups = groupSquares(file, [&](int a, int c, std::vector<uint16_t>& words) {
        // The block map holds 1-based record numbers, hence the -1.
        const CellRecord* source = file.blockRecords[file.header->blockMap[kMapSide * c + a] - 1].cells;
        if (choice.region.contains(a, c)) {
            ruleWordsOfSquare(materials, a, c, source, words.data());
        } else {
            for (int k = 0; k < kCellsPerBlock; ++k)
                words[std::size_t(k)] = source[k].attributes;
        }
    });
    // Linking has to come before numbering, since numbering decides which groups get records.
    if (choice.linked)
        linkGroups(groups, choice.region);
    const GroupRefusal refusal = numberGroups(groups, file.blockRecordCount(), choice.split);
    // On a refusal neither `out` nor `cellsChanged` is written.
    if (refusal.reason != GroupRefusal::Reason::None) {
        error = refusal.commandMessage(fileName, "the rules give them different materials");
        return false;
    }
    // Every square shows its group's words: count the cells whose word differs from the one
    // the square showed before.
    int changed = 0;
    // A differing cell counts once per square in its group, so a group of 3 squares adds 3 for it.
    for (const auto& [original, ofRecord] : groups)
        for (const SquareGroup& group : ofRecord)
            for (int k = 0; k < kCellsPerBlock; ++k)
                if (group.values[std::size_t(k)] != file.blockRecords[original - 1].cells[k].attributes)
                    changed += int(group.squares.size());
    out = imageWithGroups(file, groups, [](const SquareGroup& group, const BlockRecord&, BlockRecord& record) {
        for (int k = 0; k < kCellsPerBlock; ++k)
            record.cells[k].attributes = group.values[std::size_t(k)];
    });
    if (cellsChanged)
        *cellsChanged = changed;
    return true;
}
