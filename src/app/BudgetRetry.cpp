#include "app/BudgetRetry.h"

#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "app/RampTool.h"
#include "app/RecordBudget.h"
#include "landscape/Compaction.h"

void askAboutRecordBudget(EditorState& state, LoopHost& host)
{
    if (state.refusedRamp) {
        RefusedRamp refused = *state.refusedRamp;
        state.refusedRamp.reset();
        const int freed = planLandscapeCompaction(state.landscape).freed();
        const BudgetChoice choice =
            askRecordBudget(state, host, budgetQuestion(sharedSquareRefusal(state, refused.sharing, refused.needs), freed));
        if (choice == BudgetChoice::Cancel)
            return;
        refused.ramp.linked = choice == BudgetChoice::LinkedEditing;
        makeRamp(state, refused.ramp);
        return;
    }
    StrokeState& stroke = state.stroke;
    if (!stroke.active || !stroke.refused || stroke.budgetAsked)
        return;
    stroke.budgetAsked = true;
    const int freed = planLandscapeCompaction(state.landscape).freed();
    if (askRecordBudget(state, host, budgetQuestion(state, freed)) == BudgetChoice::Cancel)
        return;
    // The frame that was refused, again: a new stroke begins where the refused one was.
    runTool(state);
}
