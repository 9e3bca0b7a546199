/*
 * Scans a loaded landscape for content that the editor or the commands cannot use well, and
 * returns each problem as a LandscapeProblem, with errors ahead of warnings. Each block record
 * named by the map is walked once. A Finding for each kind of fault keeps the count, the first bad
 * cell and the largest value, so a message names one example rather than every cell. Material
 * bands are then checked against the source-image count, and the record count against what a block
 * map can name. When a file has no materials or no source images, the per-cell and per-band
 * reports are left out, because they would only repeat that.
 */
#include "landscape/LandscapeProblems.h"

#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"

#include <algorithm>
#include <cassert>

namespace {

std::string plural(long count, const char* one, const char* many)
{
    // Only a count of exactly 1 takes the singular, so 0 reads as "0 cells name".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string squareName(int a, int c)
{
    // a is the column and c the row, the same order as the map index kMapSide * c + a.
    return "(column " + std::to_string(a) + ", row " + std::to_string(c) + ")";
}

// The first cell of a scan that was found wrong, and how many were.
struct Finding {
    long count = 0;
    // Position of the first finding: square (a, c) and cell (i, j) inside it.
    int a = 0, c = 0, i = 0, j = 0;
    int value = 0;  // the first one's material or height
    // Starts at 0, and findings are non-negative materials or heights, so it ends as the largest
    // value seen.
    int highest = 0;

    void add(int square, int row, int cell, int found)
    {
        // Only the first call records a position and value. The cell index splits as k = i + 17 j,
        // so with 17 cells a side cell 40 becomes (6, 2).
        if (count++ == 0) {
            a = square;
            c = row;
            i = cell % kCellsPerSide;
            j = cell / kCellsPerSide;
            value = found;
        }
        highest = std::max(highest, found);
    }
    std::string where() const
    {
        return "cell (" + std::to_string(i) + ", " + std::to_string(j) + ") of the block at " + squareName(a, c);
    }
};

}  // namespace

std::vector<LandscapeProblem> landscapeProblems(const LandscapeFile& file)
{
    // The header and the record arrays must exist before anything is read.
    assert(file.isLoaded());
    std::vector<LandscapeProblem> errors;
    std::vector<LandscapeProblem> warnings;
    const int materials = file.header->materialCount;
    const int textures = file.header->textureCount;

    // With no material records, every cell's material is out of range, so this single error stands
    // for all of them.
    if (materials == 0)
        errors.push_back({true, "the file has no material records, so its ground has no material to be drawn or "
                                "painted with"});
    if (textures == 0)
        errors.push_back({true, "the file has no source images (texture records), so its ground is drawn black"});

    // Each record is scanned once, at the first square that names it.
    Finding missingMaterial;
    Finding tooHigh;
    // Indexed by the map entry itself. Entry 0 is an empty square and records count from 1, hence
    // the extra slot. A shared record is reported at its first square in row order.
    bool scanned[kMaxBlockRecords + 1] = {};
    bool materialUsed[kMaxMaterials] = {};
    for (int c = 0; c < kMapSide; ++c)
        for (int a = 0; a < kMapSide; ++a) {
            const int entry = file.header->blockMap[kMapSide * c + a];
            if (entry == 0 || scanned[entry])
                continue;
            scanned[entry] = true;
            // Map entries count from 1 and the record array from 0.
            const BlockRecord& record = file.blockRecords[entry - 1];
            for (int k = 0; k < kCellsPerBlock; ++k) {
                const int material = record.cells[k].attributes & kMaterialMask;
                // A material at or beyond the file's count is missing. Materials below the count
                // are marked used, which the band check below relies on.
                if (material >= materials)
                    missingMaterial.add(a, c, k, material);
                else
                    materialUsed[material] = true;
                // Counted apart from missing materials, so one cell can add to both findings.
                if (record.cells[k].height > kHighestHeight)
                    tooHigh.add(a, c, k, record.cells[k].height);
            }
        }
    if (missingMaterial.count > 0 && materials > 0)  // without any material, that was said once already
        errors.push_back({true, plural(missingMaterial.count, "cell names", "cells name") +
                                    " a material the file does not have, which is drawn black (the first is " +
                                    missingMaterial.where() + ", material " + std::to_string(missingMaterial.value) +
                                    "; the file has " + plural(materials, "material", "materials") + ")"});
    if (tooHigh.count > 0)
        errors.push_back({true, plural(tooHigh.count, "cell is", "cells are") + " higher than " +
                                    std::to_string(kHighestHeight) + ", up to " + std::to_string(tooHigh.highest) +
                                    " (the first is " + tooHigh.where() +
                                    "): export-heights writes them, but import-heights refuses them back"});

    // A band draws from source A unless its weight gives A nothing, and from B unless it gives
    // B nothing; only those sources must exist.
    long badBands = 0;
    // Where the first bad band lies, for the message only.
    int firstMaterial = 0, firstBand = 0, firstSource = 0;
    bool usedByCells = false;
    // The loop stops at kMaxMaterials, the size of materialUsed, even when the header counts more
    // materials.
    for (int m = 0; m < std::min(materials, kMaxMaterials); ++m)
        for (int n = 0; n < kBandCount; ++n) {
            const MaterialEntry& entry = file.materialRecords[m].bands[n];
            // Clamping folds out-of-range weights into the ends. A weight of 300 acts as 255, so
            // only source A is checked. A weight of -5 acts as 0, so only source B is checked.
            const int weight = std::clamp(entry.weight, 0, 255);
            const bool badA = weight > 0 && (entry.sourceA < 0 || entry.sourceA >= textures);
            const bool badB = weight < 255 && (entry.sourceB < 0 || entry.sourceB >= textures);
            if (!badA && !badB)
                continue;
            if (badBands++ == 0) {
                firstMaterial = m;
                firstBand = n;
                // The message names source A when A is bad, otherwise B.
                firstSource = badA ? entry.sourceA : entry.sourceB;
            }
            // One bad band in a material that cells use makes the whole group an error rather than
            // a warning.
            usedByCells = usedByCells || materialUsed[m];
        }
    // Without any source image every band is wrong; that was said once already. Bands of
    // materials no cell uses draw nothing yet, but ground painted with them is drawn black.
    if (badBands > 0 && textures > 0) {
        const std::string text = plural(badBands, "material band names", "material bands name") +
                                 " a source image the file does not have, drawn black (the first is band " +
                                 std::to_string(firstBand) + " of material " + std::to_string(firstMaterial) +
                                 ", source image " + std::to_string(firstSource) + "; the file has " +
                                 plural(textures, "source image", "source images") + ")";
        if (usedByCells)
            errors.push_back({true, text});
        else
            warnings.push_back({false, text + "; no cell uses those materials yet"});
    }

    // Records past kMaxBlockRecords cannot appear in the map, so they only draw a warning.
    const int records = file.blockRecordCount();
    if (records > kMaxBlockRecords)
        warnings.push_back({false, "the file has " + std::to_string(records) +
                                       " block records, but a block map names at most " +
                                       std::to_string(kMaxBlockRecords) + ": the " +
                                       std::to_string(records - kMaxBlockRecords) +
                                       " beyond are never used, and no record can be added (compact drops the "
                                       "records no square names)"});
    // Warnings go after all errors, which gives the errors-first order callers expect.
    errors.insert(errors.end(), warnings.begin(), warnings.end());
    return errors;
}
