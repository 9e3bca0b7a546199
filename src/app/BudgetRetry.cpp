#include "app/BudgetRetry.h"

#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/RampTool.h"
#include "app/RecordBudget.h"
#include "landscape/Compaction.h"

#include <utility>

void askAboutRecordBudget(EditorState& state, LoopHost& host)
{
    if (!state.refusedEdit)
        return;
    RefusedEdit refused = std::move(*state.refusedEdit);
    state.refusedEdit.reset();
    if (!refused.ramp) {
        // A stroke whose button came up before the box could ask is over.
        if (!state.stroke.active)
            return;
        state.stroke.budgetAsked = true;
    }
    const int freed = planLandscapeCompaction(state.landscape).freed();
    const BudgetChoice choice =
        askRecordBudget(state, host, budgetQuestion(sharedSquareRefusal(state, refused.sharing, refused.needs), freed));
    if (choice == BudgetChoice::Cancel)
        return;
    // The refused edit, again: a ramp linked or after compaction; a stroke's frame as a new
    // stroke where the refused one was.
    if (refused.ramp) {
        refused.ramp->linked = choice == BudgetChoice::LinkedEditing;
        makeRamp(state, *refused.ramp);
    } else {
        runTool(state);
    }
}
