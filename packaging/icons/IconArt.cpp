// tellurix-icons DIR: draws the program's icon and the landscape file's icon, and writes each
// as a scalable SVG and as PNGs at the hicolor theme's fixed sizes, under DIR/hicolor/.
// tellurix-icons --window-icon FILE.cpp: writes the program's icon at 64 x 64 as a C++ source
// of RGBA bytes, which the editor gives its window.
// The pictures are lists of flat shapes on a 256-unit canvas; the SVG states the shapes and
// the PNGs are made from the same list by sampling each pixel on a fine grid, so both agree.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Colour {
    unsigned char r, g, b;
};

struct Point {
    double x, y;
};

// One flat shape: a polygon, a rounded rectangle, a disc or an elliptical ring.
struct Shape {
    enum Kind { Polygon, RoundedRect, Disc, Ring };
    Kind kind = Polygon;
    Colour colour{};
    std::vector<Point> points;     // Polygon
    double x = 0, y = 0;           // RoundedRect corner; Disc and Ring centre
    double w = 0, h = 0;           // RoundedRect size; Ring outer radii
    double radius = 0;             // RoundedRect corner radius; Disc radius
    double thickness = 0;          // Ring
    int clip = -1;                 // index of a rounded rectangle the shape is cut to, or -1

    bool covers(double px, double py) const
    {
        switch (kind) {
        case Polygon: {
            bool inside = false;
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Point& a = points[i];
                const Point& b = points[j];
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            return inside;
        }
        case RoundedRect: {
            if (px < x || px > x + w || py < y || py > y + h)
                return false;
            const double cx = std::clamp(px, x + radius, x + w - radius);
            const double cy = std::clamp(py, y + radius, y + h - radius);
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
        }
        case Disc:
            return (px - x) * (px - x) + (py - y) * (py - y) <= radius * radius;
        case Ring:
            return inEllipse(px, py, w, h) && !inEllipse(px, py, w - thickness, h - thickness);
        }
        return false;
    }

    bool inEllipse(double px, double py, double rx, double ry) const
    {
        const double u = (px - x) / rx, v = (py - y) / ry;
        return u * u + v * v <= 1.0;
    }
};

Shape shape(Shape::Kind kind, Colour colour)
{
    Shape s;
    s.kind = kind;
    s.colour = colour;
    return s;
}

Shape polygon(Colour colour, std::vector<Point> points)
{
    Shape s = shape(Shape::Polygon, colour);
    s.points = std::move(points);
    return s;
}

Shape roundedRect(Colour colour, double x, double y, double w, double h, double radius)
{
    Shape s = shape(Shape::RoundedRect, colour);
    s.x = x, s.y = y, s.w = w, s.h = h, s.radius = radius;
    return s;
}

Shape disc(Colour colour, double x, double y, double radius)
{
    Shape s = shape(Shape::Disc, colour);
    s.x = x, s.y = y, s.radius = radius;
    return s;
}

Shape ring(Colour colour, double x, double y, double rx, double ry, double thickness)
{
    Shape s = shape(Shape::Ring, colour);
    s.x = x, s.y = y, s.w = rx, s.h = ry, s.thickness = thickness;
    return s;
}

constexpr Colour kNight{31, 58, 95}, kMoon{242, 230, 184}, kFarRidge{79, 109, 122}, kMeadow{122, 162, 92},
                 kShade{86, 124, 66}, kBrush{255, 209, 102}, kPaper{246, 245, 240}, kEdge{112, 112, 104},
                 kFold{208, 208, 200};

struct Icon {
    std::vector<Shape> shapes;  // painted in order
    std::vector<Shape> clips;   // rounded rectangles that shapes are cut to
};

