// Between the remembered settings (Settings.h) and the running editor: what a start takes from
// them and what the end writes back. The window's place and the dialogs' folders are the
// start-up's and the file session's; these are the tools' and the view's.
#pragma once

#include "app/Settings.h"

struct EditorState;

// Makes the remembered tool, radius, strength, brush, material, road banks and road options
// the editor's, once it has started on a landscape: a brush the brush file does not hold, or
// a material the landscape does not have, keeps the editor's own.
void applySettings(EditorState& state, const EditorSettings& settings);

// The editor's tool, radius, strength, brush, material, road banks and road options into
// `settings`; the rest of it is left as it was (the light, until the editor switches it, stays
// as it was read).
void captureSettings(const EditorState& state, EditorSettings& settings);
