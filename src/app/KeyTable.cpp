#include "app/KeyTable.h"

#include "app/EditorState.h"
#include "app/ReadoutState.h"
#include "app/Strokes.h"
#include "landscape/Normals.h"
#include "platform/Platform.h"
#include "render/Textures.h"

#include <algorithm>
#include <string>
#include <bit>

namespace {

std::string blockCount(int blocks) { return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks"); }

using platform::kKeyDown;
using platform::kKeyF1;
using platform::kKeyF2;
using platform::kKeyLeft;
using platform::kKeyReturn;
using platform::kKeyRight;
using platform::kKeyUp;

void growRadius(EditorState& s, CommandHost&) { s.tools.radius = std::min(s.tools.radius + 1.0f, 250.0f); }
void shrinkRadius(EditorState& s, CommandHost&) { s.tools.radius = std::max(s.tools.radius - 1.0f, 17.0f); }

void leftKey(EditorState& s, CommandHost&)
{
    if (s.menu.chooserOpen())
        s.menu.chooserStep = -1;
    else
        s.tools.strength -= 0.05f;
}

void rightKey(EditorState& s, CommandHost&)
{
    if (s.menu.chooserOpen())
        s.menu.chooserStep = 1;
    else
        s.tools.strength += 0.05f;
}

void selectInChooser(EditorState& s, CommandHost&)
{
    if (!s.menu.chooserOpen())
        return;
    // An index that names no item (an empty brush table, a landscape without materials)
    // selects nothing; the menu closes all the same.
    if (chooserSelectionValid(menuContext(s))) {
        if (s.menu.brushChooserOpen()) {
            selectProfile(s, s.menu.chooserIndex);
        } else {
            s.tools.material = static_cast<uint8_t>(s.menu.chooserIndex & 0xFF);
            s.renderCache.markHighlightListsStale(s.landscape.geometry);
        }
    }
    s.menu.level = MenuLevel::Closed;
}

void recomputeNormals(EditorState& s, CommandHost&)
{
    computeNormals(s.landscape.geometry);
    s.renderCache.buildTerrainLists(s.landscape.geometry);
}

void toggleSmoothShading(EditorState& s, CommandHost&)
{
    s.renderCache.smoothShading = !s.renderCache.smoothShading;
    s.renderCache.buildTerrainLists(s.landscape.geometry);
}

void toggleFocusView(EditorState& s, CommandHost&) { s.renderCache.brushOverlay = !s.renderCache.brushOverlay; }

void rebuildTextures(EditorState& s, CommandHost&)
{
    buildBlockTextures(s.landscape.file, s.landscape.geometry, s.landscape.tables, s.renderCache.blockTextures,
                       [&s] { s.swapBuffers(); });
    s.renderCache.buildTerrainLists(s.landscape.geometry);
}

void toggleLiveTextures(EditorState& s, CommandHost&)
{
    s.renderCache.liveTextureUpdate = !s.renderCache.liveTextureUpdate;
}

void invertStrength(EditorState& s, CommandHost&) { s.tools.strength = -s.tools.strength; }
void toggleBoxes(EditorState& s, CommandHost&) { s.renderCache.boxOverlay = !s.renderCache.boxOverlay; }
void saveAs(EditorState&, CommandHost& host) { host.saveAs(); }

void toggleBrushChooser(EditorState& s, CommandHost&)
{
    if (s.menu.materialChooserOpen())
        return;
    s.menu.level = s.menu.brushChooserOpen() ? MenuLevel::Closed : MenuLevel::BrushChooser;
}

void toggleMaterialChooser(EditorState& s, CommandHost&)
{
    if (s.menu.brushChooserOpen())
        return;
    s.menu.level = s.menu.materialChooserOpen() ? MenuLevel::Closed : MenuLevel::MaterialChooser;
}

void togglePaint(EditorState& s, CommandHost&) { togglePainting(s.tools); }
void chooseRaise(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::HeightBrush); }
void chooseSmooth(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Smooth); }
void chooseFlatten(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Flatten); }
// Says what was undone or redone, or that there was nothing, above the status line.
void undo(EditorState& s, CommandHost&)
{
    endStroke(s);
    const std::string label = s.history.undoLabel();
    int blocks = 0;
    if (undoStroke(s, &blocks))
        s.readouts.post("Undo: " + label + " (" + blockCount(blocks) + ")");
    else
        s.readouts.post("Nothing to undo");
}
void redo(EditorState& s, CommandHost&)
{
    endStroke(s);
    const std::string label = s.history.redoLabel();
    int blocks = 0;
    if (redoStroke(s, &blocks))
        s.readouts.post("Redo: " + label + " (" + blockCount(blocks) + ")");
    else
        s.readouts.post("Nothing to redo");
}
void help(EditorState& s, CommandHost&) { toggleHelp(s); }

