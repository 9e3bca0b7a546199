// The fuzz targets of the text files people write by hand: the material rules file, read and
// applied to a small landscape, and the editor's settings.ini, read, written back and read
// again.
#include "FuzzEntries.h"
#include "FuzzSeeds.h"

#include "app/Settings.h"
#include "landscape/GroundFolder.h"
#include "landscape/GroundCondition.h"
#include "landscape/HeightGrid.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"
#include "landscape/MaterialRules.h"
#include "landscape/PaintRules.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz {
namespace {

// rfind from position 0 can match only at the start, so this is true exactly when text begins with
// prefix. An empty prefix always matches.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Three squares, two of them naming one record, over ground with every slope from flat to
// nearly sheer and heights from 0 to 2048, and five materials.
const LandscapeFile& rulesLandscape()
{
    // Built and loaded once per process and shared by every run. A refusal aborts, since no rules
    // input can be checked without it.
    static const auto file = [] {
        LandscapeBuilder builder(2, 5, 1);
        builder.setMapEntry(3, 3, 1);
        builder.setMapEntry(4, 3, 2);
        builder.setMapEntry(9, 9, 2);
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const int i = k % kCellsPerSide, j = k / kCellsPerSide;
                CellRecord& cell = builder.block(r).cells[k];
                // i is the cell's column and j its row. Record 0 rises steeply (i = 5, j = 3 gives
                // 600), while record 1 climbs gently as 100 * j + 3 * i, capped at 2048;
                // attributes cycle 0 ... 4.
                cell.height = uint16_t(r == 0 ? (i * i * j * 8) % 2049 : std::min(2048, 100 * j + 3 * i));
                cell.attributes = uint16_t(k % 5);
            }
        auto loaded = std::make_unique<LandscapeFile>();
        const std::vector<uint8_t> bytes = builder.bytes();
        std::unique_ptr<uint8_t[]> image(new uint8_t[bytes.size()]);
        std::memcpy(image.get(), bytes.data(), bytes.size());
        std::string error;
        if (!loaded->loadFromBytes(std::move(image), bytes.size(), "rules.lnd", error)) {
            std::fprintf(stderr, "tellurix fuzz: the fixed landscape was refused: %s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return *file;
}

// A sample of the rules landscape with a block under it, its height and slope worked out once.
struct CoveredSample {
    std::size_t p;  // in the grid
    double height;
    double slope;   // degrees
};

// The rules landscape's grid and its covered samples, which every input meets the same: the
// grid is the whole map, and working it out again took a sixth of each run.
struct RulesGround {
    HeightGrid grid;
    std::vector<CoveredSample> samples;
};

// Worked out once: every covered position of the grid is listed with its index p = (z - top) *
// width + (x - left), its height and its slope.
const RulesGround& rulesGround()
{
    static const auto ground = [] {
        auto made = std::make_unique<RulesGround>();
        made->grid = heightGridOfFile(rulesLandscape());
        const HeightGrid& grid = made->grid;
        for (int z = grid.top; z < grid.top + grid.depth; ++z)
            for (int x = grid.left; x < grid.left + grid.width; ++x) {
                const std::size_t p = std::size_t(z - grid.top) * std::size_t(grid.width) + std::size_t(x - grid.left);
                if (grid.covered[p])
                    made->samples.push_back({p, double(grid.at(x, z)), sampleSlopeDegrees(grid, x, z)});
            }
        return made;
    }();
    return *ground;
}

}  // namespace

std::string rulesInput(const uint8_t* data, std::size_t size)
{
    const LandscapeFile& file = rulesLandscape();
    // The first byte chooses how many materials the rules may name (0 ... 16), and --split.
    const int materials = size > 0 ? data[0] % 17 : 5;
    const bool split = size > 0 && (data[0] & 0x80) != 0;
    const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";

    MaterialRules rules;
    rules.rules.push_back({1, {}, 99});
    std::string error;
    if (!parseMaterialRules(text, "rules.txt", materials, rules, error)) {
        if (!startsWith(error, "rules.txt: ") && !startsWith(error, "rules.txt line "))
            return "the refusal does not name the file: \"" + error + "\"";
        if (error.find('\0') != std::string::npos || error.find('\n') != std::string::npos)
            return "the refusal holds a raw NUL or line break: \"" + error + "\"";
        if (rules.rules.size() != 1 || rules.rules[0].line != 99)
            return "a refused text changed the rules";
        return {};
    }
    if (rules.rules.empty())
        return "accepted without a rule";
    for (const MaterialRule& rule : rules.rules) {
        const GroundCondition& c = rule.condition;
        // Accepted values must lie in range: material in [0, materials), heights in 0 ... 2048 and
        // slopes in 0 ... 90. With 0 materials, any accepted rule fails here.
        if (rule.material < 0 || rule.material >= materials || (c.lowestHeight && *c.lowestHeight < 0.0) ||
            (c.highestHeight && *c.highestHeight > 2048.0) || (c.leastSlope && *c.leastSlope < 0.0) ||
            (c.greatestSlope && *c.greatestSlope > 90.0))
            return "line " + std::to_string(rule.line) + " was accepted with a value out of range";
    }

    // The fast matcher against the plain rule: the first rule whose bounds hold the sample's
    // height and slope in degrees, and no material where no block is.
    const RulesGround& ground = rulesGround();
    const HeightGrid& grid = ground.grid;
    const std::vector<int8_t> fast = RuleMatcher(rules).materialsOf(grid);
    // Static and sized once. Each run rewrites only the covered positions, which are the same
    // every run, so every other entry keeps its -1.
    static std::vector<int8_t> expected(grid.heights.size(), -1);  // stays -1 where no block is
    for (std::size_t n = 0; n < ground.samples.size(); ++n) {
        const CoveredSample& sample = ground.samples[n];
        int8_t material = -1;
        // The first rule whose height and slope bounds both hold wins. A covered sample that no
        // rule matches stays at -1.
        for (const MaterialRule& rule : rules.rules)
            if (rule.condition.heightWithin(sample.height) && rule.condition.slopeWithin(sample.slope)) {
                material = int8_t(rule.material);
                break;
            }
        expected[sample.p] = material;
    }
    // One comparison of the whole grid; a sample by sample loop over it took a tenth of the run.
    if (fast.size() != expected.size() || std::memcmp(fast.data(), expected.data(), fast.size()) != 0) {
        // Finds the first differing index; if the sizes differ it reports index 0, and -2 then
        // stands for a missing fast value.
        const std::size_t p = fast.size() != expected.size()
                                  ? 0
                                  : std::size_t(std::mismatch(fast.begin(), fast.end(), expected.begin()).first -
                                                fast.begin());
        // Turns the index back into map coordinates: x = left + p % width and z = top + p / width.
        const int x = grid.left + int(p % std::size_t(grid.width)), z = grid.top + int(p / std::size_t(grid.width));
        return "sample (" + std::to_string(x) + ", " + std::to_string(z) + ") gets material " +
               std::to_string(p < fast.size() ? fast[p] : -2) + " but the first rule it meets gives " +
               std::to_string(expected[p]);
    }

    // The whole command's work: refused only for the two squares that share a record, and
    // otherwise an image that loads with every square's cells as the rules say.
    std::vector<uint8_t> image;
    int changed = 0;
    if (!paintRulesImage(file, rules, split, "rules.lnd", image, error, &changed)) {
        // With split off, the one refusal allowed is the record shared by squares (4, 3) and (9,
        // 9). With split on, any refusal is reported.
        if (split || !startsWith(error, "rules.lnd: squares (column 4, row 3) and (column 9, row 9) share"))
            return "the rules were refused: " + error;
        return {};
    }
    LandscapeFile painted;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[image.size()]);
    std::memcpy(bytes.get(), image.data(), image.size());
    // The painted image must go through the ordinary loader again, not just be produced.
    if (!painted.loadFromBytes(std::move(bytes), image.size(), "painted.lnd", error))
        return "the painted image does not load: " + error;
    for (int c = 0; c < kMapSide; ++c)
        for (int a = 0; a < kMapSide; ++a) {
            const int was = file.header->blockMap[kMapSide * c + a];
            const int now = painted.header->blockMap[kMapSide * c + a];
            // Painting must neither add nor remove a square's block, though the record number it
            // names may change.
            if ((was == 0) != (now == 0))
                return "square (" + std::to_string(a) + ", " + std::to_string(c) + ") came or went";
            if (was == 0)
                continue;
            for (int k = 0; k < kCellsPerBlock; ++k) {
                // The cell's grid index: row 16 * c plus k's row within the block, and column 16 *
                // a plus k's column.
                const std::size_t p = std::size_t(16 * c + k / kCellsPerSide) * std::size_t(grid.width) +
                                      std::size_t(16 * a + k % kCellsPerSide);
                const uint16_t before = file.blockRecords[was - 1].cells[k].attributes;
                const uint16_t word = painted.blockRecords[now - 1].cells[k].attributes;
                // Where the matcher gave -1, the old material bits must survive. Bits outside
                // kMaterialMask and the cell's height must always be unchanged.
                const int material = fast[p] < 0 ? (before & kMaterialMask) : fast[p];
                if ((word & ~kMaterialMask) != (before & ~kMaterialMask) || (word & kMaterialMask) != material ||
                    painted.blockRecords[now - 1].cells[k].height != file.blockRecords[was - 1].cells[k].height)
                    return "cell " + std::to_string(k) + " of square (" + std::to_string(a) + ", " +
                           std::to_string(c) + ") is not as the rules say";
            }
        }
    return {};
}

// A settings round trip. A refused text must name a line and leave the settings untouched; an
// accepted one is written out, read back and written again.
std::string settingsInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    EditorSettings read;
    read.brush = 7;  // keys the text leaves out keep what was there
    const EditorSettings before = read;
    std::string problem;
    if (!parseSettings(text, read, problem)) {
        if (!startsWith(problem, "line "))
            return "the refusal does not name the line: \"" + problem + "\"";
        if (!(read == before))
            return "a damaged text changed the settings";
        return {};
    }
    // Writing must reach a fixed point: the text read back must equal the settings, and writing it
    // again must give the same text.
    const std::string written = settingsText(read);
    EditorSettings again;
    if (!parseSettings(written, again, problem))
        return "the settings as written are refused: " + problem;
    if (!(again == read))
        return "the settings read back differ from those written";
    if (settingsText(again) != written)
        return "writing the settings read back gives another text";
    return {};
}

