// A file that breaks the layer rules, for the test that the check finds it: a lower layer that
// includes SDL and reaches up into the editor's folder.
#pragma once

#include <SDL2/SDL.h>

#include "../app/EditorState.h"
