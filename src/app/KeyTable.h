// The key commands: one table of key, modifiers, name and action that the main loop runs
// after each frame, in table order, and that a help overlay can list.
#pragma once

#include "app/KeyState.h"

#include <span>

class LoopHost;
struct EditorState;

// What a key command may ask of the main loop beyond the editor state.
class CommandHost {
public:
    virtual ~CommandHost();
    virtual void saveAs() = 0;  // the save dialog, then the save
    virtual void save() = 0;    // to the open file; the save dialog only for a file never named
    virtual LoopHost& desktop() = 0;  // the questions, messages and dialogs
    virtual void compact() = 0; // merges identical block records, asking first when undo steps would go
};

struct KeyCommand {
    int key;             // virtual-key code (letters and digits are their ASCII code)
    unsigned modifiers;  // KeyModifier bits that must be held
    bool whileHeld;      // runs every frame while the key is down; otherwise once per press
    const char* name;    // what the command does, for the help overlay
    void (*action)(EditorState& state, CommandHost& host);
};

// Every key command, in the order they run.
std::span<const KeyCommand> keyCommands();

// Runs the command of every key that is down, in table order. A command whose key is pressed
// once is run once (the key is taken from `keys`). Of the commands on one key, only the one
// with the most modifiers that are all held runs. Returns how many commands ran.
int runKeyCommands(EditorState& state, KeyState& keys, CommandHost& host);
