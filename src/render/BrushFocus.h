// The view round the brush: the focus blocks drawn directly with a distance fade and an
// additive wireframe, every other block as the terrain pass draws it.
#pragma once

class EditorState;

void drawBrushFocus(EditorState& state, int hitIndex, int block);
