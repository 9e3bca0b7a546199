#include "app/BudgetRetry.h"

#include "app/EditorState.h"
#include "app/ErosionCommands.h"
#include "app/FrameDriver.h"
#include "app/RampTool.h"
#include "app/RecordBudget.h"
#include "app/RulesCommands.h"
#include "app/SelectionTool.h"
#include "landscape/Compaction.h"

#include <utility>

void askAboutRecordBudget(EditorState& state, LoopHost& host)
{
    if (!state.refusedEdit)
        return;
    RefusedEdit refused = std::move(*state.refusedEdit);
    state.refusedEdit.reset();
    const std::optional<std::pair<int, int>> paste = std::exchange(state.selection.refusedAt, std::nullopt);
    const bool stroke = !refused.ramp && !refused.rules && !refused.erosion && !paste;
    if (stroke) {
        // A stroke whose button came up before the box could ask is over.
        if (!state.stroke.active)
            return;
        state.stroke.budgetAsked = true;
    }
    std::optional<SquareRegion> inView;
    const BudgetQuestion question =
        refused.rules     ? rulesBudgetQuestion(state, refused.needs, inView)
        : refused.erosion ? erosionBudgetQuestion(state, refused.erosion->heights, refused.needs, inView)
                          : budgetQuestion(sharedSquareRefusal(state, refused.sharing, refused.needs),
                                           planLandscapeCompaction(state.landscape).freed());
    const BudgetChoice choice = askRecordBudget(state, host, question);
    if (choice == BudgetChoice::Cancel)
        return;
    // The refused edit, again: a ramp or a pass over the landscape linked, after compaction or
    // (a pass) over the squares in view; a stroke's frame as a new stroke where the refused one was.
    const bool linked = choice == BudgetChoice::LinkedEditing;
    if (refused.rules) {
        const SquareRegion region = choice == BudgetChoice::InView && inView ? *inView : refused.rules->region;
        applyRulesPass(state, host, linked ? SharedSquares::Link : SharedSquares::Split, region, true);
    } else if (refused.erosion) {
        const SquareRegion region = choice == BudgetChoice::InView && inView ? *inView : refused.erosion->region;
        applyErosionPass(state, host, refused.erosion->heights, region, linked, true);
    } else if (paste) {
        // Nothing of the paste stayed; it is laid again where it was refused.
        if (linked)
            state.tools.linkedEditing = true;
        placePaste(state, paste->first, paste->second);
    } else if (refused.ramp) {
        refused.ramp->linked = linked;
        makeRamp(state, *refused.ramp);
    } else {
        runTool(state);
    }
}
