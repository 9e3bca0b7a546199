#include "landscape/PaintRules.h"

#include "landscape/LandscapeFile.h"
#include "landscape/RecordGroups.h"

#include <cassert>

void ruleWordsOfSquare(const MaterialRules& rules, const HeightGrid& grid, int a, int c, const CellRecord* source,
                       uint16_t* words)
{
    constexpr int kSquares = kCellsPerSide - 1;
    for (int j = 0; j < kCellsPerSide; ++j)
        for (int i = 0; i < kCellsPerSide; ++i) {
            const int k = i + kCellsPerSide * j;
            const int material = ruleMaterialAt(rules, grid, kSquares * a + i, kSquares * c + j);
            const uint16_t word = source[k].attributes;
            words[k] = material < 0 ? word : uint16_t((word & ~kMaterialMask) | material);
        }
}

bool paintRulesImage(const LandscapeFile& file, const MaterialRules& rules, bool split, const std::string& fileName,
                     std::vector<uint8_t>& out, std::string& error, int* cellsChanged)
{
    assert(file.isLoaded());
    const HeightGrid grid = heightGridOfFile(file);
    int changed = 0;
    RecordGroups groups = groupSquares(file, [&](int a, int c, std::vector<uint16_t>& words) {
        const CellRecord* source = file.blockRecords[file.header->blockMap[kMapSide * c + a] - 1].cells;
        ruleWordsOfSquare(rules, grid, a, c, source, words.data());
        for (int k = 0; k < kCellsPerBlock; ++k)
            changed += words[std::size_t(k)] != source[k].attributes ? 1 : 0;
    });
    const GroupRefusal refusal = numberGroups(groups, file.blockRecordCount(), split);
    if (refusal.reason != GroupRefusal::Reason::None) {
        error = fileName + ": " + refusal.describe() +
                (refusal.reason == GroupRefusal::Reason::Differ
                     ? " but the rules give them different materials (give --split to give them records of their own)"
                     : "");
        return false;
    }
    out = imageWithGroups(file, groups, [](const SquareGroup& group, const BlockRecord&, BlockRecord& record) {
        for (int k = 0; k < kCellsPerBlock; ++k)
            record.cells[k].attributes = group.values[std::size_t(k)];
    });
    if (cellsChanged)
        *cellsChanged = changed;
    return true;
}
