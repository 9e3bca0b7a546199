// Material rules in the editor: over the whole landscape at once, or as a brush that applies
// them to the cells under it. Each cell takes the material of the first rule its ground meets
// (bits 0-3 of its attribute word); a cell that meets none keeps its own.
#pragma once

#include "landscape/MaterialRules.h"
#include "landscape/RecordGroups.h"
#include "tools/BrushEdit.h"
#include "tools/EditResult.h"
#include "tools/Picking.h"

class EditRecorder;
struct Landscape;

// What the rules brush of `radius` wants at `pick`, for the brush edit path.
BrushWant rulesBrushWant(const BlockGeometry& geometry, const MaterialRules& rules, float radius,
                         const PickResult& pick);

// One frame of the rules brush of `radius` at the chosen hit of `pick`: as the texture brush,
// with the material of each cell within the radius chosen by the rules.
void applyRulesBrush(Landscape& landscape, const MaterialRules& rules, float radius, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result);

// What a whole-landscape edit does with squares that share a record but would get different
// words: refuse, give them records of their own, or change the shared record (linked editing).
enum class SharedSquares { Refuse, Split, Link };

// Applies the rules to every cell of the landscape, the heights read as a save would store
// them. Squares that share a record and get the same materials keep sharing it. Squares that
// share one but would get different materials are refused (Reason::Differ) under
// SharedSquares::Refuse; under Split the record stays with the largest group of squares that
// get the same words and each square of the other groups gets a record of its own (refused as
// Reason::TooManyRecords when the map would need more than 255); under Link no record is added:
// each cell whose material the rules change for a square is written to its record, the square
// built later winning where two disagree, and every square naming the record shows the result
// (those that gained nothing of their own are in `result.linked`). A refusal changes nothing.
// The recorder (may be null) is told before each split and each changing block. `result` gets
// kind Cells and the blocks and cells changed (`areaChanged`, `cellsChanged`, counted per
// square); `applied` is set when anything changed.
GroupRefusal applyRulesToLandscape(Landscape& landscape, const MaterialRules& rules, SharedSquares shared,
                                   EditRecorder* recorder, EditResult& result);
