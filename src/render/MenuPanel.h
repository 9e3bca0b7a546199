// The in-view menu: a dimmed view with a carousel of textured panels (top level and the
// chooser menu), a chooser that swings one brush footprint or material swatch in and out,
// and the small state machines behind them, which need no GL.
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

// Opens the top level with its first entry (the way to the choosers, which changes nothing)
// in the front frame, never Quit.
void openTopMenu(MenuState& menu);

// Opens the chooser menu with entry `front` (0 brushes, 1 materials) in the front frame.
void openChooserMenu(MenuState& menu, int front = 0);

// Opens `chooser` (BrushChooser or MaterialChooser) at `item`, at rest. `byKey`: opened by
// its key, so that Escape closes it at once.
void openChooser(MenuState& menu, MenuLevel chooser, int item, bool byKey);

// Escape in the menu: closes the deepest open level. A chooser opened by its key closes
// straight back to editing; one opened from the menu goes back to the chooser menu, with its
// own entry in front; the chooser menu goes back to the top level.
void stepMenuBackFrom(MenuState& menu);

// Draws the open menu as the last drawing step of a frame and turns hover and clicks into
// requests; `cursor` is the cursor in client pixels, read once by the caller for this frame.
// Expects the frame's projection, blending (source alpha, one minus source alpha) and the
// window's viewport size. Leaves depth test and blending off while a chooser is shown.
// Loading, saving, quitting and selecting happen later in the main loop.
void drawMenuPanel(const MenuContext& context, CursorPoint cursor);

// Number of items the open chooser can show: the brushes that have both a profile and a
// footprint texture, or the landscape's materials (at most one texture per material
// index). 0 when no chooser is open or nothing is loaded.
int chooserItemCount(const MenuContext& context);

// True when Return may select `chooserIndex`: a chooser is open and the index names one of
// its items. False for an empty brush table or a landscape without materials.
bool chooserSelectionValid(const MenuContext& context);

// Brings an index that stepped one past either end back into 0 .. count - 1 (past the end
// gives 0, below 0 gives count - 1). With no items the result is 0.
int wrapChooserIndex(int index, int count);

// One call's step of the chooser's swing for `chooserStep` +1 (next item) or -1 (previous
// item); 0 does nothing. A turn: start, swing out to the 45-degree edge in steps of
// `stepDegrees`, change the index while hidden at the edge, swing back in, finish (which
// resets `chooserStep`). With the default step it takes 21 calls from rest.
constexpr float kChooserTurnStep = 5.0f;
void advanceChooserTurn(int& chooserStep, int& chooserIndex, float& chooserTurnAngle,
                        bool& chooserTurning, bool& chooserSettling, float stepDegrees = kChooserTurnStep);

// The chooser's swing step for a frame that came `frameSeconds` after the previous one, so
// that a turn (90 degrees of swing) takes a quarter of a second whatever the frame rate.
float chooserTurnStepFor(float frameSeconds);

// The entries of the open carousel level: 4 at the top, 3 in the chooser menu, else 0.
int carouselEntries(const MenuState& menu);

// The entry of the open carousel level that stands in (or is turning into) the front frame;
// -1 when no carousel level is open.
int frontEntry(const MenuState& menu);
// The same for a level of `entries` panels, whichever level is open.
int frontEntryAt(const MenuState& menu, int entries);

// Turns the carousel so that the entry `steps` places after the front one (negative: before
// it) comes to the front; a turn under way counts from where it is going. Nothing without a
// carousel level.
void turnCarousel(MenuState& menu, int steps);

// Turns the carousel so that `entry` comes to the front.
void turnCarouselTo(MenuState& menu, int entry);

// Does what a click on the front entry does: the next level (a chooser opens at `current`'s
// item) or a request for the main loop.
void takeFrontEntry(MenuState& menu, const ChooserStart& current);

// One frame of a turn by entries: the spin eases toward its target, most of the way within
// a quarter of a second, and lands on it exactly.
void advanceCarouselTurn(MenuState& menu, float frameSeconds);

// One frame of the carousel's spin: while the button is held the carousel follows the
// cursor's horizontal movement `dx` and remembers it as velocity; otherwise it keeps
// turning by the velocity, which then moves 0.1 toward 0.
void advanceMenuSpin(bool buttonHeld, int dx, float& menuSpin, float& menuSpinVelocity);
