// An edit refused a block record (one record, EditorState::refusedEdit), asked about after the
// frame that refused it: the budget box (RecordBudget.h) and, on a way on, the edit again.
#pragma once

class LoopHost;
struct EditorState;

// After a frame whose stroke was refused a record and not yet asked about: asks the budget
// box. "Linked editing" turns linked editing on, ends the refused stroke (what it changed
// before stays one step to undo) and runs the tool again at the same pick, so that a linked
// stroke carries on from this frame. "Compact" compacts (see compactRecords) and runs the tool
// again the same way, in split mode. "Cancel" leaves the stroke refused until its button is up.
// A ramp refused a record (nothing of it made) is asked about the same way and made again,
// linked or after compaction; Cancel drops it. A paste is laid again the same way where it was
// refused. A pass of the material rules or of erosion over
// the landscape is asked about with its own first paragraph (rulesBudgetQuestion,
// erosionBudgetQuestion), may be offered over the squares in view alone, and is made again as
// a whole (applyRulesPass, applyErosionPass). Without boxes
// (scripted runs) the answer is Cancel. Nothing happens for any other frame.
void askAboutRecordBudget(EditorState& state, LoopHost& host);
