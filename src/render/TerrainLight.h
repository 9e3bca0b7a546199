// The light the terrain is drawn under: one directional light fixed to the landscape.
#pragma once

#include "landscape/Vec3.h"

// GL_POSITION of light 0, given after the view transform (w = 0: a direction).
constexpr float kTerrainLightPosition[4] = {-100.0f, 100.0f, -100.0f, 0.0f};

// The unit direction towards that light.
constexpr Vec3 kTerrainLightDirection = {-0.57735027f, 0.57735027f, -0.57735027f};
