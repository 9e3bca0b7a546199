/*
 * Words the record-budget dialog and carries out its answers, including compaction of block
 * records. sharedSquareRefusal, wholeMapRefusal and inViewOffer compose the sentences.
 * budgetQuestion assembles the text with parallel button and choice lists, always starting with
 * Linked editing and ending with Cancel. askRecordBudget maps the chosen button back to a choice
 * and acts on it. compactRecords and compactOnRequest both end the current stroke before
 * compacting, and a compaction that frees records clears the undo history.
 */
#include "app/RecordBudget.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/ProgramName.h"
#include "app/Strokes.h"
#include "landscape/Compaction.h"

#include <algorithm>

namespace {

std::string counted(int count, const char* one, const char* many)
{
    // counted(3, "record", "records") gives "3 records"; a count of 0 also takes the plural form,
    // as in "0 records".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The landscape as sentences name it.
std::string landscapeName(const EditorState& state)
{
    // With no file name the sentence begins with "The landscape"; otherwise with the quoted name.
    return state.fileName.empty() ? std::string("The landscape") : quotedFileName(state.fileName);
}

}  // namespace

std::string sharedSquareRefusal(const EditorState& state, int others, int needs)
{
    const int held = state.landscape.file.blockRecordCount();
    // Clamped at 0 for the case where held exceeds the maximum.
    const int left = std::max(kMaxBlockRecords - held, 0);
    // A left of 0 reads "none is left", 1 reads "1 is left", and 3 reads "3 are left". With others
    // = 2 the last sentence says "all 3 squares".
    return landscapeName(state) + " holds " + std::to_string(held) + " of the " + std::to_string(kMaxBlockRecords) +
           " block records a map can name: this edit needs " + counted(needs, "more", "more") + " and " +
           (left == 0 ? std::string("none is") : std::to_string(left) + (left == 1 ? " is" : " are")) +
           " left. This square shares its ground with " + counted(others, "other", "others") +
           " and cannot be changed on its own.\n\n" +
           "Linked editing changes the record they share: all " + std::to_string(others + 1) +
           " squares change together.";
}

BudgetQuestion budgetQuestion(const std::string& refusal, int freed, const std::string& inView)
{
    BudgetQuestion question;
    question.text = refusal;
    // Buttons and choices are pushed in pairs, so button i answers choices[i]; askRecordBudget
    // relies on this.
    question.buttons.push_back("Linked editing");
    question.choices.push_back(BudgetChoice::LinkedEditing);
    // Compact is offered only when it would free a record, and Squares in view only when an offer
    // text was given.
    if (freed > 0) {
        question.text += "\nCompact merges the records that hold the same ground and frees " +
                         counted(freed, "record", "records") + "; the undo history is cleared.";
        question.buttons.push_back("Compact");
        question.choices.push_back(BudgetChoice::Compact);
    }
    if (!inView.empty()) {
        question.text += "\n" + inView;
        question.buttons.push_back("Squares in view");
        question.choices.push_back(BudgetChoice::InView);
    }
    question.buttons.push_back("Cancel");
    question.choices.push_back(BudgetChoice::Cancel);
    return question;
}

std::string wholeMapRecordsNeeded(const EditorState& state, int needs)
{
    GroupRefusal refusal;
    refusal.reason = GroupRefusal::Reason::TooManyRecords;
    refusal.recordsBefore = state.landscape.file.blockRecordCount();
    // recordsNeeded is the total after the edit, not the increase.
    refusal.recordsNeeded = refusal.recordsBefore + needs;
    return quotedFileName(state.fileName) + ": " + refusal.describe();
}

std::string wholeMapRefusal(const EditorState& state, int needs)
{
    return wholeMapRecordsNeeded(state, needs) +
           ".\n\nLinked editing changes the records the squares share instead, so that no record is added.";
}

std::optional<SquareRegion> squaresInView(const EditorState& state)
{
    const BlockGeometry& geometry = state.landscape.geometry;
    if (!state.view)
        return std::nullopt;
    // The extremes start past the map, so the first visible block sets all four. A right still
    // below 0 after the loop means no block was visible.
    int left = kMapSide, top = kMapSide, right = -1, bottom = -1;
    for (int b = 0; b < geometry.blockCount; ++b) {
        if (state.view->boxOutside(geometry.blockBoxCorners[b], 0.0f))
            continue;
        const BlockInfo& info = geometry.blockInfo[b];
        left = std::min(left, info.mapColumn);
        right = std::max(right, info.mapColumn);
        top = std::min(top, info.mapRow);
        bottom = std::max(bottom, info.mapRow);
    }
    if (right < 0)
        return std::nullopt;
    // Visible columns 3 to 5 and rows 7 to 8 give the region {3, 7, 3, 2}.
    const SquareRegion seen{left, top, right - left + 1, bottom - top + 1};
    // A region is returned only if some block lies outside it.
    for (int b = 0; b < geometry.blockCount; ++b)
        if (!seen.contains(geometry.blockInfo[b].mapColumn, geometry.blockInfo[b].mapRow))
            return seen;
    return std::nullopt;  // every square is in view: that is the whole landscape
}

std::string inViewOffer(const std::string& does, const SquareRegion& region, int adds)
{
    // span(4, 3) gives "4 to 6"; span(4, 1) gives "4".
    const auto span = [](int first, int count) {
        return count == 1 ? std::to_string(first) : std::to_string(first) + " to " + std::to_string(first + count - 1);
    };
    return "Squares in view " + does + " to the map squares in view alone (columns " +
           span(region.column, region.width) + ", rows " + span(region.row, region.height) + "), " +
           (adds == 0 ? std::string("which adds no record.") : "which adds " + counted(adds, "record.", "records."));
}

BudgetChoice askRecordBudget(EditorState& state, LoopHost& host, const BudgetQuestion& question)
{
    const int answer = host.askChoice(kProgramName, question.text, question.buttons);
    // An answer outside the list, such as a negative one, counts as Cancel.
    const BudgetChoice choice =
        answer >= 0 && answer < int(question.choices.size()) ? question.choices[std::size_t(answer)] : BudgetChoice::Cancel;
    switch (choice) {
    case BudgetChoice::LinkedEditing:
        state.tools.linkedEditing = true;
        endStroke(state);
        break;
    case BudgetChoice::Compact:
        compactRecords(state);
        break;
    // Squares in view and Cancel change nothing here; the caller acts on the returned choice.
    case BudgetChoice::InView:
    case BudgetChoice::Cancel:
        break;
    }
    return choice;
}

int compactRecords(EditorState& state)
{
    // The open stroke is ended before the landscape is compacted.
    endStroke(state);
    const CompactionPlan plan = compactLandscape(state.landscape);
    // When nothing is freed, the history stays and 0 is returned.
    if (plan.freed() <= 0)
        return 0;
    state.history.clear();
    // The history is cleared and then marked unsaved, because the file's records changed though
    // the ground did not.
    state.history.markUnsaved();
    // The squares' ground is unchanged; the highlights read their cells through the new numbers.
    state.renderCache.markHighlightListsStale(state.landscape.geometry);
    state.readouts.post("Compacted: " + counted(plan.freed(), "record", "records") + " freed, " +
                        std::to_string(plan.recordsAfter) + " of " + std::to_string(kMaxBlockRecords) + " in use");
    return plan.freed();
}

void compactOnRequest(EditorState& state, LoopHost& host)
{
    endStroke(state);
    // Compaction is only planned here, to count the freed records before anything changes.
    const int freed = planLandscapeCompaction(state.landscape).freed();
    if (freed <= 0) {
        state.readouts.post("Nothing to compact: no two block records are the same");
        return;
    }
    // Confirmation is asked only when there is undo or redo history to lose; with an empty history
    // the landscape is compacted at once.
    const bool historyKept = state.history.canUndo() || state.history.canRedo();
    if (historyKept &&
        !host.askYesNo(kProgramName, "Compacting frees " + counted(freed, "block record", "block records") +
                                         " without changing the ground, and clears the undo history. Compact?"))
        return;
    compactRecords(state);
}
