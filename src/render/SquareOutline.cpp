#include "render/SquareOutline.h"

#include "render/TerrainDetail.h"

#include <GL/gl.h>

void drawSquareOutline(const SquareTarget& target, const TerrainDetail* detail)
{
    if (target.action == SquareAction::None || target.outline.empty())
        return;
    // A coarse level may lie above the full surface by its error; the outline stays over it.
    float lift = 3.0f;
    if (detail && target.block >= 0)
        lift += detail->drawnError(target.block);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(3.0f);
    if (target.action == SquareAction::Add)
        glColor3f(0.2f, 1.0f, 0.3f);
    else
        glColor3f(1.0f, 0.25f, 0.2f);
    glBegin(GL_LINE_LOOP);
    for (const Vec3& p : target.outline)
        glVertex3f(p.x, p.y + lift, p.z);
    glEnd();
    glLineWidth(1.0f);
}
