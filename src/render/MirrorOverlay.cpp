/*
 * Draws a mirror guide as separate line strips, one for each run of kCellsPerSide points, each
 * raised by kLift plus the drawn error of the block its run lies on; then, when showCentre is set,
 * it draws a post and a cross at the centre. Lighting and texturing are turned off and left off.
 */
#include "render/MirrorOverlay.h"

#include "landscape/Records.h"
#include "render/TerrainDetail.h"

#include <GL/gl.h>

namespace {

// Above the ground, so that the depth test keeps the line where the ground does not hide it.
constexpr float kLift = 2.0f;
constexpr float kPostHeight = 80.0f;
constexpr float kCrossArm = 34.0f;

}  // namespace

void drawMirrorGuide(const MirrorGuide& guide, const TerrainDetail* detail)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glColor3f(0.2f, 0.9f, 1.0f);
    const std::size_t pieceLength = kCellsPerSide;
    // Only whole pieces are drawn: with two pieces' worth of points plus 3, the last 3 points are
    // skipped. Piece k takes its block from pieceBlocks[k].
    for (std::size_t first = 0; first + pieceLength <= guide.linePoints.size(); first += pieceLength) {
        const std::size_t piece = first / pieceLength;
        // A piece with no entry in pieceBlocks, or a block outside 0 to kMaxBlocks - 1, gets kLift
        // alone.
        const int block = piece < guide.pieceBlocks.size() ? guide.pieceBlocks[piece] : -1;
        const float lift = kLift + (detail && block >= 0 && block < kMaxBlocks ? detail->drawnError(block) : 0.0f);
        glBegin(GL_LINE_STRIP);
        for (std::size_t k = first; k < first + pieceLength; ++k) {
            const Vec3& p = guide.linePoints[k];
            glVertex3f(p.x, p.y + lift, p.z);
        }
        glEnd();
    }
    if (guide.showCentre) {
        const Vec3& c = guide.centre;
        // The centre marker is raised by kLift only, never by a block's error.
        const float y = c.y + kLift;
        glBegin(GL_LINES);
        glVertex3f(c.x, y, c.z);
        glVertex3f(c.x, y + kPostHeight, c.z);
        glVertex3f(c.x - kCrossArm, y, c.z);
        glVertex3f(c.x + kCrossArm, y, c.z);
        glVertex3f(c.x, y, c.z - kCrossArm);
        glVertex3f(c.x, y, c.z + kCrossArm);
        glEnd();
    }
    glLineWidth(1.0f);
}
