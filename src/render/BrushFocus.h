// The view round the brush: the focus blocks drawn directly with a distance fade and an
// additive wireframe, every other block from its list.
#pragma once

class EditorState;

void drawBrushFocus(EditorState& state, int hitIndex, int block);
