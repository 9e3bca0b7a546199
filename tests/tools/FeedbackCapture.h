// What GL sends down the pipeline, read back in feedback mode: points, lines and polygons
// with window coordinates, the RGBA colour of every vertex and, for GL_3D_COLOR_TEXTURE,
// its texture coordinates.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <vector>

struct FeedbackVertex {
    float x = 0, y = 0, z = 0;
    float r = 0, g = 0, b = 0, a = 0;
    float s = 0, t = 0;  // GL_3D_COLOR_TEXTURE only
};

struct FeedbackPrimitive {
    // GL_POINT_TOKEN, GL_LINE_TOKEN (also for a reset line), GL_POLYGON_TOKEN, or
    // GL_PASS_THROUGH_TOKEN with its value in the x of its one vertex.
    GLenum kind = 0;
    std::vector<FeedbackVertex> vertices;
};

// Runs `draw` in feedback mode (GL_3D_COLOR or GL_3D_COLOR_TEXTURE) and parses what it
// produced.
inline std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw,
                                                      std::size_t capacity = 1 << 20, GLenum type = GL_3D_COLOR)
{
    std::vector<GLfloat> buffer(capacity);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);

    std::vector<FeedbackPrimitive> primitives;
    if (used < 0)
        return primitives;  // overflow: the caller's count checks will fail
    auto vertex = [&](GLint& i) {
        FeedbackVertex v{buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3], buffer[i + 4],
                         buffer[i + 5], buffer[i + 6]};
        i += 7;
        if (type == GL_3D_COLOR_TEXTURE) {
            v.s = buffer[i];
            v.t = buffer[i + 1];
            i += 4;
        }
        return v;
    };
    for (GLint i = 0; i < used;) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        FeedbackPrimitive p;
        int count = 0;
        if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN
            || token == GL_COPY_PIXEL_TOKEN) {
            count = 1;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            count = 2;
        } else if (token == GL_POLYGON_TOKEN) {
            count = static_cast<int>(buffer[i++]);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            p.kind = token;
            p.vertices.push_back({buffer[i++]});
            primitives.push_back(std::move(p));
            continue;
        }
        p.kind = token == GL_LINE_RESET_TOKEN ? GL_LINE_TOKEN : token;
        for (int k = 0; k < count; ++k)
            p.vertices.push_back(vertex(i));
        primitives.push_back(std::move(p));
    }
    return primitives;
}
