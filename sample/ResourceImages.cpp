// Tellurix.dat: seven 128 x 128 RGBA menu icons, each a pictogram over a dark panel with an
// outlined label, then the swatch index map of the material chooser.
#include "Canvas.h"
#include "SampleData.h"
#include "landscape/Noise.h"

#include <algorithm>
#include <cmath>

namespace sample {

using namespace ground;

namespace {

// Each icon is 128 × 128 × 4 = 65,536 bytes.
constexpr int kSide = 128;
// The swatch map uses one byte per texel, 256 × 256 = 65,536 bytes. Seven icons plus the map give
// 8 × 65,536 = 524,288 bytes.
constexpr int kSwatchSide = 256;

// The panel fades from `top` to `bottom` down the icon, and `border` is the outline colour.
struct Theme {
    Rgba top, bottom, border;
};

const Theme kTopLevel{{0.16f, 0.22f, 0.32f, 0.9f}, {0.06f, 0.08f, 0.13f, 0.9f}, {0.62f, 0.78f, 0.92f, 0.95f}};
const Theme kSecondLevel{{0.14f, 0.28f, 0.22f, 0.9f}, {0.05f, 0.11f, 0.08f, 0.9f}, {0.62f, 0.9f, 0.72f, 0.95f}};

void drawPanel(Canvas& canvas, const Theme& theme)
{
    // The panel is a 122 × 122 rounded square centred on the canvas, leaving a 3-pixel margin on
    // each side.
    auto body = [](Point p) { return roundBox(p, {64, 64}, {61, 61}, 14); };
    canvas.fill(body, [&theme](Point p) {
        // t runs from about 0 at the top pixel row to about 1 at the bottom, because p.y goes from
        // 0.5 to 127.5.
        const float t = p.y / kSide;
        return Rgba{lerp(theme.top.r, theme.bottom.r, t), lerp(theme.top.g, theme.bottom.g, t),
                    lerp(theme.top.b, theme.bottom.b, t), lerp(theme.top.a, theme.bottom.a, t)};
    });
    // The absolute distance minus 1.3 forms a band about 2.6 pixels wide centred on the panel's
    // edge: the border.
    canvas.fill([&](Point p) { return std::fabs(body(p)) - 1.3f; }, theme.border);
    // A darker strip behind the label.
    canvas.fill([](Point p) { return roundBox(p, {64, 108}, {54, 13}, 8); }, Rgba{0, 0, 0, 0.35f});
}

// The label, centred near the bottom: light letters with a dark outline, legible over any
// background.
void drawLabel(Canvas& canvas, const Font& font, const std::string& text)
{
    // Sizing starts at 21 pixels and shrinks one pixel at a time until the text fits in 104
    // pixels, or the size reaches 10. At size 10 a long label can still be wider than 104.
    float size = 21.0f;
    while (font.measure(text, size) > 104.0f && size > 10.0f)
        size -= 1.0f;
    const float width = font.measure(text, size);
    std::vector<float> mask(std::size_t(kSide) * kSide, 0.0f);
    // The text is centred on x = 64 with its baseline at y = 115, inside the dark strip, which
    // spans y 95..121.
    font.draw(mask, kSide, kSide, text, size, 64.0f - width / 2.0f, 115.0f);

    // The outline dilates the letters with a soft disc. reach = clamp(2.7 − distance) is 1 up to
    // about 1.7 pixels, 0.7 at 2 and 0.46 at √5. It reaches 0 near 2.7, so the 7 × 7 window covers
    // the whole disc.
    constexpr float radius = 2.2f;
    std::vector<float> outline(mask.size(), 0.0f);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float best = 0.0f;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= kSide || sy >= kSide)
                        continue;
                    const float reach = std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, mask[std::size_t(sy) * kSide + std::size_t(sx)] * reach);
                }
            outline[std::size_t(y) * kSide + std::size_t(x)] = best;
        }
    // The dark outline goes down first and the light letters over it, so only the rim around the
    // letters stays dark.
    canvas.fillMask(outline, Rgba{0.02f, 0.03f, 0.05f, 0.95f});
    canvas.fillMask(mask, Rgba{0.97f, 0.97f, 0.93f, 1.0f});
}

