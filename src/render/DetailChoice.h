// Which level of detail a block is drawn at: the coarsest whose error, seen from the eye at
// the block's nearest point, stays within a pixel. Plain arithmetic, no GL.
#pragma once

#include "landscape/DetailLevels.h"
#include "landscape/Matrix4.h"
#include "landscape/Vec3.h"

// The largest on-screen distance, in pixels, a coarse level may put between its surface and
// the full one.
constexpr float kMaxPixelError = 1.0f;

// The difference in diffuse light beyond which a coarse level's light counts as changed. The
// light and shade of small bumps shows at any distance, even where leaving the bumps out
// moves the surface by less than a pixel.
constexpr float kMaxShadingError = 0.15f;

// The largest share of a block's area where a coarse level may change the light by more than
// kMaxShadingError. A level that loses the light of a few small bumps changes as few pixels
// wherever the block is seen, while one whose light strays over broad slopes shows; at 2 %
// the whole large sample seen from above changes fewer than one pixel in three hundred by more
// than 24 in a channel against full detail, and the blocks held at full detail by their
// light drop from about 130 to about 25.
constexpr float kMaxShadedShare = 0.02f;

// The coarsest level whose error, `errors[level]` world units, projects to at most
// kMaxPixelError pixels at `distance` in a viewport `viewportHeight` pixels high under a
// vertical field of view of `verticalFovDegrees`: an error d at distance D spans about
// d * (height / 2) / (D * tan(fov / 2)) pixels. Level 0 when the distance is not positive or
// anything is not a number.
int chooseDetailLevel(float distance, const float errors[kDetailLevels], int viewportHeight,
                      float verticalFovDegrees);

// The level of a measured block: chooseDetailLevel over its height errors, with the levels
// whose light strays over more than kMaxShadedShare of the block left out when `keepShading`.
int chooseBlockLevel(float distance, const BlockLevels& levels, bool keepShading, int viewportHeight,
                     float verticalFovDegrees);

// The distance from `eye` to the nearest point of the axis-aligned box through `corners`
// (the box layout of block geometry); 0 inside it.
float nearestBoxDistance(const Vec3& eye, const Vec3 corners[8]);

// The eye in the coordinates the model-view matrix takes in.
Vec3 eyeOfModelview(const Matrix4& modelview);
