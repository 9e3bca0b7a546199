// The light the terrain is drawn in: the game's light, fixed to the landscape, as the game
// shows it; or a light for sculpting, fixed to the camera above and to the left of the view
// over an ambient floor, so that relief reads the same way wherever the camera turns and no
// face is drawn darker than a quarter of its texture.
#pragma once

enum class LightMode { Game, Sculpt };

// "Game light" or "Sculpt light".
const char* lightName(LightMode mode);

// The share of a texture's colour that the sculpting light gives a face turned away from it.
constexpr float kSculptAmbient = 0.25f;

// The unit direction toward the sculpting light in eye space (x to the right of the view, y
// up it, z toward the viewer): from the upper left, in front. Faces turned to the left and up
// the view are lit fully, those turned right and down fall to the floor, so the two sides of
// a hill or a furrow differ; a light from the eye lit every face the camera sees alike.
constexpr float kSculptLightDirection[3] = {-0.57735027f, 0.57735027f, 0.57735027f};

// Light 0's colours, the light model's ambient and the material's ambient and highlight for
// `mode` (the material's diffuse colour is the frame's own).
void setLightParameters(LightMode mode);

// Fills polygons, sets the parameters above and places light 0: the game's light as a
// direction fixed to the landscape (so given after the view transform), the sculpting light
// along kSculptLightDirection whatever the model-view matrix holds.
void placeLight(LightMode mode);
