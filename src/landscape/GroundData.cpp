// Source images, ground materials and the band offset map. The images are layered value
// noise that repeats every 256 texels, because every block texture samples the same texel
// index of them: a seamless image gives seamless ground from block to block.
#include "landscape/GroundData.h"
#include "landscape/Noise.h"

#include <algorithm>
#include <cmath>

namespace ground {

namespace {

// Every noise call below wraps at this side, and texels are stored row by row, so texel (x, y)
// sits at y * kSide + x.
constexpr int kSide = kTextureSide;  // 256
constexpr float kTwoPi = 6.28318530718f;

struct Rgb {
    float r, g, b;
};

// Colours stay as floats on the 0 ... 255 scale of the constants until pack555 turns them into
// texels; mix blends each channel through lerp, and scale multiplies each channel.
Rgb mix(Rgb a, Rgb b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)}; }
Rgb scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// Tileable helpers: every lattice size used divides 256.
float tile(float x, float y, uint32_t seed, int octaves, float cell, float gain = 0.5f)
{
    // Wrapping at kSide makes the noise repeat every 256 texels, so column 255 meets column 0
    // without a seam; this holds because every cell size passed here, 8 to 128, divides 256.
    return fbm(x, y, seed, octaves, cell, gain, kSide);
}

// Fine streaks, longer along y than along x, like blades of grass seen from above.
float blades(float x, float y, uint32_t seed)
{
    // Dividing x by 2 and y by 8 makes the lattice cells four times taller than wide, which
    // stretches features along y. Each octave's lattice periods, 128 and 32 and then 256 and 64,
    // are the image side over those divisors, so both octaves still repeat every 256 texels.
    return 0.6f * valueNoise(x / 2.0f, y / 8.0f, seed, kSide / 2, kSide / 8) +
           0.4f * valueNoise(x / 1.0f, y / 4.0f, seed + 1, kSide, kSide / 4);
}

// One lattice value per texel gives a fine speckle; masking with kSide - 1 wraps any x or y into 0
// ... 255, which works because the side is a power of two.
float grain(int x, int y, uint32_t seed) { return latticeValue(x & (kSide - 1), y & (kSide - 1), seed); }

Rgb sandTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float patches = tile(fx, fy, 101, 4, 64);
    const float warp = tile(fx, fy, 102, 3, 32);
    // Whole numbers of cycles across the image, 12 down and 2 across, keep the sine seamless at
    // the edges, and the tileable warp bends the ridges without breaking that; ripple lies in 0
    // ... 1, so it dims the colour by at most a tenth.
    const float ripple = 0.5f + 0.5f * std::sin(kTwoPi * (12.0f * fy / kSide + 2.0f * fx / kSide + 1.5f * warp));
    Rgb c = mix(Rgb{206, 180, 128}, Rgb{232, 210, 158}, patches);
    c = scale(c, 0.9f + 0.1f * ripple);
    return scale(c, 0.9f + 0.2f * grain(x, y, 103));
}

Rgb wetSandTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float patches = tile(fx, fy, 111, 4, 64);
    Rgb c = mix(Rgb{128, 116, 92}, Rgb{160, 145, 110}, patches);
    return scale(c, 0.92f + 0.16f * grain(x, y, 112));
}

Rgb grassTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float patches = tile(fx, fy, 121, 4, 128);
    const float tufts = tile(fx, fy, 122, 3, 16);
    const float streak = blades(fx, fy, 125);
    Rgb c = mix(Rgb{58, 104, 34}, Rgb{96, 142, 52}, patches);
    c = mix(c, Rgb{118, 150, 60}, 0.35f * smoothstep(0.55f, 0.8f, tufts));
    c = scale(c, 0.8f + 0.25f * streak + 0.15f * grain(x, y, 126));
    return c;
}

Rgb dryGrassTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float patches = tile(fx, fy, 131, 4, 128);
    const float streak = blades(fx, fy, 132);
    Rgb c = mix(Rgb{120, 124, 58}, Rgb{168, 152, 84}, patches);
    return scale(c, 0.82f + 0.22f * streak + 0.12f * grain(x, y, 133));
}

