/*
 * Draws the editing overlays over the terrain in immediate-mode GL. drawOverlayPass picks the tool
 * footprint or the pan cross by the edit result's kind, then adds the ramp band and the box
 * overlay; drawBrushOutline and drawStrengthBar are separate calls. Footprint points and outline
 * points are raised by their block's drawn error from TerrainDetail, and band vertices by
 * DrawnLift, so that coarser drawn ground does not cover them. Each function that widens lines
 * sets the width back to 1.
 */
#include "render/Overlay.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LookupTables.h"
#include "render/DrawnLift.h"
#include "render/TerrainDetail.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

// Finds the smallest step s for which points / (s * s), in integer division, is at most
// kMostFootprintPoints. For 3000 points, 3000 / 1 is too many and 3000 / 4 = 750 fits, so the step
// is 2. A count of zero or less gives 1.
int footprintStep(int points)
{
    int step = 1;
    while (points / (step * step) > kMostFootprintPoints)
        ++step;
    return step;
}

Rgb footprintColour(const Rgb& colour, float weight, bool painting)
{
    // A NaN or infinite weight counts as 0, which is fully masked out; other weights are clamped
    // to 0 to 1. Painting then snaps the weight: 0.5 becomes full colour and 0.49 becomes masked
    // out.
    float w = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    if (painting)
        w = w >= 0.5f ? 1.0f : 0.0f;
    const Rgb& out = kMaskedOutColour;
    // Blends linearly from kMaskedOutColour towards the tool colour. For white at weight 0.25, red
    // is 0.22 + (1 - 0.22) * 0.25 = 0.415.
    return {out.r + (colour.r - out.r) * w, out.g + (colour.g - out.g) * w, out.b + (colour.b - out.b) * w};
}

namespace {

constexpr Rgb kWhite = {1.0f, 1.0f, 1.0f};

void drawFootprint(const BlockGeometry& geometry, const LookupTables& tables, const EditResult& result,
                   const TerrainDetail* detail)
{
    const BrushFootprint& footprint = result.footprint;
    const int step = footprintStep(footprint.count);
    const bool painting = result.kind == EditKind::Cells;
    glBegin(GL_POINTS);
    for (int i = 0; i < footprint.count; ++i) {
        // Thinning goes by grid position on the map, not by index, so the kept points form one
        // even grid across block seams. A vertex's map column is kSquaresPerSide times its block's
        // map column plus its column within the block. Entries with a bad block or a negative cell
        // are skipped only while thinning.
        if (step > 1) {
            const int block = footprint.blocks[i];
            const int cell = footprint.cells[i];
            if (block < 0 || block >= geometry.blockCount || cell < 0)
                continue;
            const BlockInfo& info = geometry.blockInfo[block];
            const int x = kSquaresPerSide * info.mapColumn + cell % kCellsPerSide;
            const int z = kSquaresPerSide * info.mapRow + cell / kCellsPerSide;
            if (x % step != 0 || z % step != 0)
                continue;
        }
        // Painting points are white; a height tool colours each point by its ring's profile
        // colour.
        const Rgb& tool = painting ? kWhite : tables.profileColours[footprint.rings[i]];
        const Rgb colour = footprintColour(tool, footprint.weights[std::size_t(i)], painting);
        glColor3f(colour.r, colour.g, colour.b);
        const Vec3& p = footprint.positions[i];
        const int block = footprint.blocks[i];
        // The lift comes from detail only for a block in 0 to kMaxBlocks - 1; any other point sits
        // at its own position.
        const float lift = detail && block >= 0 && block < kMaxBlocks ? detail->drawnError(block) : 0.0f;
        glVertex3f(p.x, p.y + lift, p.z);
    }
    glEnd();
}

// Draws three white axis-aligned lines, each 20 units long, crossing at h, with no lift.
void drawPanCross(const Vec3& h)
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(h.x - 10.0f, h.y, h.z);
    glVertex3f(h.x + 10.0f, h.y, h.z);
    glVertex3f(h.x, h.y, h.z - 10.0f);
    glVertex3f(h.x, h.y, h.z + 10.0f);
    glVertex3f(h.x, h.y - 10.0f, h.z);
    glVertex3f(h.x, h.y + 10.0f, h.z);
    glEnd();
}

