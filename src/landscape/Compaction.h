// Compaction: block records that hold the same bytes (everything but the record's own number)
// become one, and records that no square names are dropped. Every square then names a record
// with exactly the cells it named before, so the ground does not change; the records kept are
// renumbered so that each carries its own place again and the map stays valid. A plain save
// never compacts: an unedited file saves byte for byte as it was loaded.
#pragma once

#include "landscape/Records.h"

#include <cstdint>
#include <string>
#include <vector>

class LandscapeFile;
struct Landscape;

struct CompactionPlan {
    int recordsBefore = 0;
    int recordsAfter = 0;
    int merged = 0;  // records dropped as copies of a record kept
    int unused = 0;  // records dropped because no square named them
    uint8_t blockMap[kMaxBlocks] = {};  // the map after compaction, entry (a, c) at 32 * c + a
    std::vector<int> kept;              // 1-based numbers of the records kept, in their new order

    int freed() const { return recordsBefore - recordsAfter; }
    // Compaction would change the image: it frees records or renumbers one.
    bool changesImage() const;
};

// The compaction of the loaded file as a load shows it: each square stands for the record its
// map entry names.
CompactionPlan planCompaction(const LandscapeFile& file);

// The compacted image as it goes to disk (block count stored N + 1): header with the new map and
// count, the large records, the records kept with their new numbers, then every other byte of
// the file unchanged.
std::vector<uint8_t> compactedImage(const LandscapeFile& file, const CompactionPlan& plan);

// The compaction the editor would make now: the edited heights are written back to the records
// (as a save does), and each square stands for the record its block edits (its recordNumber).
// Nothing else changes.
CompactionPlan planLandscapeCompaction(Landscape& landscape);

// Compaction in the editor. The edited heights are written back first; each square stands for
// the record its block edits (its recordNumber), so splits that became copies of their source
// again merge back. The file image is replaced and every block's recordNumber follows; the
// block geometry does not change. Record numbers that an edit history holds no longer apply,
// so the caller clears it. Returns the plan; nothing changes when it would not change the image.
CompactionPlan compactLandscape(Landscape& landscape);

// Loads `inPath`, compacts it and writes the result to `outPath` through a temporary file that
// replaces it only when complete (`outPath` may be `inPath`). `plan` receives what was done. On
// failure `error` names the file and the reason, and no file is written or changed.
bool compactLandscapeFile(const std::string& inPath, const std::string& outPath, CompactionPlan& plan,
                          std::string& error);
