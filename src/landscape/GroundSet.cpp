/*
 * Moves a ground, meaning its material records, source images and band offset map, between a
 * loaded landscape and a GroundSet, checks it, and splices it back into a file. groundOf copies
 * the ground out of a file. groundIsSound and faultyBands judge its bands against the image count
 * and the weight range. parseMaterialMap builds a renumbering of materials, and imageWithGround
 * uses the checks, the map and the old file bytes to produce a new file image in which every
 * cell's material is renumbered.
 */
#include "landscape/GroundSet.h"

#include "landscape/GroundData.h"
#include "landscape/LandscapeFile.h"

#include <algorithm>
#include <cstring>

GroundSet groundOf(const LandscapeFile& file)
{
    GroundSet ground;
    if (!file.isLoaded())
        return ground;
    ground.materials.assign(file.materialRecords, file.materialRecords + file.header->materialCount);
    ground.images.assign(file.textureRecords, file.textureRecords + file.header->textureCount);
    // Copies kTrailingMapSize bytes from trailingMapA, the slot imageWithGround later fills from
    // bandOffsets.
    std::memcpy(ground.bandOffsets.data(), file.trailingMapA, kTrailingMapSize);
    return ground;
}

bool sameGround(const GroundSet& a, const GroundSet& b)
{
    // The sizes are compared first, so each memcmp spans equal lengths. Whole records are compared
    // byte for byte, including bytes no parser interprets.
    return a.materials.size() == b.materials.size() && a.images.size() == b.images.size() &&
           std::memcmp(a.materials.data(), b.materials.data(), a.materials.size() * sizeof(MaterialRecord)) == 0 &&
           std::memcmp(a.images.data(), b.images.data(), a.images.size() * sizeof(TextureRecord)) == 0 &&
           a.bandOffsets == b.bandOffsets;
}

std::vector<std::string> builtInMaterialNames(const GroundSet& ground)
{
    static const char* const kNames[ground::kMaterialCount] = {"sand", "grass", "forest floor", "rock",
                                                                "snow", "mud",  "meadow"};
    const ground::GroundData& builtIn = ground::groundData();
    std::vector<std::string> names(ground.materials.size());
    std::vector<int> sameImage(ground.images.size(), -1);  // -1 not compared yet, 0 differs, 1 same
    // Each index is compared with the built-in texels at most once, however many bands name it; an
    // index outside the ground's images or the built-in images never counts as built-in.
    auto imageIsBuiltIn = [&](int32_t index) {
        if (index < 0 || index >= int(ground.images.size()) || index >= ground::kSourceImageCount)
            return false;
        if (sameImage[index] < 0)
            sameImage[index] = std::equal(builtIn.images[index].begin(), builtIn.images[index].end(),
                                          ground.images[index].texels);
        return sameImage[index] == 1;
    };
    // A material keeps its built-in name only when every band names the same two images with the
    // same weight as the built-in material at that index, and both images still hold the built-in
    // texels.
    for (int m = 0; m < int(ground.materials.size()) && m < ground::kMaterialCount; ++m) {
        bool same = true;
        for (int n = 0; n < kBandCount && same; ++n) {
            const MaterialEntry& a = ground.materials[m].bands[n];
            const MaterialEntry& b = builtIn.materials[m][n];
            same = a.sourceA == b.sourceA && a.sourceB == b.sourceB && a.weight == b.weight &&
                   imageIsBuiltIn(a.sourceA) && imageIsBuiltIn(a.sourceB);
        }
        if (same)
            names[m] = kNames[m];
    }
    return names;
}

std::string materialLabel(const std::vector<std::string>& names, int material)
{
    // An empty name falls back to a number, so an unnamed material 9 reads "Material 9".
    if (material >= 0 && material < int(names.size()) && !names[material].empty())
        return names[material];
    return "Material " + std::to_string(material);
}

