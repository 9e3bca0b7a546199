#include "landscape/NewLandscape.h"

#include "landscape/BlockGeometry.h"
#include "landscape/GroundData.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Neighbours.h"
#include "landscape/RecordContent.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {


// The material that most cells of the landscape's blocks in use carry; 0 without blocks.
uint16_t commonestMaterial(const LandscapeFile& file)
{
    long counts[kMaxMaterials] = {};
    for (int square = 0; square < kMaxBlocks; ++square) {
        const int entry = file.header->blockMap[square];
        if (entry == 0)
            continue;
        for (const CellRecord& cell : file.blockRecords[entry - 1].cells)
            ++counts[cell.attributes & kMaterialMask];
    }
    return uint16_t(std::max_element(counts, counts + kMaxMaterials) - counts);
}

void copyMaterials(const LandscapeFile& from, LandscapeBuilder& builder)
{
    const int materials = from.header->materialCount;
    const int textures = from.header->textureCount;
    for (int m = 0; m < materials; ++m)
        builder.material(m) = from.materialRecords[m];
    for (int t = 0; t < textures; ++t)
        std::memcpy(&builder.texture(t), &from.textureRecords[t], sizeof(TextureRecord));
    std::memcpy(builder.trailingMapA(), from.trailingMapA, kTrailingMapSize);
    std::memcpy(builder.trailingMapB(), from.trailingMapB, kTrailingMapSize);
}

// The squares of a plan in the editor's build order, each with its own record while the cells
// are made and their border words settled.
class PlanSquares {
public:
    explicit PlanSquares(const NewLandscapePlan& plan)
        : plan_(plan), records_(std::size_t(plan.columns) * std::size_t(plan.rows))
    {
    }

    int count() const { return int(records_.size()); }
    int column(int square) const { return plan_.firstColumn + square / plan_.rows; }
    int row(int square) const { return plan_.firstRow + square % plan_.rows; }
    BlockRecord& record(int square) { return records_[std::size_t(square)]; }

    // The square at map column a and row c, or -1 outside the plan.
    int at(int a, int c) const
    {
        const int x = a - plan_.firstColumn, z = c - plan_.firstRow;
        return x >= 0 && x < plan_.columns && z >= 0 && z < plan_.rows ? x * plan_.rows + z : -1;
    }

    // Stitches every square from its own neighbours, pass after pass as loads would, until a
    // pass changes nothing. The words a stitch writes come from cells that stitching never
    // writes, except the corner opposite the origin, which comes from a cell the previous
    // pass wrote; so the second pass settles.
    void settleBorderWords()
    {
        std::vector<uint16_t> before(records_.size() * kCellsPerBlock);
        bool settled = false;
        for (int pass = 0; pass < 3 && !settled; ++pass) {
            for (std::size_t s = 0; s < records_.size(); ++s)
                for (int k = 0; k < kCellsPerBlock; ++k)
                    before[s * kCellsPerBlock + std::size_t(k)] = records_[s].cells[k].attributes;
            const auto words = [&](int square) {
                return square < 0 ? nullptr : before.data() + std::size_t(square) * kCellsPerBlock;
            };
            settled = true;
            for (int s = 0; s < count(); ++s) {
                const int a = column(s), c = row(s);
                stitchEdgeWords(words(at(a + 1, c)), at(a + 1, c + 1) >= 0, words(at(a, c + 1)), record(s).cells);
                for (int k = 0; k < kCellsPerBlock && settled; ++k)
                    settled = record(s).cells[k].attributes == words(s)[k];
            }
        }
        assert(settled);
    }

private:
    const NewLandscapePlan& plan_;
    std::vector<BlockRecord> records_;
};

}  // namespace

