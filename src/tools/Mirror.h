// Mirrored editing: the places a stroke is copied to so that the halves (or quarters) of a
// landscape stay alike. The mirror lines are the centre lines of the landscape's own extent of
// blocks, the smallest rectangle of map squares that holds every block, so a landscape that
// does not sit in the middle of the 32 x 32 map is still mirrored onto itself. Data only: the
// frame driver runs the tools at the places these functions give.
#pragma once

#include "landscape/Vec3.h"
#include "tools/Picking.h"

#include <vector>

struct BlockGeometry;

enum class MirrorMode {
    Off,
    Vertical,    // across the vertical centre line: map column sample x goes to left + right - x
    Horizontal,  // across the horizontal centre line: map row sample z goes to top + bottom - z
    Both,        // across both lines: three copies
    Point,       // a half turn about the centre: one copy with x and z mirrored
};

// The next mode in the order off, vertical, horizontal, both, point, off.
MirrorMode nextMirrorMode(MirrorMode mode);

// "vertical line", "horizontal line", "both lines", "half turn"; "off".
const char* mirrorModeName(MirrorMode mode);

// A sample of the map's height grid: (16 a + i, 16 c + j) is cell (i, j) of the block at map
// column a and row c; samples on a block edge belong to the blocks on both sides.
struct GridSample {
    int x = 0;
    int z = 0;
    bool operator==(const GridSample&) const = default;
};

// The landscape's extent in samples: from the first block's left edge to the last block's
// right edge, and likewise for the rows. `empty` without blocks.
struct MirrorExtent {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool empty = true;
};
MirrorExtent mirrorExtent(const BlockGeometry& geometry);

// One copy of a mirrored stroke: which axes it mirrors.
struct MirrorTransform {
    bool flipX = false;  // across the vertical centre line
    bool flipZ = false;  // across the horizontal centre line
};

// The copies a mode makes besides the stroke itself, in a fixed order: none when off, one for
// each line, three for both (vertical, horizontal, then the half turn), one for the half turn.
constexpr int kMaxMirrorCopies = 3;
struct MirrorTransforms {
    int count = 0;
    MirrorTransform copies[kMaxMirrorCopies];
    const MirrorTransform* begin() const { return copies; }
    const MirrorTransform* end() const { return copies + count; }
};
MirrorTransforms mirrorTransforms(MirrorMode mode);

// A sample's mirror image. The extent's edges lie on block edges, so the image of a sample is
// a sample; it lies inside the extent when the sample does.
GridSample mirrorSample(const MirrorTransform& transform, const MirrorExtent& extent, GridSample sample);

// A world point's mirror image (world x is -17 times the sample column, z likewise); the
// height is kept. For strokes given by points, such as a ramp's foot and head.
Vec3 mirrorPoint(const MirrorTransform& transform, const MirrorExtent& extent, const Vec3& point);

// The images of a stroke given by two world points, such as a ramp's foot and head, under the
// copies of `mode` in mirrorTransforms order. An image whose points fall on the samples of the
// stroke's points, or of an earlier image's, in either order, is left out: a stroke along a
// mirror line or mirrored onto itself is made once there.
struct MirroredSegment {
    Vec3 from;
    Vec3 to;
};
struct MirroredSegments {
    int count = 0;
    MirroredSegment images[kMaxMirrorCopies];
    const MirroredSegment* begin() const { return images; }
    const MirroredSegment* end() const { return images + count; }
};
MirroredSegments mirrorSegment(MirrorMode mode, const MirrorExtent& extent, const Vec3& from, const Vec3& to);

// The sample nearest a world point's ground position.
GridSample sampleAt(const Vec3& point);

// The sample of the brush centre of a pick (which must have a hit).
GridSample brushCentreSample(const BlockGeometry& geometry, const PickResult& pick);

// A pick whose brush centre is the vertex at `sample`, in the block at the lowest map column,
// then row, that holds it. False, with `pick` untouched, when no block holds the sample: that
// place is off the landscape.
bool pickAtSample(const BlockGeometry& geometry, GridSample sample, PickResult& pick);

// What the overlay shows of a mirror mode: the mirror lines along the ground, as pieces of
// kCellsPerSide points (one per block the line crosses, each on that block's vertices, the
// block in `pieceBlocks`), and for the half turn the centre point.
struct MirrorGuide {
    std::vector<Vec3> linePoints;
    std::vector<int> pieceBlocks;
    bool showCentre = false;
    Vec3 centre;  // on the ground when a block holds the centre sample, else at height 0
};
MirrorGuide mirrorGuide(const BlockGeometry& geometry, MirrorMode mode);
