// Material rules in the editor: the user names a rules file in an open dialog (the editor
// remembers it for the session and reads it again at each use, so edits to the file take
// effect), paints with the rules brush, or applies the rules to the whole landscape at once.
// Each use is one entry of the edit history.
#pragma once

#include "app/RecordBudget.h"
#include "landscape/RecordGroups.h"
#include "tools/BrushEdit.h"

#include <optional>

class LoopHost;
struct EditorState;

// Ctrl+R: asks for a rules file in the open dialog and reads it. A file that cannot be read or
// holds a wrong rule is reported (by file and line) and the rules stay as they were. True when
// rules were read.
bool chooseRulesFile(EditorState& state, LoopHost& host);

// R: turns the rules brush on, with the rules read again from the file named last (asked for
// first when none was), or off again to the height tool chosen last.
void toggleRulesBrushWithFile(EditorState& state, LoopHost& host);

// Shift+R: reads the rules again and applies them to every cell of the landscape as one
// stroke (applyRulesPass, linked while linked editing is on). When that needs more block
// records than the map can name, the budget box asks right after the command
// (askAboutRecordBudget).
void applyRulesToWholeLandscape(EditorState& state, LoopHost& host);

// One pass of the rules in use over the squares of `region` as one stroke, `shared` saying
// what squares sharing a record do (SharedSquares). When squares that share a record would
// get different materials under Refuse, the user is asked whether to give them records of
// their own; "Cancel" changes nothing. A pass refused the records it needs changes nothing
// and, unless it is the pass `again` after the budget box (whose refusal is shown in a
// message), leaves `state.refusedEdit` for the budget box. Says above the status line how
// many cells changed.
void applyRulesPass(EditorState& state, LoopHost& host, SharedSquares shared, const SquareRegion& region, bool again);

// The budget box's question for a rules pass that needed `needs` more records than the map
// has room for. "Squares in view" is offered, with that rectangle in `inView`, when the rules
// change some of the squares in view (squaresInView) and a pass over them alone fits.
BudgetQuestion rulesBudgetQuestion(EditorState& state, int needs, std::optional<SquareRegion>& inView);

// After another landscape was loaded: rules read for the one before that name a material the
// new landscape does not have are dropped (the file is read again at the next use), and the
// rules brush, when on, is turned off with a message, so no cell is given such a material.
void checkRulesAgainstLandscape(EditorState& state);