// The landscape scene inside the box (x, y, w, h) with rounded corners: night sky, moon, a
// far ridge, a near hill with its shaded flank, and the brush's ring on the hill.
void addScene(Icon& icon, double x, double y, double w, double h, double corner)
{
    const auto at = [&](double u, double v) { return Point{x + u * w, y + v * h}; };
    std::vector<Shape>& shapes = icon.shapes;
    const std::size_t sky = shapes.size();
    shapes.push_back(roundedRect(kNight, x, y, w, h, corner));
    shapes.push_back(disc(kMoon, x + 0.72 * w, y + 0.27 * h, 0.12 * w));
    shapes.push_back(polygon(kFarRidge, {at(0, 0.62), at(0.18, 0.38), at(0.34, 0.52), at(0.55, 0.30),
                                         at(0.78, 0.55), at(1, 0.45), at(1, 0.80), at(0, 0.80)}));
    shapes.push_back(polygon(kMeadow, {at(0, 0.74), at(0.30, 0.56), at(0.58, 0.66), at(1, 0.58), at(1, 1), at(0, 1)}));
    shapes.push_back(polygon(kShade, {at(0.30, 0.56), at(0.58, 0.66), at(0.46, 1), at(0.22, 1)}));
    shapes.push_back(ring(kBrush, x + 0.50 * w, y + 0.80 * h, 0.24 * w, 0.09 * h, 0.05 * w));
    // Everything but the sky itself is cut to the sky's rounded outline.
    icon.clips.push_back(shapes[sky]);
    for (std::size_t i = sky + 1; i < shapes.size(); ++i)
        shapes[i].clip = static_cast<int>(icon.clips.size()) - 1;
}

Icon programIcon()
{
    Icon icon;
    addScene(icon, 16, 16, 224, 224, 40);
    return icon;
}

// A page with its top right corner folded over, showing the scene.
Icon fileIcon()
{
    Icon icon;
    std::vector<Shape>& shapes = icon.shapes;
    shapes.push_back(polygon(kEdge, {{36, 8}, {176, 8}, {228, 60}, {228, 248}, {36, 248}}));
    shapes.push_back(polygon(kPaper, {{44, 16}, {172, 16}, {220, 64}, {220, 240}, {44, 240}}));
    shapes.push_back(polygon(kFold, {{172, 16}, {220, 64}, {172, 64}}));
    addScene(icon, 60, 92, 144, 132, 12);
    return icon;
}

std::string hex(Colour c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string ellipsePath(double x, double y, double rx, double ry)
{
    char text[200];
    std::snprintf(text, sizeof text, "M%g %gA%g %g 0 1 0 %g %gA%g %g 0 1 0 %g %gZ", x - rx, y, rx, ry, x + rx, y,
                  rx, ry, x - rx, y);
    return text;
}

std::string rectElement(const Shape& s, const std::string& attributes)
{
    char text[256];
    std::snprintf(text, sizeof text, "<rect %s x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\"/>",
                  attributes.c_str(), s.x, s.y, s.w, s.h, s.radius);
    return text;
}

std::string svg(const Icon& icon)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\"\n"
                      "     viewBox=\"0 0 256 256\">\n";
    if (!icon.clips.empty()) {
        out += "  <defs>\n";
        for (std::size_t i = 0; i < icon.clips.size(); ++i)
            out += "    <clipPath id=\"clip" + std::to_string(i) + "\">" + rectElement(icon.clips[i], "") +
                   "</clipPath>\n";
        out += "  </defs>\n";
    }
    char text[256];
    for (const Shape& s : icon.shapes) {
        std::string fill = "fill=\"" + hex(s.colour) + "\"";
        if (s.clip >= 0)
            fill += " clip-path=\"url(#clip" + std::to_string(s.clip) + ")\"";
        switch (s.kind) {
        case Shape::Polygon:
            out += "  <polygon " + fill + " points=\"";
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                std::snprintf(text, sizeof text, "%s%g,%g", i ? " " : "", s.points[i].x, s.points[i].y);
                out += text;
            }
            out += "\"/>\n";
            break;
        case Shape::RoundedRect:
            out += "  " + rectElement(s, fill) + "\n";
            break;
        case Shape::Disc:
            std::snprintf(text, sizeof text, "  <circle %s cx=\"%g\" cy=\"%g\" r=\"%g\"/>\n", fill.c_str(), s.x, s.y,
                          s.radius);
            out += text;
            break;
        case Shape::Ring:
            out += "  <path " + fill + " fill-rule=\"evenodd\" d=\"" + ellipsePath(s.x, s.y, s.w, s.h) +
                   ellipsePath(s.x, s.y, s.w - s.thickness, s.h - s.thickness) + "\"/>\n";
            break;
        }
    }
    return out + "</svg>\n";
}