// Entry 0: a paintbrush laying down a stroke of green.
void drawBrushes(Canvas& c)
{
    // The stroke is 12 capsules along a gentle curve. Each ends where the next begins, so the
    // stroke is continuous. The radius starts at 3, peaks near 6 mid-stroke and ends near 4, which
    // tapers the stroke.
    const Rgba paint{0.36f, 0.72f, 0.3f, 1.0f};
    for (int i = 0; i < 12; ++i) {
        const float t0 = float(i) / 12.0f, t1 = float(i + 1) / 12.0f;
        auto at = [](float t) { return Point{18.0f + 34.0f * t, 84.0f - 6.0f * std::sin(t * 3.3f)}; };
        const float r = 3.0f + 3.0f * std::sin(t0 * 3.0f);
        c.fill([&, t0, t1, r](Point p) { return segment(p, at(t0), at(t1), r); }, paint);
    }
    // The brush is drawn from the handle end towards the tip: handle, highlight, ferrule, then the
    // bristles. Later fills cover earlier ones.
    c.fill([](Point p) { return segment(p, {96, 14}, {68, 46}, 6.0f); }, Rgba{0.74f, 0.46f, 0.22f, 1.0f});
    c.fill([](Point p) { return segment(p, {92, 18}, {72, 41}, 1.5f); }, Rgba{0.9f, 0.66f, 0.4f, 0.8f});
    c.fill([](Point p) { return segment(p, {68, 46}, {59, 56}, 8.0f); }, Rgba{0.76f, 0.79f, 0.84f, 1.0f});
    // The minimum of two distance fields is their union. Here it joins a triangle and a circle
    // into the bristle tuft.
    c.fill([](Point p) { return std::min(triangle(p, {50, 52}, {64, 66}, {44, 80}), circle(p, {54, 63}, 8.5f)); },
           Rgba{0.28f, 0.2f, 0.14f, 1.0f});
    c.fill([](Point p) { return std::min(triangle(p, {47, 64}, {55, 72}, {44, 80}), circle(p, {49, 72}, 4.0f)); },
           paint);
}

// Entry 1: an open folder with an arrow going into it.
void drawLoad(Canvas& c)
{
    c.fill([](Point p) { return roundBox(p, {42, 40}, {16, 8}, 4); }, Rgba{0.82f, 0.6f, 0.18f, 1.0f});
    c.fill([](Point p) { return roundBox(p, {64, 62}, {36, 24}, 5); }, Rgba{0.86f, 0.64f, 0.2f, 1.0f});
    c.fill([](Point p) {
        // max(a, −b) keeps a minus the region where b < 0. The slanted half-plane is divided by
        // 2.4, close to its gradient length √(1 + 2.2²) ≈ 2.42, so it reads roughly as a pixel
        // distance. That keeps its anti-aliased edge about one pixel wide.
        return std::max(roundBox(p, {66, 70}, {36, 16}, 4), -(p.y - 2.2f * (p.x - 20.0f) + 60.0f) / 2.4f);
    }, Rgba{0.98f, 0.8f, 0.34f, 1.0f});
    const Rgba arrow{0.38f, 0.74f, 1.0f, 1.0f};
    c.fill([](Point p) { return segment(p, {64, 10}, {64, 40}, 6.0f); }, arrow);
    c.fill([](Point p) { return triangle(p, {46, 36}, {82, 36}, {64, 58}); }, arrow);
}