namespace {

// Lays out a rules input: the option byte first, then the text, which is how rulesInput splits
// data[0] from the rest.
Seed textSeed(const std::string& name, uint8_t options, const std::string& text)
{
    Seed seed{name, {options}};
    seed.bytes.insert(seed.bytes.end(), text.begin(), text.end());
    return seed;
}

}  // namespace

std::vector<Seed> rulesSeeds()
{
    // More rules than go over the plain list: the rest meet the samples left in a tree.
    std::string tree;
    // Forty rules with 60-wide height windows every 50, so neighbours overlap by 10, and with
    // materials cycling 0 ... 4. r = 3 gives "3 height 150 210 slope 3 48".
    for (int r = 0; r < 40; ++r)
        tree += std::to_string(r % 5) + " height " + std::to_string(50 * r) + " " + std::to_string(50 * r + 60) +
                " slope " + std::to_string(r % 45) + " " + std::to_string(45 + r % 45) + "\n";
    // The final bare "2" has no clause, so it matches every sample the rules before it leave.
    tree += "3 slope 0 0\n1 slope 90 90\n2\n";
    // Option byte 5 allows materials 0 ... 4, 16 allows 0 ... 15, and 0 allows none, so
    // "no-materials" must be refused. The explicit length keeps the NUL that a plain literal would
    // end at.
    return {
        textSeed("tree", 5, tree),
        textSeed("every-cell", 5, "2\n"),
        textSeed("clauses", 5, "# rock on steep faces\n3 slope 35 90\n0 height 0 40\n1 slope 0 15 height 10 2048\n2\n"),
        textSeed("split", 0x85, "1 slope 0 10\n2 height 0 900\n"),
        textSeed("bom-crlf", 5, "\xEF\xBB\xBF" "1 height 0 100\r\n2\r\n"),
        textSeed("cr-only", 5, "1 HEIGHT 5.5 700.25\r4 Slope 45 45\r"),
        textSeed("nul", 5, std::string("1 height 0 1\0 2\n", 17)),
        textSeed("out-of-range", 5, "1 height -5 3000\n"),
        textSeed("twice", 5, "1 slope 1 2 slope 3 4\n"),
        textSeed("no-rule", 5, "# nothing\n\n"),
        textSeed("no-materials", 0, "0\n"),
        textSeed("many", 16, "15 height 2048 2048\n0 slope 89.9 90\n7 height 1e3 1.5e3\n3 slope 0 0\n"),
    };
}

