/*
 * Reads material rules from a file into `state.rules` and applies them as history strokes.
 * `chooseRulesFile` asks for a file through the dialog. The brush toggle and the whole-landscape
 * command read the last named file again through `currentRules`. `applyRulesPass` wraps one call
 * of `applyRulesToLandscape` in a stroke. When squares sharing a record would differ it may retry
 * with Split, and a shortage of records is left for the budget box or shown at once. Each command
 * ends any open stroke before it starts.
 */
#include "app/RulesCommands.h"

#include "app/EditorState.h"
#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/ProgramName.h"
#include "app/RecordBudget.h"
#include "app/Strokes.h"
#include "landscape/Compaction.h"
#include "tools/BrushEdit.h"
#include "tools/MaterialRulesTool.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// With no header loaded the count is 0, and that is what `readMaterialRules` is then given.
int materialCount(const EditorState& state)
{
    const LandscapeHeader* header = state.landscape.file.header;
    return header ? header->materialCount : 0;
}

// Reads the rules from `path` into the state; a refusal is shown and changes nothing.
bool readRules(EditorState& state, LoopHost& host, const std::string& path)
{
    MaterialRules rules;
    std::string error;
    // On failure neither the path nor the rules change; the two are only replaced together after a
    // good read.
    if (!readMaterialRules(path, materialCount(state), rules, error)) {
        host.showMessage("Error", error);
        return false;
    }
    state.rules.path = path;
    state.rules.rules = std::move(rules);
    return true;
}

// The rules of the file named last, read again; the dialog asks for one when none was named.
bool currentRules(EditorState& state, LoopHost& host)
{
    // The dialog path reads the chosen file itself, so both branches end with the rules read or
    // the state unchanged.
    if (state.rules.path.empty())
        return chooseRulesFile(state, host);
    return readRules(state, host, state.rules.path);
}

std::string rulesCount(const MaterialRules& rules)
{
    const std::size_t count = rules.rules.size();
    // For example 1 gives "1 rule" and 0 gives "0 rules".
    return std::to_string(count) + (count == 1 ? " rule" : " rules");
}