bool groundIsSound(const GroundSet& ground, std::string& problem)
{
    const int materials = int(ground.materials.size());
    const int images = int(ground.images.size());
    if (materials == 0) {
        problem = "the ground has no material";
        return false;
    }
    if (materials > kMaxMaterials) {
        problem = "the ground has " + std::to_string(materials) + " materials, but a cell names one of at most " +
                  std::to_string(kMaxMaterials) + " (its material has 4 bits)";
        return false;
    }
    if (images == 0) {
        problem = "the ground has no source image";
        return false;
    }
    if (images > kMostTextureRecords) {
        problem = "the ground has " + std::to_string(images) + " source images; at most " +
                  std::to_string(kMostTextureRecords) + " can be named by the bands";
        return false;
    }
    if (ground.bandOffsets.size() != kTrailingMapSize) {
        problem = "the band offset map is not 256 x 256";
        return false;
    }
    for (int m = 0; m < materials; ++m)
        for (int n = 0; n < kBandCount; ++n) {
            const MaterialEntry& entry = ground.materials[m].bands[n];
            const std::string where = "band " + std::to_string(n) + " of material " + std::to_string(m);
            // Both sources must index an existing image; with 5 images that is 0 ... 4.
            for (const int32_t source : {entry.sourceA, entry.sourceB})
                if (source < 0 || source >= images) {
                    problem = where + " names source image " + std::to_string(source) + ", but the ground has " +
                              std::to_string(images) + " (0 ... " + std::to_string(images - 1) + ")";
                    return false;
                }
            if (entry.weight < 0 || entry.weight > 255) {
                problem = where + " has weight " + std::to_string(entry.weight) + "; a weight is 0 ... 255";
                return false;
            }
        }
    return true;
}

MaterialMap identityMaterialMap()
{
    MaterialMap map{};
    for (int m = 0; m < kMaxMaterials; ++m)
        map[m] = uint8_t(m);
    return map;
}

bool parseMaterialMap(const std::string& text, MaterialMap& map, std::string& problem)
{
    // Starting from the identity means any material not listed keeps its number. A later pair for
    // the same OLD replaces an earlier one, and on failure `map` keeps the pairs read so far.
    map = identityMaterialMap();
    std::size_t from = 0;
    // Using <= lets the pair after the last comma be read. Empty text or a trailing comma yields
    // an empty pair, which has no colon and is refused. For "7:0,8:3" the loop sets map[7] = 0,
    // then map[8] = 3, and from = 8 ends it.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string pair = text.substr(from, comma - from);
        const std::size_t colon = pair.find(':');
        int numbers[2] = {-1, -1};
        for (int side = 0; side < 2 && colon != std::string::npos; ++side) {
            const std::string number = side == 0 ? pair.substr(0, colon) : pair.substr(colon + 1);
            // At most two digits keeps std::stoi from throwing; the range test below then refuses
            // 16 ... 99.
            if (!number.empty() && number.size() <= 2 && number.find_first_not_of("0123456789") == std::string::npos)
                numbers[side] = std::stoi(number);
        }
        if (numbers[0] < 0 || numbers[0] >= kMaxMaterials || numbers[1] < 0 || numbers[1] >= kMaxMaterials) {
            problem = "--map-materials takes OLD:NEW pairs joined by commas, each material 0 ... 15, such as 7:0,8:3";
            return false;
        }
        map[numbers[0]] = uint8_t(numbers[1]);
        from = comma + 1;
    }
    return true;
}

long faultyBands(const GroundSet& ground)
{
    const int images = int(ground.images.size());
    long faults = 0;
    for (const MaterialRecord& material : ground.materials)
        for (const MaterialEntry& entry : material.bands)
            faults += entry.sourceA < 0 || entry.sourceA >= images || entry.sourceB < 0 || entry.sourceB >= images ||
                      entry.weight < 0 || entry.weight > 255;
    return faults;
}

