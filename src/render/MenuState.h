// The in-view menu's state: which level is open, the chooser's item and swing, the
// carousel's spin, and the requests a click leaves for the main loop; and the state machine
// that changes it, which needs no GL (MenuPanel draws it).
#pragma once

// The deepest open level; each level lies over the ones before it.
enum class MenuLevel {
    Closed,
    Top,              // load, save, quit and the way to the choosers
    ChooserMenu,      // brushes or materials
    BrushChooser,
    MaterialChooser,
};

// The entries of the two carousel levels. The chooser menu's last entry opens the ground
// panel; its icon is made from the landscape's materials, the others come from Tellurix.dat.
inline constexpr int kTopEntries = 4;
inline constexpr int kChooserMenuEntries = 4;
inline constexpr int kGroundEntry = 3;

// What the input step of a frame found, for the frame's drawing: the carousel's spin and the
// chooser's item and swing when the input was read (the step goes on to advance them), which
// carousel levels show (a click on the top level's first entry shows the chooser menu in the
// same frame), and which of their panels lie under the cursor.
struct MenuFrame {
    float spin = 0.0f;
    int chooserIndex = 0;
    float chooserSpin = 0.0f;
    float chooserTurnAngle = 0.0f;
    bool topShown = false;
    bool chooserMenuShown = false;
    bool topHovered[kTopEntries] = {};
    bool chooserMenuHovered[kChooserMenuEntries] = {};
};

// The items the tools use now: a chooser opens at them and marks them.
struct ChooserStart {
    int brush = 0;     // brush profile
    int material = 0;
};

struct MenuState {
    MenuLevel level = MenuLevel::Closed;
    // The open chooser was opened by its key (F1, F2) rather than from the menu, so Escape
    // closes it straight back to editing.
    bool chooserByKey = false;

    int chooserStep = 0;   // +1 / -1 while the chooser swings to the next / previous item
    int chooserIndex = 0;  // the item the chooser shows
    float chooserSpin = 0.0f;
    float chooserTurnAngle = 0.0f;
    bool chooserTurning = false;
    bool chooserSettling = false;
    float menuSpin = 0.0f;
    float menuSpinVelocity = 0.0f;
    // A turn by whole entries (keys, wheel, a click on a side panel) eases the carousel to
    // this spin, where one entry stands in the front frame.
    float menuSpinTarget = 0.0f;
    bool menuSpinSettling = false;

    MenuFrame frame;  // this frame's input, for its drawing

    // Left by clicks for the main loop, which acts on them after the frame.
    bool loadRequested = false;
    bool saveAsRequested = false;
    bool quitRequested = false;
    bool groundPanelRequested = false;

    bool open() const { return level != MenuLevel::Closed; }
    bool chooserMenuOpen() const { return level >= MenuLevel::ChooserMenu; }
    bool chooserOpen() const { return level >= MenuLevel::BrushChooser; }
    bool brushChooserOpen() const { return level == MenuLevel::BrushChooser; }
    bool materialChooserOpen() const { return level == MenuLevel::MaterialChooser; }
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

// What a click on entry `entry` of the top level does: the chooser menu, or a request for
// the main loop (load, save as, quit).
void performTopEntry(MenuState& menu, int entry);

// What a click on entry `entry` of the chooser menu does: a chooser opens at `current`'s item,
// or the ground entry asks the main loop for the ground panel.
void performChooserMenuEntry(MenuState& menu, int entry, const ChooserStart& current);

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
