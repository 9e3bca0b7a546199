// The texture brush: paints the selected material into the cells under the brush.
#pragma once

class EditorState;

void applyTextureBrush(EditorState& state, int hitIndex, int block);
