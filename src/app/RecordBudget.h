// The block-record budget in the editor: the box that a stroke refused for want of a record
// asks, with its ways on, and the compaction that merges identical records (key Shift+K).
#pragma once

#include "landscape/RecordGroups.h"

#include <optional>
#include <string>
#include <vector>

class LoopHost;
struct EditorState;

// What the budget box offers, in the order of its buttons: Return takes the first, Escape the last.
enum class BudgetChoice { LinkedEditing, Compact, InView, Cancel };

// The budget box's text and buttons for an edit refused a record: `refusal` says why (its
// first paragraph), then the buttons: "Linked editing" always, "Compact" when compaction would
// free `freed` records (above 0), "Squares in view" when `inView` says what making the edit
// over the squares in view alone would do (an edit over the whole map that fits there), and
// "Cancel" last.
struct BudgetQuestion {
    std::string text;
    std::vector<std::string> buttons;
    std::vector<BudgetChoice> choices;  // what each button does
};
BudgetQuestion budgetQuestion(const std::string& refusal, int freed, const std::string& inView = {});

// "“full.lnd” holds 255 of the 255 block records a map can name: this edit needs 2 more and
// none is left. This square shares its ground with 1 other and cannot be changed on its own."
// and the paragraph on linked editing, for an edit that needed `needs` new records and was
// refused at a square that shares its record with `others`.
std::string sharedSquareRefusal(const EditorState& state, int others, int needs);

// The first paragraph of the budget box for an edit of the whole landscape that needed `needs`
// records more than the file holds and found too few left: "“hills.lnd”: giving every
// differing square a record of its own needs 256 block records, but a block map can name at
// most 255." and the paragraph on linked editing.
std::string wholeMapRefusal(const EditorState& state, int needs);

// Its first sentence alone, without the full stop: "“hills.lnd”: giving every ... at most 255".
std::string wholeMapRecordsNeeded(const EditorState& state, int needs);

// The rectangle of map squares that holds every square the last frame's view showed; none
// before the first frame, when no square showed, or when it holds every square of the
// landscape.
std::optional<SquareRegion> squaresInView(const EditorState& state);

// What the budget box says of its "Squares in view" button for an edit of the whole landscape
// made over `region` alone, which adds `adds` records: "Squares in view DOES to the map squares
// in view alone (columns 0 to 3, rows 0 to 2), which adds 2 records." with `does` such as
// "applies the rules".
std::string inViewOffer(const std::string& does, const SquareRegion& region, int adds);

// Asks the budget box `question` for an edit refused a record and takes the way on chosen:
// "Linked editing" turns linked editing on and ends a stroke under way, "Compact" compacts (see
// compactRecords), "Squares in view" and Cancel change nothing. Without boxes (scripted runs) the answer is Cancel.
// The caller runs the edit again unless the answer is Cancel.
BudgetChoice askRecordBudget(EditorState& state, LoopHost& host, const BudgetQuestion& question);

// Ends a stroke under way and merges the block records that hold the same bytes (records named
// by no square go too): every square keeps its ground. The edit history, whose record numbers
// no longer apply, is forgotten, and the landscape counts as changed until it is saved. Says
// what it freed above the status line. Returns the records freed; 0 when nothing changed.
int compactRecords(EditorState& state);

// Shift+K: compacts when that frees records, after asking whether the undo history may go
// when there is one to lose (without boxes the answer is No); otherwise says there is nothing
// to compact.
void compactOnRequest(EditorState& state, LoopHost& host);
