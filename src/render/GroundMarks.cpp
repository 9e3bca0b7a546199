#include "render/GroundMarks.h"

#include "render/DrawnLift.h"

#include <GL/gl.h>

namespace {

// Above the ground, so that the depth test keeps the marks where the ground does not hide them.
constexpr float kLift = 2.0f;

void vertexAbove(const Vec3& p, const DrawnLift* lift)
{
    glVertex3f(p.x, p.y + kLift + (lift ? lift->at(p.x, p.z) : 0.0f), p.z);
}

void lineLoop(const std::vector<Vec3>& points, const DrawnLift* lift)
{
    glBegin(GL_LINE_LOOP);
    for (const Vec3& p : points)
        vertexAbove(p, lift);
    glEnd();
}

}  // namespace

void drawGroundMarks(const GroundMarks& marks, const DrawnLift* lift)
{
    if (marks.empty())
        return;
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    if (!marks.selection.empty()) {
        glColor3f(1.0f, 1.0f, 1.0f);
        lineLoop(marks.selection, lift);
    }
    if (!marks.paste.empty()) {
        if (marks.refused)
            glColor3f(1.0f, 0.25f, 0.2f);
        else
            glColor3f(1.0f, 0.85f, 0.1f);
        lineLoop(marks.paste, lift);
        for (const std::vector<Vec3>& image : marks.images)
            lineLoop(image, lift);
    }
    if (!marks.ghost.empty()) {
        // The footprint's points keep the size the zoom chose for them.
        glPushAttrib(GL_POINT_BIT);
        glPointSize(2.0f);
        glColor3f(0.3f, 0.9f, 1.0f);
        glBegin(GL_POINTS);
        for (const Vec3& p : marks.ghost)
            vertexAbove(p, lift);
        glEnd();
        glPopAttrib();
    }
    glLineWidth(1.0f);
}
