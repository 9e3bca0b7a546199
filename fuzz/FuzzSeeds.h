// Starting inputs for the fuzz targets, made here rather than kept as files: small landscapes
// built with LandscapeBuilder that reach every section of the format, brush texts that
// reach each rule of the tokenizer, and heightmaps. tellurix-fuzz-seeds writes them out;
// the regression test runs them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Seed> landscapeSeeds();
std::vector<Seed> brushSeeds();
std::vector<Seed> resourceSeeds();
// Edit sequences (EditSequenceEntry.cpp): each tool, mirrored and linked, compaction, undo and
// redo, on landscapes of one to nine squares, shared records, and a map at its record budget.
std::vector<Seed> editSeeds();
std::vector<Seed> rulesSeeds();
std::vector<Seed> groundTextSeeds();     // each led by the options byte rulesInput reads
std::vector<Seed> settingsSeeds();

// The landscapes the heightmap targets import into. The small one: squares on the image's
// corners and edges, two that share a seam, one block record shown at three squares apart
// and one shown nowhere, cells at the lowest heights. The wide one: one record shown at 272
// squares, more than a block map can name once each.
std::vector<uint8_t> heightmapLandscape(bool wide);

// Heightmaps for that landscape, each led by the options byte the heightmap targets read
// (see FuzzEntries.h): images it takes, with and without scaling and splitting, images it
// refuses, small images of other sizes and kinds for the decoder, and damaged files.
std::vector<Seed> heightmapPngSeeds();
std::vector<Seed> heightmapRawSeeds();

}  // namespace fuzz
