// Material rules in the editor: the user names a rules file in an open dialog (the editor
// remembers it for the session and reads it again at each use, so edits to the file take
// effect), paints with the rules brush, or applies the rules to the whole landscape at once.
// Each use is one entry of the edit history.
#pragma once

class LoopHost;
struct EditorState;

// Ctrl+R: asks for a rules file in the open dialog and reads it. A file that cannot be read or
// holds a wrong rule is reported (by file and line) and the rules stay as they were. True when
// rules were read.
bool chooseRulesFile(EditorState& state, LoopHost& host);

// R: turns the rules brush on, with the rules read again from the file named last (asked for
// first when none was), or off again to the height tool chosen last.
void toggleRulesBrushWithFile(EditorState& state, LoopHost& host);

// Shift+R: reads the rules again and applies them to every cell of the landscape as one
// stroke. When squares that share a record would get different materials, the user is asked
// whether to give them records of their own; "Cancel" changes nothing. Says above the status
// line how many cells changed.
void applyRulesToWholeLandscape(EditorState& state, LoopHost& host);

// After another landscape was loaded: rules read for the one before that name a material the
// new landscape does not have are dropped (the file is read again at the next use), and the
// rules brush, when on, is turned off with a message, so no cell is given such a material.
void checkRulesAgainstLandscape(EditorState& state);