Rgb forestTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float moss = tile(fx, fy, 141, 4, 64);
    const float litter = tile(fx, fy, 142, 3, 8);
    const float shade = tile(fx, fy, 143, 3, 32);
    Rgb c = mix(Rgb{34, 60, 26}, Rgb{56, 88, 36}, moss);
    // Leaf litter replaces up to 70 percent of the moss colour wherever the fine noise passes
    // 0.55.
    c = mix(c, Rgb{92, 66, 38}, 0.7f * smoothstep(0.55f, 0.75f, litter));
    c = scale(c, 0.7f + 0.45f * shade);
    return scale(c, 0.88f + 0.24f * grain(x, y, 144));
}

Rgb rockTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float body = tile(fx, fy, 151, 5, 64, 0.55f);
    const float cracks = ridged(fx, fy, 152, 3, 64, kSide);
    const float lichen = tile(fx, fy, 153, 3, 32);
    Rgb c = mix(Rgb{184, 178, 170}, Rgb{232, 228, 218}, body);
    c = scale(c, 1.0f - 0.25f * smoothstep(0.6f, 0.95f, cracks));
    c = mix(c, Rgb{176, 184, 130}, 0.35f * smoothstep(0.62f, 0.8f, lichen));
    return scale(c, 0.92f + 0.16f * grain(x, y, 154));
}

Rgb snowTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float drifts = tile(fx, fy, 161, 4, 128);
    Rgb c = mix(Rgb{196, 208, 232}, Rgb{242, 245, 252}, smoothstep(0.25f, 0.75f, drifts));
    const float sparkle = grain(x, y, 162);
    return scale(c, 0.96f + 0.05f * sparkle);
}

Rgb mudTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float body = tile(fx, fy, 171, 4, 64);
    const float puddles = tile(fx, fy, 172, 3, 64);
    Rgb c = mix(Rgb{82, 60, 40}, Rgb{116, 88, 58}, body);
    c = mix(c, Rgb{58, 52, 46}, 0.8f * smoothstep(0.6f, 0.68f, puddles));
    return scale(c, 0.9f + 0.2f * grain(x, y, 173));
}

Rgb gravelTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float stones = tile(fx, fy, 181, 2, 8);
    const float tint = tile(fx, fy, 182, 3, 64);
    Rgb c = mix(Rgb{180, 172, 156}, Rgb{222, 212, 194}, tint);
    c = scale(c, 0.85f + 0.2f * smoothstep(0.35f, 0.7f, stones));
    return scale(c, 0.9f + 0.2f * grain(x, y, 183));
}

Rgb soilTexel(int x, int y)
{
    const float fx = float(x), fy = float(y);
    const float body = tile(fx, fy, 191, 5, 64);
    Rgb c = mix(Rgb{100, 74, 48}, Rgb{140, 106, 70}, body);
    return scale(c, 0.88f + 0.24f * grain(x, y, 192));
}

// One band of a material: two source images and the weight of the first.
MaterialEntry band(SourceImage a, SourceImage b, float weightOfA)
{
    const int w = int(std::lround(255.0f * clamp01(weightOfA)));
    return MaterialEntry{a, b, w};
}

// Band n of material m. Bands follow the height of low ground (0 at sea level, 255 from a
// height of 255 up, where every material shows its main look).
MaterialEntry materialBand(Material m, int n)
{
    // t is the band as a share of band 255. For sand, band 0 shows wet sand alone, and dry sand
    // reaches full weight at t = 0.2, which is band 51.
    const float t = float(n) / 255.0f;
    switch (m) {
    case Sand:  // wet at the water line, dry above
        return band(SandImage, WetSandImage, smoothstep(0.0f, 0.2f, t));
    case Grass:  // sandy at the shore, then lush, drier on the highest bands
        // Below band 48, grass fades in over sand and reaches full weight at t = 0.18, band 46.
        // From band 48 the second image is dry grass, at weight 0 until t = 0.4, so bands 47 and
        // 48 both show grass alone and the switch cannot be seen. The top band mixes in 30 percent
        // dry grass.
        if (n < 48)
            return band(GrassImage, SandImage, smoothstep(0.04f, 0.18f, t));
        return band(GrassImage, DryGrassImage, 1.0f - 0.3f * smoothstep(0.4f, 1.0f, t));
    case ForestFloor:
        return band(ForestImage, GrassImage, 0.55f + 0.4f * smoothstep(0.0f, 0.3f, t));
    case Rock:
        return band(RockImage, GravelImage, 0.45f + 0.45f * smoothstep(0.0f, 0.8f, t));
    case Snow:
        return band(SnowImage, RockImage, 0.5f + 0.45f * smoothstep(0.0f, 0.9f, t));
    case Mud:  // wet and dark by the water, turning to soil above
        return band(MudImage, SoilImage, 1.0f - 0.5f * smoothstep(0.1f, 0.9f, t));
    case Meadow:
        // Meadow uses the same ramp up from sand near the shore, then, from band 48, a fixed 70
        // percent dry grass over grass.
        if (n < 48)
            return band(DryGrassImage, SandImage, smoothstep(0.04f, 0.18f, t));
        return band(DryGrassImage, GrassImage, 0.7f);
    default:
        return band(SandImage, SandImage, 1.0f);
    }
}

}  // namespace

