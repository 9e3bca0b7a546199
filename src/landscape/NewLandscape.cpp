#include "landscape/NewLandscape.h"

#include "landscape/BlockGeometry.h"
#include "landscape/GroundData.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/Neighbours.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

namespace {

constexpr int kSquaresPerBlockSide = kCellsPerSide - 1;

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

}  // namespace

std::vector<uint8_t> makeNewLandscape(const NewLandscapePlan& plan)
{
    assert(plan.columns >= 1 && plan.rows >= 1 && plan.columns * plan.rows <= 255);
    assert(plan.firstColumn >= 0 && plan.firstColumn + plan.columns <= kMapSide);
    assert(plan.firstRow >= 0 && plan.firstRow + plan.rows <= kMapSide);
    assert(!plan.heights || plan.heights->size() == kHeightmapPixels);

    const LandscapeFile* from = plan.materialsFrom;
    LandscapeBuilder builder(plan.columns * plan.rows, from ? from->header->materialCount : ground::kMaterialCount,
                             from ? from->header->textureCount : ground::kSourceImageCount);
    if (from)
        copyMaterials(*from, builder);
    else
        ground::fillGroundData(builder);

    const ground::GroundField field = [&plan](int column, int row) {
        if (!plan.heights)
            return ground::Ground{float(plan.height), 0.0f, 1.0f};
        // The slope at the map's edge looks at the edge pixel itself.
        const int x = std::clamp(column, 0, kHeightmapSide - 1), y = std::clamp(row, 0, kHeightmapSide - 1);
        return ground::Ground{float((*plan.heights)[std::size_t(y) * kHeightmapSide + std::size_t(x)]), 0.0f, 1.0f};
    };
    const int firstGridColumn = plan.firstColumn * kSquaresPerBlockSide;
    const int firstGridRow = plan.firstRow * kSquaresPerBlockSide;
    const ground::GroundGrid grid(firstGridColumn, firstGridRow, plan.columns * kSquaresPerBlockSide + 1,
                                  plan.rows * kSquaresPerBlockSide + 1, field);
    const uint16_t material = from ? commonestMaterial(*from) : 0;

    // Records in the editor's build order (map column by column), so block b is record b + 1.
    int record = 0;
    for (int a = plan.firstColumn; a < plan.firstColumn + plan.columns; ++a)
        for (int c = plan.firstRow; c < plan.firstRow + plan.rows; ++c) {
            BlockRecord& block = builder.block(record);
            ground::fillBlock(block, grid, a * kSquaresPerBlockSide, c * kSquaresPerBlockSide);
            if (from)
                for (CellRecord& cell : block.cells)
                    cell.attributes = uint16_t((cell.attributes & kDiagonalBit) | material);
            builder.setMapEntry(a, c, ++record);
        }
    std::vector<uint8_t> image = builder.bytes();
    settleBorderWords(image);
    return image;
}

void settleBorderWords(std::vector<uint8_t>& image)
{
    LandscapeFile file;
    auto bytes = std::make_unique<uint8_t[]>(image.size());
    std::memcpy(bytes.get(), image.data(), image.size());
    std::string error;
    const bool loaded = file.loadFromBytes(std::move(bytes), image.size(), "landscape image", error);
    assert(loaded);
    (void)loaded;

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
