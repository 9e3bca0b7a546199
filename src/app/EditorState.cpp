#include "app/EditorState.h"

EditorState::EditorState() = default;
