// The light the terrain is drawn in: the game's light, fixed to the landscape, as the game
// shows it; or a light for sculpting that comes from the camera over an ambient floor, so that
// every face the camera sees is lit and none is drawn darker than a quarter of its texture.
#pragma once

enum class LightMode { Game, Sculpt };

// "Game light" or "Sculpt light".
const char* lightName(LightMode mode);

// The share of a texture's colour that the sculpting light gives a face turned away from it.
constexpr float kSculptAmbient = 0.25f;

// Light 0's colours, the light model's ambient and the material's ambient and highlight for
// `mode` (the material's diffuse colour is the frame's own).
void setLightParameters(LightMode mode);

// Fills polygons, sets the parameters above and places light 0: the game's light as a
// direction fixed to the landscape (so given after the view transform), the sculpting light
// from the eye whatever the model-view matrix holds.
void placeLight(LightMode mode);
