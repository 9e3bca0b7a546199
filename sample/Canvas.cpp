/*
 * A float RGBA surface that shapes are composited onto. fill visits every pixel centre, turns the
 * shape's signed distance there into a coverage value and passes the shader's colour to blend.
 * blend composites that colour over the stored pixel with straight alpha. fillMask does the same
 * from a coverage array made beforehand. bytes converts the finished surface to 8-bit RGBA. The
 * free functions are the distance fields that fill takes: negative inside, zero on the edge, in
 * pixel units.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace sample {

// Every pixel starts fully transparent, so the first blend onto a pixel leaves exactly the source
// colour with alpha c.a × coverage.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), Rgba{0, 0, 0, 0})
{
}

void Canvas::blend(int x, int y, Rgba c, float coverage)
{
    // The index is not range-checked, so x and y must lie inside the canvas; the callers here pass
    // only their own loop indices.
    Rgba& d = pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    const float a = c.a * coverage;
    if (a <= 0.0f)
        return;
    // This is the "over" operator with straight alpha, and colours are divided by outA, which is
    // above zero because a > 0. For example, a = 0.5 over an opaque pixel gives outA = 1 and each
    // channel halfway between the source and the destination.
    const float outA = a + d.a * (1.0f - a);
    auto channel = [&](float src, float dst) { return (src * a + dst * d.a * (1.0f - a)) / outA; };
    d = Rgba{channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
}

void Canvas::fill(const DistanceField& shape, Rgba colour)
{
    fill(shape, [colour](Point) { return colour; });
}

void Canvas::fill(const DistanceField& shape, const Shader& shader)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Shapes are sampled at the pixel centre, so pixel (0, 0) is tested at (0.5, 0.5).
            const Point p{float(x) + 0.5f, float(y) + 0.5f};
            // Coverage ramps linearly across one pixel around the edge. A distance of −0.5 or less
            // gives 1, +0.5 or more gives 0, and exactly on the edge gives 0.5.
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage > 0.0f)
                blend(x, y, shader(p), coverage);
        }
}

void Canvas::fillMask(const std::vector<float>& mask, Rgba colour)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // mask holds width × height values in row order; values outside 0..1 are clamped
            // before blending.
            const float coverage = std::clamp(mask[std::size_t(y) * std::size_t(width_) + std::size_t(x)], 0.0f, 1.0f);
            if (coverage > 0.0f)
                blend(x, y, colour, coverage);
        }
}

std::vector<uint8_t> Canvas::bytes() const
{
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    // Values are rounded to the nearest byte, so 0.5 becomes 128 and anything over 1 becomes 255.
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (const Rgba& p : pixels_) {
        out.push_back(byte(p.r));
        out.push_back(byte(p.g));
        out.push_back(byte(p.b));
        out.push_back(byte(p.a));
    }
    return out;
}

namespace {
float length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
}  // namespace

float circle(Point p, Point centre, float radius) { return length(sub(p, centre)) - radius; }

float segment(Point p, Point a, Point b, float radius)
{
    const Point pa = sub(p, a), ba = sub(b, a);
    // h is p's projection onto the segment as a fraction of its length, clamped to 0..1. Past
    // either end the distance is measured to that endpoint, which gives the capsule its round
    // caps.
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return length(Point{pa.x - ba.x * h, pa.y - ba.y * h}) - radius;
}

float roundBox(Point p, Point centre, Point halfSize, float radius)
{
    // The box is shrunk by the corner radius here and the radius is subtracted again at the end,
    // which rounds the corners. qx and qy are the per-axis distances outside the shrunk box.
    const float qx = std::fabs(p.x - centre.x) - halfSize.x + radius;
    const float qy = std::fabs(p.y - centre.y) - halfSize.y + radius;
    const float outside = length(Point{std::max(qx, 0.0f), std::max(qy, 0.0f)});
    // Outside the box this is the Euclidean distance to the shrunk box. Inside it is the larger of
    // the two negative axis distances, the one nearer the edge.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float triangle(Point p, Point a, Point b, Point c)
{
    // Distance to the nearest edge, negative when p is on the inner side of all three.
    const Point corners[3] = {a, b, c};
    float nearest = 1e9f;
    float sign = 1.0f;
    int inside = 0;
    // This is twice the triangle's signed area. Its sign records the winding, so the per-edge side
    // tests below work for clockwise and counter-clockwise corners alike.
    const float orientation = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    for (int i = 0; i < 3; ++i) {
        const Point e0 = corners[i], e1 = corners[(i + 1) % 3];
        const Point edge = sub(e1, e0), rel = sub(p, e0);
        const float h = std::clamp(dot(rel, edge) / dot(edge, edge), 0.0f, 1.0f);
        nearest = std::min(nearest, length(Point{rel.x - edge.x * h, rel.y - edge.y * h}));
        // The cross product's sign tells which side of this edge p lies on. A sign equal to the
        // orientation's, or zero, counts as the inner side.
        const float side = edge.x * rel.y - edge.y * rel.x;
        if (side * orientation >= 0.0f)
            ++inside;
    }
    // p is inside only when it is on the inner side of all three edges. The magnitude is always
    // the distance to the nearest edge, and only its sign changes.
    if (inside == 3)
        sign = -1.0f;
    return sign * nearest;
}

}  // namespace sample
