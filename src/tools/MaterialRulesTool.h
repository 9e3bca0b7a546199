// Material rules in the editor: over the whole landscape at once, or as a brush that applies
// them to the cells under it. Each cell takes the material of the first rule its ground meets
// (bits 0-3 of its attribute word); a cell that meets none keeps its own.
#pragma once

#include "landscape/MaterialRules.h"
#include "landscape/RecordGroups.h"
#include "tools/BrushEdit.h"
#include "tools/EditResult.h"
#include "tools/Picking.h"

#include <vector>

class EditRecorder;
struct Landscape;

// What the rules brush of `radius` wants at `pick`, for the brush edit path.
BrushWant rulesBrushWant(const BlockGeometry& geometry, const MaterialRules& rules, float radius,
                         const PickResult& pick);

// One frame of the rules brush of `radius` at the chosen hit of `pick`: as the texture brush,
// with the material of each cell within the radius chosen by the rules.
void applyRulesBrush(Landscape& landscape, const MaterialRules& rules, float radius, const PickResult& pick,
                     const BrushFrame& frame, EditRecorder* recorder, EditResult& result);

// The attribute words the rules give the cells of the squares of `region`, the heights read as
// a save would store them: one write for each cell whose word changes.
std::vector<CellWrite> rulesCellWrites(const Landscape& landscape, const MaterialRules& rules,
                                       const SquareRegion& region = {});

// Applies the rules to every cell of the squares of `region` as one area edit (applyCellWrites
// says what `shared` does with squares sharing a record): squares that share a record and get
// the same materials keep sharing it, and under Link a shared record takes what the rules give
// each cell of each of its squares, the square built later winning where two disagree. A
// refusal changes nothing.
GroupRefusal applyRulesToLandscape(Landscape& landscape, const MaterialRules& rules, SharedSquares shared,
                                   EditRecorder* recorder, EditResult& result, const SquareRegion& region = {});
