/*
 * Builds the views that other parts take of the editor state: the status line's input, the menu's
 * context and the chooser's starting choices. It also looks up and selects brush profiles, copying
 * the chosen profile's samples into the tool settings. The desktop services are reached through
 * optional function fields, and an unset field gives a default cursor or does nothing.
 */
#include "app/EditorState.h"

#include "app/FileNames.h"
#include "landscape/ShareGroups.h"
#include "tools/LinkedEdit.h"

#include <algorithm>

// Without a cursor source the cursor reads as a default CursorPoint.
CursorPoint EditorState::readCursor() const { return cursorSource ? cursorSource() : CursorPoint{}; }

void EditorState::swapBuffers() const
{
    if (swapSource)
        swapSource();
}

StatusInput statusInput(const EditorState& state)
{
    StatusInput input;
    const ToolSettings& tools = state.tools;
    input.tool = tools.tool;
    input.radius = tools.radius;
    input.strength = tools.strength;
    input.profile = tools.profile.index;
    input.profileName = profileName(state.brushes, tools.profile.index);
    input.material = tools.material;
    input.swatch = swatchColour(state.landscape.file, state.renderCache.swatchIndexMap, tools.material);
    input.mask = tools.mask;
    input.road = tools.road;
    if (!state.rules.path.empty())
        input.rulesName = fileDisplayName(state.rules.path);
    // With the menu open nothing is picked, and the last pick no longer says what lies under the cursor.
    if (!state.menu.open())
        input.ground = groundUnderCursor(state.landscape.geometry, state.pick);
    input.fileName = fileDisplayName(state.fileName);
    // A stroke under way counts as a change before it becomes an entry.
    input.modified = state.history.modified() || state.history.strokeActive();
    input.historyKept = true;
    input.undoDepth = static_cast<int>(state.history.undoDepth());
    input.redoDepth = static_cast<int>(state.history.redoDepth());
    input.helpSeen = state.readouts.helpSeen;
    input.flattenHeight = tools.pickedHeight;
    input.sculptLight = state.renderCache.light == LightMode::Sculpt;
    input.overview = state.overview;
    input.linked = tools.linkedEditing;
    const LandscapeFile& file = state.landscape.file;
    if (file.isLoaded()) {
        input.recordsHeld = file.blockRecordCount();
        // Only with the cursor on the landscape is there a square whose record can be counted.
        if (input.ground.onLandscape) {
            // The squares whose map entry names the record of the square under the cursor.
            const uint8_t* map = file.header->blockMap;
            const uint8_t record = map[squareIndex(input.ground.blockColumn, input.ground.blockRow)];
            // Counts every map entry naming that record, the square itself included; if it holds
            // record 7 and three entries hold 7, sharedBy is 3.
            input.sharedBy = int(std::count(map, map + kMaxBlocks, record));
            // The count of records a stroke may add is worked out only with linked editing off and
            // the share tint on; off the landscape it is 0.
            if (!tools.linkedEditing && state.renderCache.shareTint)
                input.strokeMayAdd = recordsAStrokeMayAdd(state.landscape.geometry, map, state.lastEdit.footprint);
        } else if (!tools.linkedEditing && state.renderCache.shareTint) {
            input.strokeMayAdd = 0;
        }
    }
    input.mirror = state.mirror.mode;
    input.fullDetail = !state.renderCache.levelOfDetail;
    return input;
}

std::string profileName(const BrushReader& brushes, int profile)
{
    // An index outside the names, negative ones included, gives an empty name.
    return profile >= 0 && std::size_t(profile) < brushes.names.size() ? brushes.names[std::size_t(profile)]
                                                                        : std::string();
}

MenuContext menuContext(EditorState& state)
{
    const LandscapeHeader* header = state.landscape.file.header;
    // Without a loaded header the menu is given 0 materials.
    return {state.menu,          state.pointer,      state.pick,
            state.renderCache,   state.brushes.brushCount, header ? header->materialCount : 0,
            state.frameSeconds,  chooserStart(state)};
}

ChooserStart chooserStart(const EditorState& state) { return {state.tools.profile.index, state.tools.material}; }

void selectProfile(EditorState& state, int index)
{
    // No table or an index outside it leaves the current profile and samples untouched.
    if (state.brushes.table == nullptr || index < 0 || index >= state.brushes.brushCount)
        return;
    selectBrushProfile(state.brushes.table.get(), state.brushes.brushCount, index, state.landscape.tables);
    state.tools.profile.index = index;
    // The tool settings take the 10 samples that selectBrushProfile has just made current in the
    // tables.
    for (int s = 0; s < 10; ++s)
        state.tools.profile.samples[s] = state.landscape.tables.currentProfile[s];
}
