#include "app/EditorState.h"

CursorPoint EditorState::readCursor() const { return cursorSource ? cursorSource() : CursorPoint{}; }

void EditorState::swapBuffers() const
{
    if (swapSource)
        swapSource();
}

MenuContext menuContext(EditorState& state)
{
    const LandscapeHeader* header = state.landscape.file.header;
    return {state.menu, state.pointer, state.pick, state.renderCache, state.brushes.brushCount,
            header ? header->materialCount : 0, state.frameSeconds};
}

void selectProfile(EditorState& state, int index)
{
    if (state.brushes.table == nullptr || index < 0 || index >= state.brushes.brushCount)
        return;
    selectBrushProfile(state.brushes.table.get(), state.brushes.brushCount, index, state.landscape.tables);
    state.tools.profile.index = index;
    for (int s = 0; s < 10; ++s)
        state.tools.profile.samples[s] = state.landscape.tables.currentProfile[s];
}