NewLandscape buildNewLandscape(const NewLandscapePlan& plan)
{
    assert(plan.columns >= 1 && plan.rows >= 1);
    assert(plan.firstColumn >= 0 && plan.firstColumn + plan.columns <= kMapSide);
    assert(plan.firstRow >= 0 && plan.firstRow + plan.rows <= kMapSide);
    assert(!plan.heights || plan.heights->size() == kHeightmapPixels);

    const LandscapeFile* from = plan.materialsFrom;
    const ground::GroundField field = [&plan](int column, int row) {
        if (!plan.heights)
            return ground::Ground{float(plan.height), 0.0f, 1.0f};
        // The slope at the map's edge looks at the edge pixel itself.
        const int x = std::clamp(column, 0, kHeightmapSide - 1), y = std::clamp(row, 0, kHeightmapSide - 1);
        return ground::Ground{float((*plan.heights)[std::size_t(y) * kHeightmapSide + std::size_t(x)]), 0.0f, 1.0f};
    };
    const ground::GroundGrid grid(plan.firstColumn * kSquaresPerSide, plan.firstRow * kSquaresPerSide,
                                  plan.columns * kSquaresPerSide + 1, plan.rows * kSquaresPerSide + 1, field);
    // One material over all cells: the one the source landscape uses most, or that of level
    // ground at the plan's height, so that the squares of a flat map come out alike.
    const bool oneMaterial = from || !plan.heights;
    const uint16_t material = from ? commonestMaterial(*from) : ground::flatGroundAttributes(plan.height);

    PlanSquares squares(plan);
    for (int s = 0; s < squares.count(); ++s) {
        BlockRecord& block = squares.record(s);
        ground::fillBlock(block, grid, squares.column(s) * kSquaresPerSide, squares.row(s) * kSquaresPerSide);
        if (oneMaterial)
            for (CellRecord& cell : block.cells)
                cell.attributes = uint16_t((cell.attributes & kDiagonalBit) | material);
    }
    squares.settleBorderWords();

    // Squares with the same bytes name one record, numbered as their first squares come.
    NewLandscape result;
    result.squares = squares.count();
    std::vector<int> recordOf(std::size_t(squares.count()));
    std::vector<int> firstSquares;
    std::unordered_multimap<uint64_t, int> byHash;  // content hash -> 1-based record
    for (int s = 0; s < squares.count(); ++s) {
        const BlockRecord& block = squares.record(s);
        const uint64_t hash = record_content::hash(block);
        const auto [first, end] = byHash.equal_range(hash);
        auto match = first;
        while (match != end && !record_content::same(squares.record(firstSquares[std::size_t(match->second - 1)]), block))
            ++match;
        if (match != end) {
            recordOf[std::size_t(s)] = match->second;
            continue;
        }
        firstSquares.push_back(s);
        recordOf[std::size_t(s)] = int(firstSquares.size());
        byHash.emplace(hash, int(firstSquares.size()));
    }
    result.recordsNeeded = int(firstSquares.size());
    if (result.recordsNeeded > kMaxBlockRecords)
        return result;

    LandscapeBuilder builder(result.recordsNeeded, from ? from->header->materialCount : ground::kMaterialCount,
                             from ? from->header->textureCount : ground::kSourceImageCount);
    if (from)
        copyMaterials(*from, builder);
    else
        ground::fillGroundData(builder);
    for (int r = 0; r < result.recordsNeeded; ++r) {
        builder.block(r) = squares.record(firstSquares[std::size_t(r)]);
        builder.block(r).recordNumber = r + 1;
    }
    for (int s = 0; s < squares.count(); ++s)
        builder.setMapEntry(squares.column(s), squares.row(s), recordOf[std::size_t(s)]);
    result.image = builder.bytes();
    return result;
}

std::vector<uint8_t> makeNewLandscape(const NewLandscapePlan& plan)
{
    NewLandscape made = buildNewLandscape(plan);
    assert(made.fits());
    return std::move(made.image);
}

void settleBorderWords(std::vector<uint8_t>& image)
{
    LandscapeFile file;
    if (!file.reloadImage(image))
        return;

    // The words a stitch writes come from cells that stitching never writes, except the
    // corner opposite the origin, which comes from a cell the previous stitch wrote; so the
    // second pass reaches a state that a further pass leaves as it is.
    auto geometry = std::make_unique<BlockGeometry>();
    const std::size_t blocksBytes = kBlockRecordSize * std::size_t(file.blockRecordCount());
    const uint8_t* blocks = reinterpret_cast<const uint8_t*>(file.blockRecords);
    bool settled = false;
    for (int pass = 0; pass < 3 && !settled; ++pass) {
        const std::vector<uint8_t> before(blocks, blocks + blocksBytes);
        geometry->blockCount = 0;
        buildBlocks(file, *geometry);
        linkNeighbours(*geometry);
        stitchBorderAttributes(*geometry, file);
        settled = std::equal(before.begin(), before.end(), blocks);
    }
    assert(settled);
    std::memcpy(image.data(), file.buffer.get(), image.size());
    reinterpret_cast<LandscapeHeader*>(image.data())->blockCountPlusOne = file.blockRecordCount() + 1;
}
