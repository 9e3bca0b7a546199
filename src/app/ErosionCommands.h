// Erosion of the whole landscape in the editor (Shift+5): the map weathered as `tellurix erode`
// weathers it, taken back through the edit path as one stroke of the edit history, with the
// record budget's box when squares that share a record would change differently.
#pragma once

#include "app/RecordBudget.h"
#include "landscape/MapErosion.h"
#include "landscape/RecordGroups.h"

#include <cstdint>
#include <optional>
#include <vector>

class LoopHost;
struct EditorState;

// Shift+5: erodes the whole landscape with `settings` (the erode command's defaults) as one
// stroke, linked while linked editing is on; squares that share a record and would change
// differently get records of their own. When that needs more records than the map can name,
// the budget box asks right after the command (askAboutRecordBudget). Says above the status line how many
// heights changed.
void erodeWholeLandscape(EditorState& state, LoopHost& host, const MapErosionSettings& settings = {});

// The landscape takes `eroded` (kHeightmapPixels heights of the whole map) inside the outline
// of `region` as one stroke, linked or splitting shared records. A pass refused the records it
// needs changes nothing and, unless it is the pass `again` after the budget box (whose refusal
// is shown in a message), leaves `state.refusedEdit` for the budget box.
void applyErosionPass(EditorState& state, LoopHost& host, const std::vector<uint16_t>& eroded,
                      const SquareRegion& region, bool linked, bool again);

// The budget box's question for an erosion pass of `eroded` that needed `needs` more records
// than the map has room for. "Squares in view" is offered, with that rectangle in `inView`,
// when the erosion changes some of the squares in view and taking it there alone fits.
BudgetQuestion erosionBudgetQuestion(EditorState& state, const std::vector<uint16_t>& eroded, int needs,
                                     std::optional<SquareRegion>& inView);