// The ramp's band: its centre line from foot to head and the outline of the ground it moves,
// lifted a little so that the ground does not hide them, and over a block drawn coarse by
// `lift` as well.
void drawRampBand(const RampBand& band, const DrawnLift& lift)
{
    constexpr float kLift = 2.0f;
    // Every band vertex passes through this lambda, which adds kLift and the lift at that ground
    // position.
    const auto vertex = [&lift](float x, float y, float z) { glVertex3f(x, y + kLift + lift.at(x, z), z); };
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.8f, 0.25f);
    glBegin(GL_LINE_LOOP);
    for (const Vec3& p : band.outline)
        vertex(p.x, p.y, p.z);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    // With no centre points the centre line is one segment from foot to head. Otherwise the centre
    // is a strip, and each control point also gets a cross and a dot.
    if (band.centre.empty()) {
        glBegin(GL_LINES);
        vertex(band.foot.x, band.foot.y, band.foot.z);
        vertex(band.head.x, band.head.y, band.head.z);
        glEnd();
    } else {
        glBegin(GL_LINE_STRIP);
        for (const Vec3& p : band.centre)
            vertex(p.x, p.y, p.z);
        glEnd();
        // Each point as a small upright cross.
        constexpr float kArm = 8.0f;
        glColor3f(1.0f, 0.3f, 0.2f);
        glBegin(GL_LINES);
        for (const Vec3& p : band.points) {
            const float y = p.y + lift.at(p.x, p.z);
            glVertex3f(p.x - kArm, y + kLift, p.z);
            glVertex3f(p.x + kArm, y + kLift, p.z);
            glVertex3f(p.x, y + kLift, p.z - kArm);
            glVertex3f(p.x, y + kLift, p.z + kArm);
            glVertex3f(p.x, y + kLift, p.z);
            glVertex3f(p.x, y + kLift + 2.0f * kArm, p.z);
        }
        glEnd();
        // And as a dot of one size at any distance, where the cross shrinks out of sight.
        glPushAttrib(GL_POINT_BIT);
        glPointSize(7.0f);
        glBegin(GL_POINTS);
        for (const Vec3& p : band.points)
            glVertex3f(p.x, p.y + lift.at(p.x, p.z) + kLift, p.z);
        glEnd();
        glPopAttrib();
    }
    glLineWidth(1.0f);
}

void drawBoxOverlay(const BlockGeometry& geometry)
{
    // Front faces as lines; back faces stay culled. Line mode lasts until the next frame.
    glPolygonMode(GL_FRONT, GL_LINE);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (int block = 0; block < geometry.blockCount; ++block) {
        const Vec3* corners = geometry.blockBoxCorners[block];
        // The four sides and the top; the bottom face (the last two triangles) is left out.
        for (int k = 0; k < 10; ++k) {
            const BlockTriangle& triangle = geometry.blockBoxTriangles[block][k];
            for (const int corner : {triangle.first, triangle.second, triangle.third})
                glVertex3f(corners[corner].x, corners[corner].y, corners[corner].z);
        }
    }
    glEnd();
}

}  // namespace

void drawOverlayPass(const BlockGeometry& geometry, const LookupTables& tables, const EditResult& result,
                     bool boxOverlay, const TerrainDetail* detail)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Heights and Cells show the footprint and Pan shows the cross. Other kinds show neither, but
    // the band and the boxes are still drawn for them.
    if (result.kind == EditKind::Heights || result.kind == EditKind::Cells)
        drawFootprint(geometry, tables, result, detail);
    else if (result.kind == EditKind::Pan)
        drawPanCross(result.panPoint);
    if (result.band.shown)
        drawRampBand(result.band, DrawnLift(geometry, detail));
    if (boxOverlay)
        drawBoxOverlay(geometry);
}

void drawBrushOutline(const BrushOutline& outline, const TerrainDetail* detail)
{
    // A little above the ground, so that the ground between two points does not hide the line.
    constexpr float kLift = 1.5f;
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.95f, 0.2f);
    glBegin(GL_LINES);
    for (int k = 0; k < kOutlinePoints; ++k) {
        // Segment k joins point k to the next point, and the last point wraps to the first. A
        // segment with either end off the ground (block < 0) is dropped, so the ring breaks there.
        const int next = (k + 1) % kOutlinePoints;
        if (outline.blocks[k] < 0 || outline.blocks[next] < 0)
            continue;
        for (const int point : {k, next}) {
            const int block = outline.blocks[point];
            // Only the upper bound is checked here, because negative blocks were already skipped
            // above.
            const float lift = kLift + (detail && block < kMaxBlocks ? detail->drawnError(block) : 0.0f);
            const Vec3& p = outline.points[point];
            glVertex3f(p.x, p.y + lift, p.z);
        }
    }
    glEnd();
    glLineWidth(1.0f);
}

void drawStrengthBar(float strength)
{
    glLineWidth(5.0f);
    // Moves the bar 50 units in front of the eye. It sits at x = 27 and runs from y = 0 to y =
    // strength, so a negative strength points down.
    glTranslatef(0.0f, 0.0f, -50.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(27.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(27.0f, strength, 0.0f);
    glEnd();
    glLineWidth(1.0f);
}
