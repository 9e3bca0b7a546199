// The seed inputs: a handful of small landscapes that together use every section, edge and
// bit of the format, and brush texts for each tokenizer rule.
#include "FuzzSeeds.h"

#include "landscape/ResourceFile.h"
#include "landscape/LandscapeBuilder.h"

namespace fuzz {
namespace {

// A fixed sequence, so the seeds are the same on every run.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : state_(seed) {}
    uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    uint32_t state_;
};

// Heights, materials, corner alphas and diagonals that vary from cell to cell.
void fillBlock(LandscapeBuilder& builder, int index, int materials, uint16_t maxHeight, Sequence& random)
{
    BlockRecord& record = builder.block(index);
    for (int k = 0; k < kCellsPerBlock; ++k) {
        CellRecord& cell = record.cells[k];
        cell.height = uint16_t(random.next() % (uint32_t(maxHeight) + 1));
        uint16_t attributes = uint16_t(random.next() % uint32_t(materials + 1));  // one past the last: no record
        attributes |= uint16_t(random.next() & (kAlpha15Bit | kAlpha128Bit | kDiagonalBit | 0x0200));
        cell.attributes = attributes;
    }
    for (uint8_t& b : record.trailing)
        b = uint8_t(random.next());
}

// Bands that mix the source images, name images that do not exist and carry weights outside
// 0..255; source images with every 5-5-5 channel; a band offset map with every value.
void fillGround(LandscapeBuilder& builder, int materials, int textures, Sequence& random)
{
    for (int m = 0; m < materials; ++m) {
        for (int band = 0; band < kBandCount; ++band) {
            MaterialEntry& entry = builder.material(m).bands[band];
            entry.sourceA = int32_t(random.next() % uint32_t(textures + 2)) - 1;
            entry.sourceB = int32_t(random.next() % uint32_t(textures + 1));
            entry.weight = band == 7 ? 300 : band == 9 ? -5 : int32_t(random.next() % 256);
        }
    }
    for (int t = 0; t < textures; ++t) {
        for (uint16_t& texel : builder.texture(t).texels)
            texel = uint16_t(random.next() & 0x7FFF);
    }
    for (int i = 0; i < int(kTrailingMapSize); ++i) {
        builder.trailingMapA()[i] = uint8_t(random.next() % 24);
        builder.trailingMapB()[i] = uint8_t(i);
    }
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<Seed> landscapeSeeds()
{
    std::vector<Seed> seeds;
    Sequence random(20261212);

    seeds.push_back({"empty.lnd", LandscapeBuilder(0, 0, 0).bytes()});

    {
        LandscapeBuilder one(1, 1, 1);
        one.setMapEntry(16, 15, 1);
        fillBlock(one, 0, 1, 2100, random);
        fillGround(one, 1, 1, random);
        seeds.push_back({"one-block.lnd", one.bytes()});
    }
    {
        // Blocks on the map's corner and edges, a large record and bytes after the last map.
        LandscapeBuilder grid(9, 2, 1, 1);
        for (int i = 0; i < 9; ++i) {
            grid.setMapEntry(i % 3, i / 3, i + 1);
            fillBlock(grid, i, 2, 3000, random);
        }
        fillGround(grid, 2, 1, random);
        for (int i = 0; i < 64; ++i)
            grid.largeRecord(0)[i] = uint8_t(i);
        grid.extra = {1, 2, 3, 4, 5};
        seeds.push_back({"grid.lnd", grid.bytes()});
    }
    {
        // One record shown at two squares, a record nobody shows, record numbers that are
        // not the records' own places, heights at the top of the 16-bit range.
        LandscapeBuilder shared(3, 1, 0);
        shared.setMapEntry(31, 31, 1);
        shared.setMapEntry(30, 31, 1);
        shared.setMapEntry(31, 30, 2);
        shared.block(0).recordNumber = 2;
        shared.block(1).recordNumber = 1;
        for (int i = 0; i < 3; ++i)
            fillBlock(shared, i, 1, 65535, random);
        fillGround(shared, 1, 0, random);
        seeds.push_back({"shared-records.lnd", shared.bytes()});
    }
    return seeds;
}

std::vector<Seed> brushSeeds()
{
    const char* const texts[][2] = {
        {"profiles.txt",
         "# Brush profiles: ten values 0..10 per ring, innermost first\n"
         "Brushes 3\n"
         "Brush 0 10 10 9 8 7 5 4 3 2 1\n"
         "Brush 1 10 10 10 10 10 10 10 10 10 10\n"
         "Brush 2 5 5 5 5 5 5 0 0 0 0\n"},
        {"crlf.txt", "Brushes 2\r\nBrush 1 1 2 3 4 5 6 7 8 9 10\r\nBrush 0 0 0 0 0 0 0 0 0 0 0\r\n"},
        {"comment-in-list.txt", "Brushes 2\nBrush 0 1 1 1 1 1 1 1 1 1 1\n# a note\nBrush 1 2 2 2 2 2 2 2 2 2 2\n"},
        {"no-final-line-end.txt", "Brushes 1\n\tBrush 0 3 3 3 3 3 3 3 3 3 3"},
        {"count-too-small.txt", "Brushes 1\nBrush 0 1 1 1 1 1 1 1 1 1 1\nBrush 1 2 2 2 2 2 2 2 2 2 2\n"
                                "Brush 0 4 4 4 4 4 4 4 4 4 4\n"},
        {"count-too-large.txt", "Brushes 4\nBrush 2 +7 -0 07 7x x 7 7 7 7 7\n"},
        {"end-byte.txt", "Brushes 1 # comment\nBrush 0 1 2 3\xff 4 5 6 7 8 9\n"},
    };
    std::vector<Seed> seeds;
    for (const auto& text : texts)
        seeds.push_back({text[0], bytesOf(text[1])});
    return seeds;
}

std::vector<Seed> resourceSeeds()
{
    std::vector<uint8_t> whole(kResourceFileSize);
    for (std::size_t i = 0; i < whole.size(); ++i)
        whole[i] = uint8_t(i * 7);
    std::vector<uint8_t> short1(whole.begin(), whole.end() - 1);
    return {{"pattern.dat", whole}, {"one-byte-short.dat", short1}, {"empty.dat", {}}};
}

}  // namespace fuzz