// Entry 2: a floppy disk.
void drawSave(Canvas& c)
{
    c.fill([](Point p) {
        // The disk body is the rounded box minus a small triangle, which clips its top-right
        // corner.
        return std::max(roundBox(p, {64, 50}, {32, 32}, 5), -triangle(p, {86, 17}, {97, 17}, {97, 28}));
    }, Rgba{0.22f, 0.45f, 0.8f, 1.0f});
    c.fill([](Point p) { return roundBox(p, {62, 30}, {17, 12}, 2); }, Rgba{0.8f, 0.83f, 0.88f, 1.0f});
    c.fill([](Point p) { return roundBox(p, {70, 30}, {4, 8}, 1); }, Rgba{0.2f, 0.26f, 0.36f, 1.0f});
    c.fill([](Point p) { return roundBox(p, {64, 64}, {24, 15}, 3); }, Rgba{0.96f, 0.96f, 0.92f, 1.0f});
    for (int i = 0; i < 3; ++i) {
        const float y = 57.0f + 7.0f * float(i);
        c.fill([y](Point p) { return segment(p, {46, y}, {82, y}, 0.9f); }, Rgba{0.55f, 0.6f, 0.7f, 1.0f});
    }
}

// Entry 3: a power sign.
void drawQuit(Canvas& c)
{
    // This is a faint translucent disc behind the symbol.
    c.fill([](Point p) { return circle(p, {64, 52}, 34); }, Rgba{0.55f, 0.05f, 0.05f, 0.35f});
    const Rgba red{0.95f, 0.28f, 0.22f, 1.0f};
    c.fill([](Point p) {
        const float ring = std::fabs(circle(p, {64, 54}, 22)) - 3.5f;
        const float gap = triangle(p, {64, 54}, {38, 12}, {90, 12});
        return std::max(ring, -gap);
    }, red);
    c.fill([](Point p) { return segment(p, {64, 22}, {64, 50}, 4.0f); }, red);
}

// Second level, entry 0: a brush footprint, bright in the middle and fading outwards.
void drawBrushFootprint(Canvas& c)
{
    c.fill([](Point p) { return circle(p, {64, 50}, 34); }, [](Point p) {
        const float r = std::sqrt((p.x - 64) * (p.x - 64) + (p.y - 50) * (p.y - 50)) / 34.0f;
        const float v = smoothstep(1.0f, 0.1f, r);
        return Rgba{1.0f, 0.95f, 0.8f, 0.15f + 0.85f * v};
    });
    // These are three rings about 2.2 pixels wide, at radii 12, 23 and 34; the last one traces the
    // disc's rim.
    for (float radius : {12.0f, 23.0f, 34.0f})
        c.fill([radius](Point p) { return std::fabs(circle(p, {64, 50}, radius)) - 1.1f; },
               Rgba{1.0f, 0.6f, 0.1f, 0.95f});
    c.fill([](Point p) { return std::min(segment(p, {58, 50}, {70, 50}, 1.0f), segment(p, {64, 44}, {64, 56}, 1.0f)); },
           Rgba{0.3f, 0.15f, 0.05f, 1.0f});
}

// Second level, entry 1: four tiles of ground cut from the source images.
void drawMaterials(Canvas& c)
{
    // Each tile is cut from one of four source images. These are read as 256 × 256 arrays of
    // 16-bit texels below.
    const SourceImage images[4] = {SandImage, GrassImage, RockImage, SnowImage};
    const Point centres[4] = {{45, 31}, {83, 31}, {45, 69}, {83, 69}};
    for (int i = 0; i < 4; ++i) {
        const std::vector<uint16_t>& image = groundData().images[std::size_t(images[i])];
        const Point centre = centres[i];
        c.fill([centre](Point p) { return roundBox(p, centre, {17, 17}, 4); }, [&image](Point p) {
            // Canvas coordinates are doubled, so a tile about 34 pixels across shows about 68
            // texels. `& 255` wraps the coordinates into the 256-texel image.
            const int x = int(p.x * 2.0f) & 255, y = int(p.y * 2.0f) & 255;
            const uint16_t t = image[std::size_t(y) * 256 + std::size_t(x)];
            // Three 5-bit channels are unpacked from bits 10..14, 5..9 and 0..4 and scaled to
            // 0..1; bit 15 is not used.
            return Rgba{float((t >> 10) & 31) / 31.0f, float((t >> 5) & 31) / 31.0f, float(t & 31) / 31.0f, 1.0f};
        });
        c.fill([centre](Point p) { return std::fabs(roundBox(p, centre, {17, 17}, 4)) - 0.8f; },
               Rgba{0.0f, 0.0f, 0.0f, 0.6f});
    }
}

