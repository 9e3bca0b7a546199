// The in-view menu: a dimmed view with a carousel of textured panels (top level and the
// chooser menu) and a chooser that swings one brush footprint or material swatch in and out.
// The state machine behind them is MenuState.h's.
#pragma once

#include "render/MenuState.h"
#include "render/RenderCache.h"
#include "tools/Picking.h"
#include "tools/PointerInput.h"

// What the menu reads and changes in a frame.
struct MenuContext {
    MenuState& menu;
    PointerInput& pointer;    // a top-level click consumes the left button
    PickResult& pick;         // hovering forgets the last landscape hit, as a pick does
    const RenderCache& cache; // icons, brush footprints, material swatches, viewport
    int brushCount;           // profiles in the brush table
    int materialCount;        // the landscape's header count; 0 when nothing is loaded
    float frameSeconds = 1.0f / 60.0f;  // time since the previous frame, for the animations
    ChooserStart current{};   // the items in use, where a chooser opens
};

// The open menu's step of a frame, before anything is drawn: handleMenuInput, then
// advanceMenu. `cursor` is the cursor in client pixels, read once by the caller for this
// frame. The frame then draws the menu as the input found it (drawMenuPanel).
void stepMenu(const MenuContext& context, CursorPoint cursor);

// One whole frame of the open menu, for callers without a frame: stepMenu, then drawMenuPanel.
void runMenuFrame(const MenuContext& context, CursorPoint cursor);

// Before drawing: the panels under the cursor, clicks on them turned into state changes and
// requests, and the wheel. Loading, saving, quitting and selecting happen later in the main
// loop. Reads no GL: the panels are placed as the drawing places them, in the window's
// perspective.
void handleMenuInput(const MenuContext& context, CursorPoint cursor);

// Draws the open menu as the input step found it (MenuFrame), changing nothing but GL state. Expects the
// window's perspective projection, blending (source alpha, one minus source alpha) and the
// window's viewport size. Leaves depth test and blending off while a chooser is shown.
void drawMenuPanel(const MenuContext& context);

// After drawing: one frame of the chooser's swing and the carousel's spin or turn.
void advanceMenu(const MenuContext& context, CursorPoint cursor);

// Number of items the open chooser can show: the brushes that have both a profile and a
// footprint texture, or the landscape's materials (at most one texture per material
// index). 0 when no chooser is open or nothing is loaded.
int chooserItemCount(const MenuContext& context);

// True when Return may select `chooserIndex`: a chooser is open and the index names one of
// its items. False for an empty brush table or a landscape without materials.
bool chooserSelectionValid(const MenuContext& context);