bool imageWithGround(const LandscapeFile& file, const GroundSet& ground, const MaterialMap& map,
                     const std::string& name, std::vector<uint8_t>& image, std::string& error, GroundCheck check)
{
    // An unsound ground goes ahead only under NoNewFaults, with 1 ... kMaxMaterials materials,
    // some images, and no more faulty bands than the file's own ground has.
    std::string problem;
    if (!groundIsSound(ground, problem)) {
        // Faults of the bands the landscape came with may stay while no band gains one.
        const bool onlyOldFaults = check == GroundCheck::NoNewFaults && !ground.materials.empty() &&
                                   ground.materials.size() <= std::size_t(kMaxMaterials) && !ground.images.empty() &&
                                   faultyBands(ground) <= faultyBands(groundOf(file));
        if (!onlyOldFaults) {
            error = name + ": " + problem + "; nothing was written";
            return false;
        }
    }
    const int materials = int(ground.materials.size());
    const int hadMaterials = file.header->materialCount;

    // Cells of squares on the map must name a material of the new ground once mapped.
    long cellsLost[kMaxMaterials] = {};
    const int records = file.blockRecordCount();
    // blockMap holds 1-based record indices, with 0 for no record; a record used by several
    // squares is counted once per square.
    for (int entry : file.header->blockMap) {
        if (entry == 0 || entry > records)
            continue;
        const BlockRecord& record = file.blockRecords[entry - 1];
        for (const CellRecord& cell : record.cells) {
            const int old = cell.attributes & kMaterialMask;
            // Cells that already named a missing material and are not remapped are let through.
            // With 5 old materials and an identity map, a cell naming 9 is not counted against a
            // 6-material ground.
            if (map[old] >= materials && (old < hadMaterials || map[old] != old))
                ++cellsLost[old];
        }
    }
    std::string lost;
    for (int m = 0; m < kMaxMaterials; ++m)
        if (cellsLost[m] > 0)
            lost += (lost.empty() ? "" : ", ") + std::string("material ") + std::to_string(m) +
                    (map[m] != m ? " (mapped to " + std::to_string(map[m]) + ")" : "") + " in " +
                    std::to_string(cellsLost[m]) + " cells";
    if (!lost.empty()) {
        error = name + ": the ground has " + std::to_string(materials) + (materials == 1 ? " material" : " materials") +
                ", but squares on the map name " + lost + "; give --map-materials OLD:NEW,... to say where they go" +
                "; nothing was written";
        return false;
    }

    std::vector<uint8_t> old;
    file.copyFileBytes(old);
    const uint8_t* base = file.buffer.get();
    // Everything from the material records up to trailingMapB is replaced by groundBytes of new
    // data; the header and block records keep their old offsets, which relies on their lying
    // before materialsAt.
    const std::size_t materialsAt = std::size_t(reinterpret_cast<const uint8_t*>(file.materialRecords) - base);
    const std::size_t trailingBAt = std::size_t(file.trailingMapB - base);
    const std::size_t groundBytes = materials * kMaterialRecordSize + ground.images.size() * kTextureRecordSize +
                                    kTrailingMapSize;
    image.clear();
    image.reserve(materialsAt + groundBytes + (old.size() - trailingBAt));
    image.insert(image.end(), old.begin(), old.begin() + std::ptrdiff_t(materialsAt));
    const auto* materialBytes = reinterpret_cast<const uint8_t*>(ground.materials.data());
    image.insert(image.end(), materialBytes, materialBytes + materials * kMaterialRecordSize);
    const auto* imageBytes = reinterpret_cast<const uint8_t*>(ground.images.data());
    image.insert(image.end(), imageBytes, imageBytes + ground.images.size() * kTextureRecordSize);
    image.insert(image.end(), ground.bandOffsets.begin(), ground.bandOffsets.end());
    image.insert(image.end(), old.begin() + std::ptrdiff_t(trailingBAt), old.end());

    auto* header = reinterpret_cast<LandscapeHeader*>(image.data());
    header->materialCount = materials;
    header->textureCount = int32_t(ground.images.size());
    auto* blocks = reinterpret_cast<BlockRecord*>(image.data() + (reinterpret_cast<const uint8_t*>(file.blockRecords) - base));
    // Every block record is renumbered, referenced or not, with the bits outside kMaterialMask
    // kept; under map 7:0, material 7 becomes 0.
    for (int r = 0; r < records; ++r)
        for (CellRecord& cell : blocks[r].cells)
            cell.attributes = uint16_t((cell.attributes & ~kMaterialMask) | map[cell.attributes & kMaterialMask]);
    return true;
}
