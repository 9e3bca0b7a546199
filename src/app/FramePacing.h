// When the editor draws. A frame follows every change: a message (input, a window event), a
// command, an edit, an animation under way, a message that appears or fades. With none of
// them the main loop sleeps in the desktop's wait for events, which input ends at once and a
// timeout ends for the timers (a message's fade, the recovery copy). The benchmark mode draws
// every frame regardless.
#pragma once

struct EditorState;
struct KeyState;
struct StatusInput;

// The longest sleep between two looks at the timers, in milliseconds: the recovery copy and a
// termination signal are seen at most this late.
constexpr int kLongestRestMilliseconds = 200;

// Whether the state asks for a frame although no message came since the last one: a mouse
// button or a key whose command repeats is held, a stroke is under way, the menu's carousel
// or chooser moves, the cursor is not where the last frame saw it, the messages above the
// status line look different now (one is new, fading or gone), or the status line would read
// differently from `drawn`, what the last frame showed (an edit, a save, a file loaded).
bool frameWanted(const EditorState& state, const KeyState& keys, const StatusInput& drawn);

// How long the loop may sleep when no frame is wanted: until the next message starts to fade,
// and no longer than kLongestRestMilliseconds.
int restMilliseconds(const EditorState& state);
