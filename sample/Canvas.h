// A small RGBA drawing surface for the menu icons: shapes given as signed distance
// functions (negative inside, in pixels), drawn with one pixel of anti-aliasing, and text
// drawn through a TrueType font.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sample {

struct Rgba {
    float r, g, b, a;  // 0..1, straight alpha
};

struct Point {
    float x, y;
};

using DistanceField = std::function<float(Point)>;
using Shader = std::function<Rgba(Point)>;

class Canvas {
public:
    Canvas(int width, int height);

    // Composites a colour over the area where the field is negative.
    void fill(const DistanceField& shape, Rgba colour);
    // Same, with the colour chosen per pixel.
    void fill(const DistanceField& shape, const Shader& shader);
    // Composites a coverage mask (0..1 per pixel, same size as the canvas) in one colour.
    void fillMask(const std::vector<float>& mask, Rgba colour);

    // 8-bit RGBA, rows from the top.
    std::vector<uint8_t> bytes() const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void blend(int x, int y, Rgba colour, float coverage);

    int width_, height_;
    std::vector<Rgba> pixels_;
};

// Distance functions.
float circle(Point p, Point centre, float radius);
float segment(Point p, Point a, Point b, float radius);  // a capsule
float roundBox(Point p, Point centre, Point halfSize, float radius);
float triangle(Point p, Point a, Point b, Point c);

// Renders text with a TrueType font into coverage masks.
class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False with `error` set when the file cannot be read or is not a font.
    bool load(const std::string& path, std::string& error);

    // Width in pixels of `text` at `pixelHeight`.
    float measure(const std::string& text, float pixelHeight) const;

    // Adds the text's coverage to `mask` (width x height), baseline at y = baseline,
    // starting at x = left.
    void draw(std::vector<float>& mask, int width, int height, const std::string& text, float pixelHeight,
              float left, float baseline) const;

    ~Font();

private:
    std::vector<unsigned char> data_;
    void* info_ = nullptr;  // stbtt_fontinfo
};

}  // namespace sample