std::vector<Seed> settingsSeeds()
{
    // Departs from the defaults in several fields at once, including a negative x and strength, a
    // fractional radius and a root folder.
    EditorSettings changed;
    changed.window.positioned = true;
    changed.window.x = -40;
    changed.openFolder = "/home/someone/maps";
    changed.saveFolder = "/";
    changed.tool = Tool::Paint;
    changed.radius = 17.25f;
    changed.strength = -0.1f;
    changed.light = "sculpt";
    const auto seed = [](const std::string& name, const std::string& text) {
        return Seed{name, std::vector<uint8_t>(text.begin(), text.end())};
    };
    // The hand-written texts add CRLF line ends, a comment, an unknown section, an unclosed
    // section header and very large values.
    return {
        seed("defaults", settingsText(EditorSettings{})),
        seed("changed", settingsText(changed)),
        seed("other-version", "; comment\r\n[window]\r\nx = 5\r\n[future]\r\nkey = value\r\n"),
        seed("damaged", "[tools\nradius = 12\n"),
        seed("out-of-range", "[tools]\nradius = 1e9\nmaterial = 300\n"),
    };
}

namespace {

// The ground a parsed text describes, its pictures left black: the bytes the text itself holds.
GroundSet groundOfText(const GroundText& text)
{
    // Only the bytes a text carries are set: each image's two leading bytes, and bit 0x8000 on
    // every texel in each inclusive marked range. A range (300, 699) marks 400 texels and leaves
    // all other texel bits zero.
    GroundSet ground;
    ground.materials = text.materials;
    ground.images.resize(text.images.size());
    for (std::size_t i = 0; i < text.images.size(); ++i) {
        TextureRecord& record = ground.images[i];
        std::memcpy(record.leading, text.images[i].leading, 2);
        for (const auto& [low, high] : text.images[i].marked)
            for (int t = low; t <= high; ++t)
                record.texels[t] |= 0x8000;
    }
    return ground;
}

}  // namespace