constexpr KeyCommand kCommands[] = {
    {kKeyUp, kModNone, true, "Larger brush", growRadius},
    {kKeyDown, kModNone, true, "Smaller brush", shrinkRadius},
    {kKeyLeft, kModNone, true, "Weaker brush (previous item in a chooser)", leftKey},
    {kKeyRight, kModNone, true, "Stronger brush (next item in a chooser)", rightKey},
    {kKeyReturn, kModNone, false, "Select the chooser's item", selectInChooser},
    {'M', kModNone, false, "Recompute the normals", recomputeNormals},
    {'S', kModNone, false, "Smooth or flat shading", toggleSmoothShading},
    {'W', kModNone, false, "Focus view round the brush", toggleFocusView},
    {'T', kModNone, false, "Rebuild the block textures", rebuildTextures},
    {'Q', kModNone, false, "Live texture refresh on or off", toggleLiveTextures},
    {'I', kModNone, false, "Invert the brush (raise or lower)", invertStrength},
    {'B', kModNone, false, "Block boxes on or off", toggleBoxes},
    {'V', kModNone, false, "Save as", saveAs},
    {kKeyF1, kModNone, false, "Brush chooser", toggleBrushChooser},
    {kKeyF2, kModNone, false, "Material chooser", toggleMaterialChooser},
    {'C', kModNone, false, "Painting on or off", togglePaint},
    {'1', kModNone, false, "Raise or lower the ground", chooseRaise},
    {'2', kModNone, false, "Smooth the ground", chooseSmooth},
    {'3', kModNone, false, "Flatten to the height where the stroke began", chooseFlatten},
    {'Z', kModCtrl, false, "Undo the last stroke", undo},
    {'Y', kModCtrl, false, "Redo the stroke undone last", redo},
    {'Z', kModCtrl | kModShift, false, "Redo the stroke undone last", redo},
    {'H', kModNone, false, "Show or hide this help", help},
};

}  // namespace

CommandHost::~CommandHost() = default;

std::span<const KeyCommand> keyCommands() { return kCommands; }

unsigned heldModifiers(const EditorState& state)
{
    return (state.pointer.ctrl ? kModCtrl : 0u) | (state.pointer.shift ? kModShift : 0u);
}

void runKeyCommands(EditorState& state, KeyState& keys, CommandHost& host)
{
    const std::span<const KeyCommand> commands = keyCommands();
    for (const KeyCommand& command : commands) {
        if (!keys[command.key])
            continue;
        // Commands run in table order, so the modifiers are read as each key's turn comes. A
        // command run once per press also counts those held when its key went down.
        const unsigned held =
            heldModifiers(state) | (command.whileHeld ? 0u : unsigned(keys.modifiersAtPress[command.key]));
        if ((held & command.modifiers) != command.modifiers)
            continue;
        const bool outranked = std::any_of(commands.begin(), commands.end(), [&](const KeyCommand& other) {
            return other.key == command.key && (held & other.modifiers) == other.modifiers &&
                   std::popcount(other.modifiers) > std::popcount(command.modifiers);
        });
        if (outranked)
            continue;
        if (!command.whileHeld)
            keys.set(command.key, false);
        command.action(state, host);
    }
}
