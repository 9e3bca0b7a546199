/*
 * Turns a grey PNG into a stamp of values and cover between 0 and 1, then lays it on a heightmap
 * built from the landscape's geometry. applyStamps builds one heightmap, runs stampHeights for
 * each place in turn so that later places act on what earlier ones left, then turns the changed
 * heights into writes and applies them as one edit. mirroredStampPlaces supplies the places for
 * mirrored editing, reflecting centre, flips and angle together.
 */
#include "tools/Stamp.h"

#include "landscape/CellHeights.h"
#include "landscape/Heightmap.h"
#include "landscape/Landscape.h"
#include "landscape/Png.h"
#include "tools/MapHeights.h"

#include <algorithm>
#include <cmath>

namespace {

// The stamp's value and cover at (x, y) in pixels, pixel centres at whole numbers plus a half,
// read between the four nearest pixels.
void sampleStamp(const StampImage& stamp, double x, double y, float& value, float& cover)
{
    // The coordinates are shifted by half a pixel so that pixel centres fall on whole numbers, and
    // clamped so that points past the picture's edge repeat the border pixels. For example, x =
    // 0.5 reads pixel 0 exactly, and x = 1.0 reads halfway between pixels 0 and 1.
    const double px = std::clamp(x - 0.5, 0.0, double(stamp.width - 1));
    const double py = std::clamp(y - 0.5, 0.0, double(stamp.height - 1));
    const int x0 = int(px), y0 = int(py);
    // At the last column or row the neighbour is the pixel itself, so no read goes past the plane.
    const int x1 = std::min(x0 + 1, stamp.width - 1), y1 = std::min(y0 + 1, stamp.height - 1);
    const float fx = float(px - x0), fy = float(py - y0);
    auto mix = [&](const std::vector<float>& plane) {
        const auto at = [&](int sx, int sy) { return plane[std::size_t(sy) * std::size_t(stamp.width) + std::size_t(sx)]; };
        const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
        const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
        return top + (bottom - top) * fy;
    };
    value = mix(stamp.values);
    cover = mix(stamp.cover);
}

}  // namespace

bool stampFromPng(const PngImage& png, const std::string& name, StampImage& stamp, std::string& error)
{
    if (!png.isGrey()) {
        error = name + ": a stamp is a grey picture (8 or 16 bits); this one is in colour";
        return false;
    }
    if (png.width < 1 || png.height < 1) {
        error = name + ": the picture is empty";
        return false;
    }
    // The largest sample value is 255 at 8 bits and 65535 at 16 bits, and values are divided by
    // it.
    const float most = float((1 << png.bitDepth) - 1);
    const std::size_t pixels = std::size_t(png.width) * std::size_t(png.height);
    stamp.width = png.width;
    stamp.height = png.height;
    stamp.values.assign(pixels, 0.0f);
    stamp.cover.assign(pixels, 1.0f);
    for (std::size_t p = 0; p < pixels; ++p) {
        // Samples are interleaved by channel, and the grey value is the first of each pixel.
        stamp.values[p] = float(png.samples[p * std::size_t(png.channels)]) / most;
        if (png.channels == 2)
            stamp.cover[p] = float(png.samples[p * 2 + 1]) / most;
    }
    return true;
}

