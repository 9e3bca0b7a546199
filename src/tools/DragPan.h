// Drag panning: Ctrl and the right button slide the view so that the grabbed point follows
// the cursor.
#pragma once

class EditorState;

void dragPan(EditorState& state, int hitIndex, int block);