// Second level, entry 2: an arrow pointing back; this entry does nothing, Escape goes back.
void drawBack(Canvas& c)
{
    const Rgba grey{0.78f, 0.84f, 0.88f, 1.0f};
    c.fill([](Point p) {
        // The arc is the ring of radius 20 limited to x > 70, the right half. Its ends at y 32 and
        // 72 meet the two horizontal segments, and the lower segment leads into the arrowhead.
        const float arc = std::fabs(circle(p, {70, 52}, 20)) - 4.0f;
        return std::max(arc, -(p.x - 70.0f));
    }, grey);
    c.fill([](Point p) { return segment(p, {70, 32}, {52, 32}, 4.0f); }, grey);
    c.fill([](Point p) { return segment(p, {70, 72}, {40, 72}, 4.0f); }, grey);
    c.fill([](Point p) { return triangle(p, {26, 72}, {44, 58}, {44, 86}); }, grey);
}

// The layers are drawn in order: panel, then pictogram, then label, so the label stays on top of
// the drawing.
std::vector<uint8_t> icon(const Font& font, const Theme& theme, void (*pictogram)(Canvas&), const std::string& label)
{
    Canvas canvas(kSide, kSide);
    drawPanel(canvas, theme);
    pictogram(canvas);
    drawLabel(canvas, font, label);
    return canvas.bytes();
}

// One band index per swatch texel: the whole range of bands as a gradient from the bottom
// row (band 0) to the top (band 255), with a wavy edge so it reads as ground, not a chart.
std::vector<uint8_t> swatchIndexMap()
{
    std::vector<uint8_t> map(kSwatchSide * kSwatchSide);
    for (int y = 0; y < kSwatchSide; ++y)
        for (int x = 0; x < kSwatchSide; ++x) {
            // rise is 1 at row 0 and 0 at row 255. The 1.1 stretch and −0.05 offset push both ends
            // past the clamp. With no wobble, row 0 gives band 255 and row 255 gives band 0.
            const float rise = 1.0f - float(y) / float(kSwatchSide - 1);
            // The noise gets seed 301, and kSwatchSide is passed in the same position where
            // Terrain.cpp passes its repeat period.
            const float wobble = (fbm(float(x), float(y), 301, 4, 64, 0.5f, kSwatchSide) - 0.5f) * 0.22f;
            const float band = clamp01(rise * 1.1f - 0.05f + wobble) * 255.0f;
            map[std::size_t(y) * kSwatchSide + std::size_t(x)] = uint8_t(std::lround(band));
        }
    return map;
}

}  // namespace

// The font is loaded first; if that fails, `error` is set and `out` is left untouched.
bool makeResourceFile(const std::string& fontPath, std::vector<uint8_t>& out, std::string& error)
{
    Font font;
    if (!font.load(fontPath, error))
        return false;
    // `out` is cleared so that a reused vector does not keep old bytes in front of the new file.
    out.clear();
    // The order of the appends is the file's layout: the seven icons in menu order, then the
    // swatch map, 524,288 bytes in all.
    auto append = [&out](const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    append(icon(font, kTopLevel, drawBrushes, "Brushes"));
    append(icon(font, kTopLevel, drawLoad, "Load"));
    append(icon(font, kTopLevel, drawSave, "Save as"));
    append(icon(font, kTopLevel, drawQuit, "Quit"));
    append(icon(font, kSecondLevel, drawBrushFootprint, "Brush"));
    append(icon(font, kSecondLevel, drawMaterials, "Material"));
    append(icon(font, kSecondLevel, drawBack, "Esc: back"));
    append(swatchIndexMap());
    return true;
}

}  // namespace sample