long stampHeights(const StampImage& stamp, const StampPlace& place, const std::vector<uint8_t>& covered,
                  std::vector<uint16_t>& heights)
{
    const double radius = place.radius;
    const double radiusRows = place.radiusRows > 0.0 ? place.radiusRows : radius;
    // Reach is the half-diagonal of the stamp's rectangle, so any turn stays inside the scanned
    // box. For example, radius 16 both ways gives a reach of about 22.6, and samples are scanned
    // within ±23 of the centre.
    const double reach = std::hypot(radius, radiusRows);
    const double turn = place.angleDegrees * 3.14159265358979323846 / 180.0;
    // Quarter turns come out exact, so a stamp turned by 90 degrees reads the same pixels as
    // the picture turned itself.
    const auto exact = [](double x) { return std::abs(x) < 1e-12 ? 0.0 : x; };
    const double c = exact(std::cos(turn)), s = exact(std::sin(turn));
    const int firstX = std::max(0, int(std::floor(place.column - reach)));
    const int lastX = std::min(kHeightmapSide - 1, int(std::ceil(place.column + reach)));
    const int firstZ = std::max(0, int(std::floor(place.row - reach)));
    const int lastZ = std::min(kHeightmapSide - 1, int(std::ceil(place.row + reach)));
    long reached = 0;
    for (int z = firstZ; z <= lastZ; ++z)
        for (int x = firstX; x <= lastX; ++x) {
            const std::size_t at = std::size_t(z) * kHeightmapSide + std::size_t(x);
            // Samples no block covers are skipped and not counted as reached.
            if (!covered[at])
                continue;
            // The sample in the stamp's own frame, turned back by the angle.
            const double dx = x - place.column, dz = z - place.row;
            // The offset is turned by minus the angle into the stamp's frame, and the flips are
            // applied after, so the picture is flipped before it is turned.
            const double turnedU = dx * c + dz * s, turnedV = -dx * s + dz * c;
            const double u = place.mirrored ? -turnedU : turnedU;
            const double v = place.upsideDown ? -turnedV : turnedV;
            if (std::abs(u) > radius || std::abs(v) > radiusRows)
                continue;
            float value = 0.0f, cover = 0.0f;
            // u from -radius to radius maps onto 0 to width in pixels, so u = 0 reads the
            // picture's middle.
            sampleStamp(stamp, (u + radius) / (2.0 * radius) * stamp.width,
                        (v + radiusRows) / (2.0 * radiusRows) * stamp.height, value, cover);
            const double now = heights[at];
            const double level = double(value) * place.height;
            double wanted = now;
            switch (place.mode) {
            case StampMode::Add: wanted = now + level; break;
            case StampMode::Max: wanted = std::max(now, level); break;
            case StampMode::Min: wanted = std::min(now, level); break;
            case StampMode::Replace: wanted = level; break;
            }
            // Cover blends between the old and new heights. For example, with now 100, wanted 300
            // and cover 0.5, the result is 200.
            wanted = now + (wanted - now) * double(cover);
            heights[at] = uint16_t(std::lround(std::clamp(wanted, 0.0, double(kHighestHeight))));
            // Counted even when the height ends up unchanged.
            ++reached;
        }
    return reached;
}

std::vector<StampPlace> mirroredStampPlaces(const StampPlace& place, MirrorMode mode, const MirrorExtent& extent)
{
    std::vector<StampPlace> places{place};
    for (const MirrorTransform& transform : mirrorTransforms(mode)) {
        StampPlace image = place;
        // A reflection turns the other way round: mirroring a turned picture equals turning
        // the mirrored picture back by the same angle. Both lines at once are a half turn
        // made of two flips, so the angle stays.
        if (transform.flipX) {
            // Reflects across the extent's centre line. For example, with left 0 and right 512,
            // column 100 goes to 412.
            image.column = double(extent.left + extent.right) - place.column;
            image.mirrored = !image.mirrored;
        }
        if (transform.flipZ) {
            image.row = double(extent.top + extent.bottom) - place.row;
            image.upsideDown = !image.upsideDown;
        }
        if (transform.flipX != transform.flipZ)
            image.angleDegrees = -place.angleDegrees;
        // Images are compared by centre only, exactly; a repeated centre would lay the same
        // samples twice.
        const bool laid = std::any_of(places.begin(), places.end(), [&image](const StampPlace& other) {
            return other.column == image.column && other.row == image.row;
        });
        if (!laid)
            places.push_back(image);
    }
    return places;
}

bool applyStamp(Landscape& landscape, const StampImage& stamp, const StampPlace& place, bool linked,
                EditRecorder* recorder, EditResult& result, std::string& error)
{
    return applyStamps(landscape, stamp, {place}, linked, recorder, result, error);
}

bool applyStamps(Landscape& landscape, const StampImage& stamp, const std::vector<StampPlace>& places, bool linked,
                 EditRecorder* recorder, EditResult& result, std::string& error)
{
    Heightmap map = heightmapOfGeometry(landscape.geometry);
    for (std::size_t p = 0; p < places.size(); ++p)
        if (stampHeights(stamp, places[p], map.covered, map.heights) == 0 && p == 0) {
            error = "the stamp reaches no block";
            return false;
        }
    const std::vector<HeightWrite> writes = mapHeightWrites(landscape.geometry, map.heights);
    // When no height changed, this succeeds without any edit, leaving `result` untouched.
    if (writes.empty())
        return true;
    if (!applyHeightWrites(landscape, writes, linked, recorder, result)) {
        error = "the stamp would need " + std::to_string(result.refusedNeeds) +
                " block record(s) more than a map can name (255)";
        return false;
    }
    return true;
}