std::string groundTextInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    GroundText read;
    // A placeholder offsets name. After a refusal it must still read "kept", with no images or
    // materials added.
    read.bandOffsetsFile = "kept";
    std::string error;
    if (!parseGroundText(text, "ground.txt", read, error)) {
        if (!startsWith(error, "ground.txt:"))
            return "the refusal does not name the file: \"" + error + "\"";
        if (error.find('\0') != std::string::npos || error.find('\n') != std::string::npos)
            return "the refusal holds a raw NUL or line break: \"" + error + "\"";
        if (read.bandOffsetsFile != "kept" || !read.images.empty() || !read.materials.empty())
            return "a refused text changed the ground";
        return {};
    }
    const int images = int(read.images.size());
    // An accepted text needs 1 to kMaxMaterials materials, at least one image and an offsets file.
    // Each band must name existing images, with a weight in 0 ... 255.
    if (read.materials.empty() || read.materials.size() > std::size_t(kMaxMaterials) || images == 0 ||
        read.bandOffsetsFile.empty())
        return "accepted with " + std::to_string(read.materials.size()) + " materials and " +
               std::to_string(images) + " images";
    for (const MaterialRecord& material : read.materials)
        for (const MaterialEntry& entry : material.bands)
            if (entry.sourceA < 0 || entry.sourceA >= images || entry.sourceB < 0 || entry.sourceB >= images ||
                entry.weight < 0 || entry.weight > 255)
                return "accepted a band naming a missing image or with a weight out of range";
    // The ground is written out with describeGround and parsed again, and the result must rebuild
    // to the same ground.
    const GroundSet ground = groundOfText(read);
    GroundText again;
    if (!parseGroundText(describeGround(ground, "fuzz.lnd"), "again.txt", again, error))
        return "the ground written out again is refused: " + error;
    if (!sameGround(groundOfText(again), ground))
        return "the ground written out and read again differs";
    return {};
}

std::vector<Seed> groundTextSeeds()
{
    GroundSet ground;
    ground.images.resize(2);
    ground.images[1].leading[0] = 0x7f;
    ground.images[1].texels[5] = 0x8000;
    // Image 0 gets a run of 400 marked texels (300 ... 699), and image 1 gets a single one at
    // texel 5.
    for (int t = 300; t < 700; ++t)
        ground.images[0].texels[t] = 0x8000;
    ground.materials.resize(3);
    for (int m = 0; m < 3; ++m)
        for (int n = 0; n < kBandCount; ++n)
            ground.materials[m].bands[n] = MaterialEntry{(n / 64 + m) % 2, 1, n % 7 == 0 ? 255 : n / 2};
    ground.materials[2].leading[3] = 0xAB;
    const std::string written = describeGround(ground, "seed.lnd");
    const auto seed = [](const std::string& name, const std::string& text) {
        return Seed{name, std::vector<uint8_t>(text.begin(), text.end())};
    };
    // "gap" covers only bands 0-100, and "missing-image" names image 3 although only image 0 is
    // defined.
    return {
        seed("written", written),
        seed("by-hand", "# one picture\nimage 0: photo.jpg\n  tile\noffsets: grey.png\nmaterial 0  # rock\n"
                        "  bands 0-255: image 0 weight 255 image 0\n"),
        seed("gap", "image 0: a.png\noffsets: o.png\nmaterial 0\nbands 0-100: image 0 weight 9 image 0\n"),
        seed("missing-image", "image 0: a.png\noffsets: o.png\nmaterial 0\nbands 0-255: image 0 weight 9 image 3\n"),
    };
}

}  // namespace fuzz