std::string capitalised(std::string text)
{
    // Only an ASCII lowercase first letter is raised, so "two squares" becomes "Two squares";
    // empty text comes back as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

bool chooseRulesFile(EditorState& state, LoopHost& host)
{
    endStroke(state);
    std::string chosen;
    if (!host.openRulesDialog(std::string(kProgramName) + " - Material rules", rulesDialogStart(state.rules.path, state.fileName), chosen))
        return false;
    // A chosen file that cannot be read returns false; `readRules` has already shown why.
    if (!readRules(state, host, chosen))
        return false;
    state.readouts.post("Rules from " + fileDisplayName(chosen) + ": " + rulesCount(state.rules.rules));
    return true;
}

void toggleRulesBrushWithFile(EditorState& state, LoopHost& host)
{
    // Rules are read only when the brush is being turned on; when that read fails the brush is not
    // toggled.
    if (state.tools.tool != Tool::Rules) {
        endStroke(state);
        if (!currentRules(state, host))
            return;
    }
    toggleRulesBrush(state.tools);
}

void applyRulesToWholeLandscape(EditorState& state, LoopHost& host)
{
    endStroke(state);
    if (!currentRules(state, host))
        return;
    // Without linked editing, Refuse is used, so squares sharing a record that would differ lead
    // to the question in `applyRulesPass`.
    applyRulesPass(state, host, state.tools.linkedEditing ? SharedSquares::Link : SharedSquares::Refuse, SquareRegion{},
                   false);
}

void applyRulesPass(EditorState& state, LoopHost& host, SharedSquares shared, const SquareRegion& region, bool again)
{
    endStroke(state);
    const std::string name = fileDisplayName(state.rules.path);
    Landscape& landscape = state.landscape;
    EditResult& result = state.lastEdit;
    state.history.beginStroke(landscape.file, landscape.geometry, "Rules from " + name + " over the landscape");
    // The lambda lets the same pass run a second time with Split after the user agrees, against
    // the same stroke and result.
    const auto apply = [&](SharedSquares how) {
        return applyRulesToLandscape(landscape, state.rules.rules, how, &state.history, result, region);
    };
    GroupRefusal refusal = apply(shared);
    if (refusal.reason == GroupRefusal::Reason::Differ) {
        const std::string question = capitalised(refusal.describe()) +
                                     ", but the rules give them different materials. Give every such square a "
                                     "block record of its own?";
        // Choice 0 is "Give Records". "Cancel" keeps the Differ refusal, so the function returns
        // below without a readout.
        if (host.askChoice(kProgramName, question, {"Give Records", "Cancel"}) == 0)
            refusal = apply(SharedSquares::Split);
    }
    // On the retry after the budget box the refusal is only shown; on the first try it is kept so
    // the budget box can offer its ways on.
    if (refusal.reason == GroupRefusal::Reason::TooManyRecords) {
        if (again)
            host.showMessage(kProgramName, quotedFileName(state.fileName) + ": " + refusal.describe() +
                                               "; the rules were not applied");
        else
            state.refusedEdit = RefusedEdit{result.refusedSharing, result.refusedNeeds, std::nullopt,
                                            RefusedRulesPass{region}, std::nullopt};
    }
    // The render cache follows the result even for a refused pass, and the stroke is closed before
    // any early return.
    state.renderCache.followEdit(landscape, state.tools.material, result);
    endStroke(state);
    if (refusal.reason != GroupRefusal::Reason::None)
        return;
    // For example, 3 cells changed across 1 block posts "3 cells changed in 1 block".
    const int blocks = int(result.areaChanged.size());
    state.readouts.post("Rules from " + name + ": " +
                        (result.cellsChanged == 0
                             ? std::string("no cell changed")
                             : std::to_string(result.cellsChanged) + (result.cellsChanged == 1 ? " cell" : " cells") +
                                   " changed in " + std::to_string(blocks) + (blocks == 1 ? " block" : " blocks")));
}

BudgetQuestion rulesBudgetQuestion(EditorState& state, int needs, std::optional<SquareRegion>& inView)
{
    // The squares in view are offered when the rules change some of them and they fit.
    inView = squaresInView(state);
    std::string offer;
    if (inView) {
        const std::vector<CellWrite> writes = rulesCellWrites(state.landscape, state.rules.rules, *inView);
        const int adds = int(planCellWrites(state.landscape, writes).toSplit.size());
        // The in-view pass is offered only when it changes something and its new records fit the
        // room left; with 5 records free, a pass needing 6 is not offered.
        if (!writes.empty() && adds <= kMaxBlockRecords - state.landscape.file.blockRecordCount())
            offer = inViewOffer("applies the rules", *inView, adds);
        else
            inView.reset();
    }
    // `offer` stays empty when the in-view pass was not offered, and `inView` has then been reset.
    return budgetQuestion(wholeMapRefusal(state, needs), planLandscapeCompaction(state.landscape).freed(), offer);
}

void checkRulesAgainstLandscape(EditorState& state)
{
    const std::vector<MaterialRule>& rules = state.rules.rules.rules;
    const int count = materialCount(state);
    // The rules are kept when every material index is below the count; with 4 materials, a rule
    // naming material 4 drops them all.
    if (std::none_of(rules.begin(), rules.end(), [count](const MaterialRule& rule) { return rule.material >= count; }))
        return;
    // The path is kept, so the next use reads the file again against this landscape.
    state.rules.rules = MaterialRules{};
    if (state.tools.tool != Tool::Rules)
        return;
    toggleRulesBrush(state.tools);
    state.readouts.post("Rules brush off: " + fileDisplayName(state.rules.path) +
                        " names materials this landscape does not have");
}
