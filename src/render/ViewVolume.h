// The six planes of the view volume, taken from the projection and model-view matrices, and
// the test that lets a frame skip the display lists of blocks that cannot show.
#pragma once

#include "landscape/Vec3.h"
#include "landscape/Matrix4.h"

class ViewVolume {
public:
    // The volume seen through `projection` x `modelview` (column-major, as GL keeps them), in
    // the coordinates the model-view matrix takes in.
    ViewVolume(const Matrix4& projection, const Matrix4& modelview);

    // The same with the matrices current in GL.
    static ViewVolume fromGl();

    // True only when all eight corners of a box lie outside one plane of the volume, with a
    // margin of a world unit so that rounding can never hide something GL would draw. The
    // top four corners (4 .. 7, the box layout of block geometry) are raised by `lift` first,
    // for lists drawn above the ground.
    bool boxOutside(const Vec3 corners[8], float lift) const;

private:
    // a, b, c, d of a x + b y + c z + d >= 0 inside; (a, b, c) of unit length.
    float planes_[6][4] = {};
};
