/*
 * Maps key presses to editor commands. kCommands pairs each key and modifier set with a
 * description and an action. runKeyCommands walks the table once per call, runs each command whose
 * key is down and whose modifiers are held, lets the entry with the most modifiers win when
 * several share a key, and clears the key of a once-per-press command so that it runs once. The
 * actions flip render or tool flags, change the brush, drive the menu, or hand off to the
 * selection, road, ground, rules and history code; CommandHost supplies saving, compacting and the
 * desktop.
 */
#include "app/KeyTable.h"

#include "app/EditorState.h"
#include "app/ErosionCommands.h"
#include "app/MergeConflicts.h"
#include "app/GroundEdits.h"
#include "app/ReadoutState.h"
#include "app/RoadTool.h"
#include "app/RulesCommands.h"
#include "app/SelectionTool.h"
#include "app/Strokes.h"
#include "landscape/Normals.h"
#include "platform/Platform.h"
#include "render/Textures.h"
#include "tools/FocusSet.h"
#include "tools/Overview.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <bit>
#include <cmath>

namespace {

// Example: 1 gives "1 block"; 0 or 3 give "0 blocks" or "3 blocks".
std::string blockCount(int blocks) { return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks"); }

using platform::kKeyCloseBracket;
using platform::kKeyComma;
using platform::kKeyDown;
using platform::kKeyF1;
using platform::kKeyF2;
using platform::kKeyHome;
using platform::kKeyLeft;
using platform::kKeyOpenBracket;
using platform::kKeyPeriod;
using platform::kKeyReturn;
using platform::kKeyRight;
using platform::kKeyUp;

constexpr float kMinRadius = kSmallestBrushRadius;
constexpr float kMaxRadius = kLargestBrushRadius;
// Each scale step multiplies or divides by 1.25: a radius of 8 becomes 10, then 12.5.
constexpr float kSizeFactor = 1.25f;

// Up and Down are whileHeld, so these step the radius by one unit on every frame the key is down,
// held between the smallest and largest brush radius.
void growRadius(EditorState& s, CommandHost&) { s.tools.radius = std::min(s.tools.radius + 1.0f, kMaxRadius); }
void shrinkRadius(EditorState& s, CommandHost&) { s.tools.radius = std::max(s.tools.radius - 1.0f, kMinRadius); }

void scaleRadiusUp(EditorState& s, CommandHost&)
{
    // Clamped after scaling, so repeated presses stop at the limits instead of overshooting.
    s.tools.radius = std::clamp(s.tools.radius * kSizeFactor, kMinRadius, kMaxRadius);
}

void scaleRadiusDown(EditorState& s, CommandHost&)
{
    s.tools.radius = std::clamp(s.tools.radius / kSizeFactor, kMinRadius, kMaxRadius);
}

// The strength's sign says raise or lower; these change only how much.
void scaleStrengthUp(EditorState& s, CommandHost&) { s.tools.strength *= kSizeFactor; }
void scaleStrengthDown(EditorState& s, CommandHost&) { s.tools.strength /= kSizeFactor; }

// In the open menu the arrows turn the carousel one entry at a time: a held key waits for
// each turn to arrive before it starts the next.
void stepMenu(EditorState& s, int step)
{
    if (s.menu.chooserOpen())
        s.menu.chooserStep = step;
    else if (!s.menu.menuSpinSettling)
        turnCarousel(s.menu, step);
}

void leftKey(EditorState& s, CommandHost&)
{
    // Outside the menu the strength moves by 0.05 on each frame the key is held, and may cross
    // zero, which turns raise into lower.
    if (s.menu.open())
        stepMenu(s, -1);
    else
        s.tools.strength -= 0.05f;
}

void rightKey(EditorState& s, CommandHost&)
{
    if (s.menu.open())
        stepMenu(s, 1);
    else
        s.tools.strength += 0.05f;
}

// The whole landscape in the camera's view from the default pitch and yaw (the overview ends).
void frameLandscape(EditorState& s, CommandHost&)
{
    Vec3 low;
    Vec3 high;
    // When landscapeBounds fails, the command does nothing: the camera and the overview stay as
    // they were.
    if (!landscapeBounds(s.landscape.geometry, low, high))
        return;
    s.overview = false;
    const GlWindow& window = s.renderCache.window;
    // A zero viewport height falls back to an aspect of 1, so there is no division by zero; 1600
    // by 900 gives about 1.78.
    const float aspect = window.viewportHeight > 0
                             ? static_cast<float>(window.viewportWidth) / static_cast<float>(window.viewportHeight)
                             : 1.0f;
    frameBox(s.camera, low, high, GlWindow::kVerticalFov, aspect);
    // The window follows the camera's new distance after framing.
    s.renderCache.window.followZoom(s.camera.distance);
}

// Return takes the chooser's item, or the carousel's front entry.
void selectInMenu(EditorState& s, CommandHost&)
{
    // In the road tool with points laid and the menu closed, Return lays the road unpainted before
    // any menu handling; Shift+Return is its own entry.
    if (!s.menu.open() && s.tools.tool == Tool::Road && !s.roadDraft.points.empty()) {
        commitRoad(s, false);
        return;
    }
    // With the menu open and no chooser, Return takes the carousel's front entry, with the chooser
    // start taken from the items now in use.
    if (s.menu.open() && !s.menu.chooserOpen()) {
        takeFrontEntry(s.menu, chooserStart(s));
        return;
    }
    if (!s.menu.chooserOpen())
        return;
    // An index that names no item (an empty brush table, a landscape without materials)
    // selects nothing; the menu closes all the same.
    if (chooserSelectionValid(menuContext(s))) {
        if (s.menu.brushChooserOpen()) {
            selectProfile(s, s.menu.chooserIndex);
        } else {
            // The chooser index is cut to its low byte for the material; the highlight lists are
            // marked stale for the frame to compile again.
            s.tools.material = static_cast<uint8_t>(s.menu.chooserIndex & 0xFF);
            s.renderCache.markHighlightListsStale(s.landscape.geometry);
        }
    }
    s.menu.level = MenuLevel::Closed;
}

void recomputeNormals(EditorState& s, CommandHost&)
{
    // Normals are recomputed before the lists are built, because the lists are compiled from the
    // geometry.
    computeNormals(s.landscape.geometry);
    s.renderCache.buildTerrainLists(s.landscape.geometry);
}

void toggleSmoothShading(EditorState& s, CommandHost&)
{
    s.renderCache.smoothShading = !s.renderCache.smoothShading;
    // The lists are built again so that the new shading shows.
    s.renderCache.buildTerrainLists(s.landscape.geometry);
}

void toggleFocusView(EditorState& s, CommandHost&) { s.renderCache.brushOverlay = !s.renderCache.brushOverlay; }
void toggleLevelOfDetail(EditorState& s, CommandHost&) { s.renderCache.levelOfDetail = !s.renderCache.levelOfDetail; }

void rebuildTextures(EditorState& s, CommandHost&)
{
    // Rebuilds every block texture now, swapping buffers through the callback during the work;
    // afterwards no texture is marked stale, so none left for later is remade again, and the lists
    // are built again.
    buildBlockTextures(s.landscape.file, s.landscape.geometry, s.landscape.tables, s.renderCache.blockTextures,
                       [&s] { s.swapBuffers(); });
    std::fill(std::begin(s.renderCache.textureStale), std::end(s.renderCache.textureStale), false);
    s.renderCache.buildTerrainLists(s.landscape.geometry);
}

void toggleLiveTextures(EditorState& s, CommandHost&)
{
    s.renderCache.liveTextureUpdate = !s.renderCache.liveTextureUpdate;
}

void invertStrength(EditorState& s, CommandHost&) { s.tools.strength = -s.tools.strength; }
void toggleBoxes(EditorState& s, CommandHost&) { s.renderCache.boxOverlay = !s.renderCache.boxOverlay; }
void saveAs(EditorState&, CommandHost& host) { host.saveAs(); }
void save(EditorState&, CommandHost& host) { host.save(); }

// F1 and F2 open their chooser at the item in use, or close it again.
void toggleBrushChooser(EditorState& s, CommandHost&)
{
    // F1 does nothing while the material chooser is open, as F2 does while the brush chooser is;
    // pressing the open chooser's own key closes the menu.
    if (s.menu.materialChooserOpen())
        return;
    if (s.menu.brushChooserOpen())
        s.menu.level = MenuLevel::Closed;
    else
        openChooser(s.menu, MenuLevel::BrushChooser, chooserStart(s).brush, true);
}

void toggleMaterialChooser(EditorState& s, CommandHost&)
{
    if (s.menu.brushChooserOpen())
        return;
    if (s.menu.materialChooserOpen())
        s.menu.level = MenuLevel::Closed;
    else
        openChooser(s.menu, MenuLevel::MaterialChooser, chooserStart(s).material, true);
}

void togglePaint(EditorState& s, CommandHost&) { togglePainting(s.tools); }
void chooseRaiseLower(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::RaiseLower); }
void chooseSmooth(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Smooth); }
void chooseFlatten(EditorState& s, CommandHost&)
{
    // Chosen again, flatten forgets a height picked from the ground.
    if (s.tools.tool == Tool::Flatten && s.tools.pickedHeight) {
        // The notice is posted only when a pick is dropped; the tool is chosen again either way.
        s.tools.pickedHeight.reset();
        s.readouts.post("Flatten levels to the height where each stroke begins");
    }
    chooseHeightTool(s.tools, Tool::Flatten);
}
void toggleLight(EditorState& s, CommandHost&)
{
    LightMode& light = s.renderCache.light;
    // Two-way toggle: Game becomes Sculpt, and any other mode becomes Game.
    light = light == LightMode::Game ? LightMode::Sculpt : LightMode::Game;
}
void toggleOverview(EditorState& s, CommandHost&) { s.overview = !s.overview; }
void chooseErode(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Erode); }
void chooseNoise(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Noise); }
void chooseTerrace(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Terrace); }
void chooseSharpen(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Sharpen); }
void erodeLandscape(EditorState& s, CommandHost& host) { erodeWholeLandscape(s, host.desktop()); }
// The status line shows a mode while it is on; the message also tells when it went off.
void cycleMirror(EditorState& s, CommandHost&)
{
    // Each press moves to the next mirror mode and posts its name.
    s.mirror.mode = nextMirrorMode(s.mirror.mode);
    s.readouts.post(std::string("Mirror: ") + mirrorModeName(s.mirror.mode));
}
void chooseRamp(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Ramp); }
void chooseRoad(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Road); }
void chooseSquares(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Squares); }
void paintedRoad(EditorState& s, CommandHost&)
{
    if (s.tools.tool == Tool::Road)
        commitRoad(s, true);
}
void chooseSelect(EditorState& s, CommandHost&) { chooseHeightTool(s.tools, Tool::Select); }
void copyKey(EditorState& s, CommandHost&) { copySelection(s); }
void cutKey(EditorState& s, CommandHost&) { cutSelection(s); }
void pasteKey(EditorState& s, CommandHost&) { startPaste(s); }
void turnPasteLeft(EditorState& s, CommandHost&) { turnPaste(s, -1); }
void turnPasteRight(EditorState& s, CommandHost&) { turnPaste(s, 1); }
void mirrorPasteKey(EditorState& s, CommandHost&) { mirrorPaste(s); }
void limitsPanel(EditorState& s, CommandHost&) { toggleLimitsPanel(s.readouts, s.tools); }
void groundPanel(EditorState& s, CommandHost&) { toggleGroundPanel(s); }
void rulesBrush(EditorState& s, CommandHost& host) { toggleRulesBrushWithFile(s, host.desktop()); }
void rulesOverLandscape(EditorState& s, CommandHost& host) { applyRulesToWholeLandscape(s, host.desktop()); }
void rulesFile(EditorState& s, CommandHost& host) { chooseRulesFile(s, host.desktop()); }
// Says what was undone or redone, or that there was nothing, above the status line.
void undo(EditorState& s, CommandHost&)
{
    // The stroke under way is closed before the history moves, so it too can be undone.
    endStroke(s);
    // The label is read before undoStroke runs, so it names the step about to be undone; `blocks`
    // receives the count posted in the message.
    const std::string label = s.history.undoLabel();
    int blocks = 0;
    if (undoStroke(s, &blocks))
        s.readouts.post("Undo: " + label + " (" + blockCount(blocks) + ")");
    else
        s.readouts.post("Nothing to undo");
}
void redo(EditorState& s, CommandHost&)
{
    // As in undo, the stroke is closed and the label read before the step is redone.
    endStroke(s);
    const std::string label = s.history.redoLabel();
    int blocks = 0;
    if (redoStroke(s, &blocks))
        s.readouts.post("Redo: " + label + " (" + blockCount(blocks) + ")");
    else
        s.readouts.post("Nothing to redo");
}
void help(EditorState& s, CommandHost&) { toggleHelp(s.readouts); }
void toggleShareTint(EditorState& s, CommandHost&) { s.renderCache.shareTint = !s.renderCache.shareTint; }
void toggleLinkedEditing(EditorState& s, CommandHost&)
{
    s.tools.linkedEditing = !s.tools.linkedEditing;
    s.readouts.post(s.tools.linkedEditing ? "Linked editing: a stroke changes every square that shares the record"
                                          : "Linked editing off: an edited square gets a record of its own");
}
void compact(EditorState&, CommandHost& host) { host.compact(); }
void takeTheirs(EditorState& s, CommandHost&) { takeSideAtCursor(s, MergeSide::Theirs); }
void takeOurs(EditorState& s, CommandHost&) { takeSideAtCursor(s, MergeSide::Ours); }