// RGBA pixels of the shapes drawn in order at `size` × `size`; each pixel is the average of
// an 8 × 8 grid of samples, painted over one another, so edges are smooth at every size.
std::vector<unsigned char> raster(const Icon& icon, int size)
{
    constexpr int kGrid = 8;
    const double scale = 256.0 / size;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            double r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < kGrid; ++sy) {
                for (int sx = 0; sx < kGrid; ++sx) {
                    const double px = (column + (sx + 0.5) / kGrid) * scale;
                    const double py = (row + (sy + 0.5) / kGrid) * scale;
                    for (auto s = icon.shapes.rbegin(); s != icon.shapes.rend(); ++s) {
                        if (s->covers(px, py) && (s->clip < 0 || icon.clips[s->clip].covers(px, py))) {
                            r += s->colour.r, g += s->colour.g, b += s->colour.b, covered += 1;
                            break;
                        }
                    }
                }
            }
            unsigned char* p = &pixels[(static_cast<std::size_t>(row) * size + column) * 4];
            if (covered > 0) {
                p[0] = static_cast<unsigned char>(std::lround(r / covered));
                p[1] = static_cast<unsigned char>(std::lround(g / covered));
                p[2] = static_cast<unsigned char>(std::lround(b / covered));
                p[3] = static_cast<unsigned char>(std::lround(255.0 * covered / (kGrid * kGrid)));
            }
        }
    }
    return pixels;
}

bool writePng(const std::string& path, const std::vector<unsigned char>& pixels, int size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "tellurix-icons: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

bool writeText(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

bool writeIcon(const std::string& theme, const std::string& context, const std::string& name,
               const Icon& icon)
{
    std::error_code error;
    const std::string scalable = theme + "/scalable/" + context;
    std::filesystem::create_directories(scalable, error);
    if (!writeText(scalable + "/" + name + ".svg", svg(icon)))
        return false;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string directory = theme + "/" + std::to_string(size) + "x" + std::to_string(size) + "/" + context;
        std::filesystem::create_directories(directory, error);
        if (!writePng(directory + "/" + name + ".png", raster(icon, size), size))
            return false;
    }
    return true;
}

// The program's icon as a C++ source that defines kWindowIconSide and kWindowIconPixels (see
// src/app/WindowIcon.h).
bool writeWindowIconSource(const std::string& path)
{
    constexpr int kSide = 64;
    const std::vector<unsigned char> pixels = raster(programIcon(), kSide);
    std::string text = "// Written by tellurix-icons --window-icon: the program's icon, " + std::to_string(kSide) + " x " +
                       std::to_string(kSide) + " RGBA.\n#include \"app/WindowIcon.h\"\n\n"
                       "extern const int kWindowIconSide = " + std::to_string(kSide) + ";\n"
                       "extern const unsigned char kWindowIconPixels[] = {";
    for (std::size_t i = 0; i < pixels.size(); ++i)
        text += (i % 16 == 0 ? "\n    " : " ") + std::to_string(pixels[i]) + ",";
    text += "\n};\n";
    return writeText(path, text);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--window-icon")
        return writeWindowIconSource(argv[2]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "Usage: tellurix-icons DIR, or tellurix-icons --window-icon FILE.cpp\n");
        return 2;
    }
    const std::string theme = std::string(argv[1]) + "/hicolor";
    const bool ok = writeIcon(theme, "apps", "tellurix", programIcon()) &&
                    writeIcon(theme, "mimetypes", "application-x-moonvale-landscape", fileIcon());
    return ok ? 0 : 1;
}
