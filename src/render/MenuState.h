// The in-view menu's state: which level is open, the chooser's item and swing, the
// carousel's spin, and the requests a click leaves for the main loop.
#pragma once

// The deepest open level; each level lies over the ones before it.
enum class MenuLevel {
    Closed,
    Top,              // load, save, quit and the way to the choosers
    ChooserMenu,      // brushes or materials
    BrushChooser,
    MaterialChooser,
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

    // Left by clicks for the main loop, which acts on them after the frame.
    bool loadRequested = false;
    bool saveAsRequested = false;
    bool quitRequested = false;

    bool open() const { return level != MenuLevel::Closed; }
    bool chooserMenuOpen() const { return level >= MenuLevel::ChooserMenu; }
    bool chooserOpen() const { return level >= MenuLevel::BrushChooser; }
    bool brushChooserOpen() const { return level == MenuLevel::BrushChooser; }
    bool materialChooserOpen() const { return level == MenuLevel::MaterialChooser; }
};