// Entries sharing a key differ only by modifiers, and runKeyCommands chooses among them. Only the
// four arrow entries are whileHeld and repeat each frame; the rest run once per press. Redo and
// Save as each appear under two key combinations. Table order matters: commands are tried in it,
// and among once-per-press entries of equal rank for one key the earlier one wins.
constexpr KeyCommand kCommands[] = {
    {kKeyUp, kModNone, true, "Larger brush", growRadius},
    {kKeyDown, kModNone, true, "Smaller brush", shrinkRadius},
    {kKeyLeft, kModNone, true, "Weaker brush (previous entry in the menu)", leftKey},
    {kKeyRight, kModNone, true, "Stronger brush (next entry in the menu)", rightKey},
    {kKeyReturn, kModNone, false, "Take the menu's front entry or the chooser's item", selectInMenu},
    {'M', kModNone, false, "Recompute the normals", recomputeNormals},
    {'S', kModNone, false, "Smooth or flat shading", toggleSmoothShading},
    {'W', kModNone, false, "Focus view round the brush", toggleFocusView},
    {'D', kModNone, false, "Distant blocks with fewer triangles, or every block at full detail", toggleLevelOfDetail},
    {'T', kModNone, false, "Rebuild the block textures", rebuildTextures},
    {'Q', kModNone, false, "Live texture refresh on or off", toggleLiveTextures},
    {'I', kModNone, false, "Invert the brush (raise or lower)", invertStrength},
    {'B', kModNone, false, "Block boxes on or off", toggleBoxes},
    {'V', kModNone, false, "Save as", saveAs},
    {kKeyF1, kModNone, false, "Brush chooser", toggleBrushChooser},
    {kKeyF2, kModNone, false, "Material chooser", toggleMaterialChooser},
    {'C', kModNone, false, "Painting on or off", togglePaint},
    {'1', kModNone, false, "Raise or lower the ground", chooseRaiseLower},
    {'2', kModNone, false, "Smooth the ground", chooseSmooth},
    {'3', kModNone, false, "Flatten to a picked height or where the stroke began (again: forget the pick)", chooseFlatten},
    {'5', kModNone, false, "Erode: weather the ground under the brush", chooseErode},
    {'6', kModNone, false, "Noise: roughen the ground with seeded fractal noise (scale, octaves, seed: P)", chooseNoise},
    {'7', kModNone, false, "Terrace: steps of the height and sharpness set in the panel (P)", chooseTerrace},
    {'8', kModNone, false, "Sharpen the ground (inverted, I: soften it)", chooseSharpen},
    {'5', kModShift, false, "Erode the whole landscape", erodeLandscape},
    {'X', kModNone, false, "Mirror strokes: off, vertical line, horizontal line, both, half turn", cycleMirror},
    {'4', kModNone, false, "Ramp: drag from foot to head (Shift on release: cut road)", chooseRamp},
    {'9', kModNone, false, "Road: clicks lay points, drag moves, Shift+click deletes, Return lays, Esc drops", chooseRoad},
    {kKeyReturn, kModShift, false, "Road: lay it painted with the selected material", paintedRoad},
    {'0', kModNone, false, "Squares: click an empty square beside the land to add a block (Shift: in the material in use), a square to take it off; drag for more", chooseSquares},
    {'U', kModNone, false, "Select: drag a rectangle, or click for the brush's disc; Esc drops it", chooseSelect},
    {'C', kModCtrl, false, "Copy the selected ground (heights and materials)", copyKey},
    {'X', kModCtrl, false, "Cut the selected ground to move it: the hole is filled from its edge", cutKey},
    {'V', kModCtrl, false, "Paste: a click lays it, wheel or , . turn it, F mirrors, Esc drops (mode: P)", pasteKey},
    {kKeyComma, kModNone, false, "Paste: turn a quarter anticlockwise", turnPasteLeft},
    {kKeyPeriod, kModNone, false, "Paste: turn a quarter clockwise", turnPasteRight},
    {'F', kModNone, false, "Paste: mirror", mirrorPasteKey},
    {'P', kModNone, false, "Mask and brush panel: where every brush works (height, slope, material), noise and terrace", limitsPanel},
    {'E', kModNone, false, "Ground panel: materials, bands, source images", groundPanel},
    {'R', kModNone, false, "Material rules brush on or off", rulesBrush},
    {'R', kModShift, false, "Apply the material rules to the whole landscape", rulesOverLandscape},
    {'R', kModCtrl, false, "Choose the material rules file", rulesFile},
    {'Z', kModCtrl, false, "Undo the last stroke", undo},
    {'Y', kModCtrl, false, "Redo the stroke undone last", redo},
    {'Z', kModCtrl | kModShift, false, "Redo the stroke undone last", redo},
    {'H', kModNone, false, "Show or hide this help", help},
    {'S', kModCtrl, false, "Save", save},
    {'S', kModCtrl | kModShift, false, "Save as", saveAs},
    {kKeyOpenBracket, kModNone, false, "Brush a quarter smaller", scaleRadiusDown},
    {kKeyCloseBracket, kModNone, false, "Brush a quarter larger", scaleRadiusUp},
    {kKeyOpenBracket, kModShift, false, "Brush a quarter weaker", scaleStrengthDown},
    {kKeyCloseBracket, kModShift, false, "Brush a quarter stronger", scaleStrengthUp},
    {kKeyHome, kModNone, false, "Frame the whole landscape", frameLandscape},
    {'L', kModNone, false, "Game light or sculpting light", toggleLight},
    {'O', kModNone, false, "Overview of the whole map on or off", toggleOverview},
    {'G', kModNone, false, "Share tint: squares naming one record", toggleShareTint},
    {'K', kModNone, false, "Linked editing on or off", toggleLinkedEditing},
    {'K', kModShift, false, "Compact: merge identical records", compact},
    {'N', kModNone, false, "Merge conflicts: take theirs at the square under the cursor", takeTheirs},
    {'N', kModShift, false, "Merge conflicts: take ours at the square under the cursor", takeOurs},
};

}  // namespace