std::vector<uint16_t> makeSourceImage(SourceImage which)
{
    // The texel function is chosen once for the whole image; SoilImage and any value outside the
    // list fall to soil.
    Rgb (*texel)(int, int) = nullptr;
    switch (which) {
    case SandImage: texel = sandTexel; break;
    case WetSandImage: texel = wetSandTexel; break;
    case GrassImage: texel = grassTexel; break;
    case DryGrassImage: texel = dryGrassTexel; break;
    case ForestImage: texel = forestTexel; break;
    case RockImage: texel = rockTexel; break;
    case SnowImage: texel = snowTexel; break;
    case MudImage: texel = mudTexel; break;
    case GravelImage: texel = gravelTexel; break;
    default: texel = soilTexel; break;
    }
    std::vector<uint16_t> image(std::size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Rgb c = texel(x, y);
            image[std::size_t(y) * kSide + std::size_t(x)] = pack555(c.r, c.g, c.b, x, y);
        }
    return image;
}

const GroundData& groundData()
{
    // Kept in a function-local static, so every image, band and offset is computed on the first
    // call only; the language runs this initialiser once even when several threads call at the
    // same time.
    static const GroundData data = [] {
        GroundData d;
        for (int i = 0; i < kSourceImageCount; ++i)
            d.images[std::size_t(i)] = makeSourceImage(SourceImage(i));
        for (int m = 0; m < kMaterialCount; ++m)
            for (int n = 0; n < kBandCount; ++n)
                d.materials[std::size_t(m)][std::size_t(n)] = materialBand(Material(m), n);
        // Band offsets: gentle noise, so that shore transitions get a ragged edge.
        d.bandOffsets.resize(std::size_t(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The coarse noise is stretched by 1.2, shifted down by 0.1 and clamped, then
                // scaled to 0 ... 36, and a per-texel lattice value adds a little more: a noise
                // value of 0.5 gives 0.5 times 36 = 18 before the fine term.
                const float n = fbm(float(x), float(y), 201, 4, 64, 0.5f, kSide);
                const float fine = latticeValue(x, y, 202);
                d.bandOffsets[std::size_t(y) * kSide + std::size_t(x)] =
                    uint8_t(std::lround(clamp01(n * 1.2f - 0.1f) * 36.0f + fine * 6.0f));
            }
        return d;
    }();
    return data;
}

void fillGroundData(LandscapeBuilder& builder)
{
    // Relies on the builder having been made with kSourceImageCount textures and kMaterialCount
    // materials; each image is copied texel by texel into its record.
    const GroundData& d = groundData();
    for (int i = 0; i < kSourceImageCount; ++i) {
        const std::vector<uint16_t>& image = d.images[std::size_t(i)];
        TextureRecord& record = builder.texture(i);
        for (std::size_t t = 0; t < image.size(); ++t)
            record.texels[t] = image[t];
    }
    for (int m = 0; m < kMaterialCount; ++m)
        for (int n = 0; n < kBandCount; ++n)
            builder.material(m).bands[n] = d.materials[std::size_t(m)][std::size_t(n)];
    std::copy(d.bandOffsets.begin(), d.bandOffsets.end(), builder.trailingMapA());
}

}  // namespace ground