CommandHost::~CommandHost() = default;

// The table as a span over the constant array, used by runKeyCommands and by frame pacing to find
// repeating keys.
std::span<const KeyCommand> keyCommands() { return kCommands; }

int runKeyCommands(EditorState& state, KeyState& keys, CommandHost& host)
{
    int ran = 0;
    const std::span<const KeyCommand> commands = keyCommands();
    for (const KeyCommand& command : commands) {
        if (!keys[command.key])
            continue;
        // Commands run in table order, so the modifiers are read as each key's turn comes. A
        // command run once per press also counts those held when its key went down.
        const unsigned held =
            heldModifiers(state.pointer) | (command.whileHeld ? 0u : unsigned(keys.modifiersAtPress[command.key]));
        // Every modifier the entry names must be held; extra ones pass here and are sorted out by
        // the rank test below.
        if ((held & command.modifiers) != command.modifiers)
            continue;
        // An entry loses to any entry for the same key whose modifiers are all held and more in
        // number: with Ctrl and Shift on S, Ctrl+Shift+S (two bits) outranks Ctrl+S (one) and
        // plain S (none), so only Save as runs.
        const bool outranked = std::any_of(commands.begin(), commands.end(), [&](const KeyCommand& other) {
            return other.key == command.key && (held & other.modifiers) == other.modifiers &&
                   std::popcount(other.modifiers) > std::popcount(command.modifiers);
        });
        if (outranked)
            continue;
        // Clearing the key uses up the press: later entries for the same key find it up, so one
        // press runs at most one once-per-press entry for that key.
        if (!command.whileHeld)
            keys.set(command.key, false);
        command.action(state, host);
        ++ran;
    }
    // The number of commands run, 0 when no key matched.
    return ran;
}
