// The road over the map's sample grid: the curve, the bed along it, and the samples and cells
// it changes near its centre line.
#include "tools/Road.h"

#include "landscape/BlockGeometry.h"
#include "landscape/CellHeights.h"
#include "landscape/Heightmap.h"
#include "landscape/Landscape.h"
#include "landscape/SampleHolders.h"
#include "tools/Ramp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float kSpacing = float(kCellSpacing);
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// The winning height (the first holder's) of every map sample in a rectangle of the map; NaN
// where no block holds the sample.
class GroundGrid {
public:
    GroundGrid(const BlockGeometry& geometry, const SquareBlocks& squares, int left, int top, int right, int bottom)
        : left_(left), top_(top), width_(std::max(right - left + 1, 0)), height_(std::max(bottom - top + 1, 0)),
          heights_(std::size_t(width_) * std::size_t(height_), kNone)
    {
        for (int z = top; z <= bottom; ++z)
            for (int x = left; x <= right; ++x) {
                float& at = heights_[std::size_t(x - left) + std::size_t(width_) * std::size_t(z - top)];
                squares.forEachHolder(x, z, [&](int block, int vertex) {
                    if (std::isnan(at))
                        at = geometry.vertexPositions[block][vertex].y;
                });
            }
    }

    float at(int x, int z) const
    {
        if (x < left_ || z < top_ || x >= left_ + width_ || z >= top_ + height_)
            return kNone;
        return heights_[std::size_t(x - left_) + std::size_t(width_) * std::size_t(z - top_)];
    }

    // Between the four samples round (x, z), leaving out those no block holds; NaN when none is.
    float between(float x, float z) const
    {
        const float fx = std::floor(x);
        const float fz = std::floor(z);
        const float u = x - fx;
        const float v = z - fz;
        const int ix = int(fx);
        const int iz = int(fz);
        const float corners[4] = {at(ix, iz), at(ix + 1, iz), at(ix, iz + 1), at(ix + 1, iz + 1)};
        const float weights[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
        float sum = 0.0f;
        float weight = 0.0f;
        for (int k = 0; k < 4; ++k)
            if (!std::isnan(corners[k])) {
                sum += weights[k] * corners[k];
                weight += weights[k];
            }
        if (weight > 1e-6f)
            return sum / weight;
        for (int k = 0; k < 4; ++k)
            if (!std::isnan(corners[k]))
                return corners[k];
        return kNone;
    }

private:
    int left_, top_, width_, height_;
    std::vector<float> heights_;
};

int withinMap(float sample)
{
    return sample > 0.0f ? int(std::min(sample, float(kHeightmapSide - 1))) : 0;
}

// The curve's points and the index in them of each control point (after repeats were dropped).
struct Curve {
    std::vector<RoadPoint> points;
    std::vector<std::size_t> controls;
};

float distanceBetween(RoadPoint a, RoadPoint b) { return std::hypot(a.x - b.x, a.z - b.z); }

Curve curveThrough(const std::vector<RoadPoint>& given)
{
    // Control points that repeat the one before add nothing but a kink.
    std::vector<RoadPoint> points;
    for (const RoadPoint& p : given)
        if (std::isfinite(p.x) && std::isfinite(p.z) && (points.empty() || distanceBetween(points.back(), p) > 1e-4f))
            points.push_back(p);
    Curve curve;
    if (points.empty())
        return curve;
    curve.points.push_back(points[0]);
    curve.controls.push_back(0);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const RoadPoint p0 = points[k == 0 ? 0 : k - 1];
        const RoadPoint p1 = points[k];
        const RoadPoint p2 = points[k + 1];
        const RoadPoint p3 = points[std::min(k + 2, points.size() - 1)];
        // The segment as a cubic Bezier. Its speed never exceeds three times its control
        // polygon's longest leg, so that many quarters make steps at most a quarter of a
        // sample apart.
        const RoadPoint b1 = {p1.x + (p2.x - p0.x) / 6.0f, p1.z + (p2.z - p0.z) / 6.0f};
        const RoadPoint b2 = {p2.x - (p3.x - p1.x) / 6.0f, p2.z - (p3.z - p1.z) / 6.0f};
        const float leg = std::max({distanceBetween(p1, b1), distanceBetween(b1, b2), distanceBetween(b2, p2)});
        const int steps = std::max(1, int(std::ceil(12.0f * leg)));
        for (int s = 1; s <= steps; ++s) {
            const float t = float(s) / float(steps);
            const float r = 1.0f - t;
            const float a = r * r * r, b = 3 * r * r * t, c = 3 * r * t * t, d = t * t * t;
            curve.points.push_back({a * p1.x + b * b1.x + c * b2.x + d * p2.x, a * p1.z + b * b1.z + c * b2.z + d * p2.z});
        }
        curve.controls.push_back(curve.points.size() - 1);
    }
    return curve;
}

// The bounds of the curve's points in map samples, grown by `margin` and kept on the map.
struct SampleBox {
    int left, top, right, bottom;
};
SampleBox boxAround(const std::vector<RoadPoint>& points, float margin)
{
    float minX = points[0].x, maxX = points[0].x, minZ = points[0].z, maxZ = points[0].z;
    for (const RoadPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    return {withinMap(std::floor(minX - margin)), withinMap(std::floor(minZ - margin)),
            withinMap(std::ceil(maxX + margin)), withinMap(std::ceil(maxZ + margin))};
}

// Where a sample lies against the path: its distance from the centre line (world units) and
// the bed's height at the nearest point of it.
struct PathPlace {
    float distance = std::numeric_limits<float>::infinity();
    float bed = 0.0f;
};

// Nearest-point queries over the path, its segments grouped in runs with a bounding box each
// so that runs farther than the best distance so far are passed over.
class PathIndex {
public:
    explicit PathIndex(const RoadPath& path) : path_(path)
    {
        const std::size_t segments = path.centre.size() > 1 ? path.centre.size() - 1 : 0;
        for (std::size_t first = 0; first < std::max<std::size_t>(segments, 1); first += kRun) {
            Run run{first, std::min(first + kRun, std::max<std::size_t>(segments, 1)), 0, 0, 0, 0};
            const std::size_t last = std::min(run.end, path.centre.size() - 1);
            run.minX = run.maxX = path.centre[first].x;
            run.minZ = run.maxZ = path.centre[first].z;
            for (std::size_t k = first; k <= last; ++k) {
                run.minX = std::min(run.minX, path.centre[k].x);
                run.maxX = std::max(run.maxX, path.centre[k].x);
                run.minZ = std::min(run.minZ, path.centre[k].z);
                run.maxZ = std::max(run.maxZ, path.centre[k].z);
            }
            runs_.push_back(run);
        }
    }

    // In map samples; `within` (map samples) bounds the search.
    PathPlace nearest(float x, float z, float within) const
    {
        float best2 = within * within;
        PathPlace place;
        bool found = false;
        for (const Run& run : runs_) {
            const float dx = std::max({run.minX - x, 0.0f, x - run.maxX});
            const float dz = std::max({run.minZ - z, 0.0f, z - run.maxZ});
            if (dx * dx + dz * dz >= best2)
                continue;
            if (path_.centre.size() == 1) {
                const float d2 = (x - path_.centre[0].x) * (x - path_.centre[0].x) +
                                 (z - path_.centre[0].z) * (z - path_.centre[0].z);
                best2 = d2;
                place.bed = path_.bed[0];
                found = true;
                continue;
            }
            for (std::size_t k = run.first; k < run.end; ++k) {
                const RoadPoint a = path_.centre[k];
                const RoadPoint b = path_.centre[k + 1];
                const float ux = b.x - a.x, uz = b.z - a.z;
                const float length2 = ux * ux + uz * uz;
                const float t = length2 > 0.0f ? std::clamp(((x - a.x) * ux + (z - a.z) * uz) / length2, 0.0f, 1.0f)
                                               : 0.0f;
                const float ex = a.x + t * ux - x, ez = a.z + t * uz - z;
                const float d2 = ex * ex + ez * ez;
                if (d2 < best2) {
                    best2 = d2;
                    place.bed = path_.bed[k] + t * (path_.bed[k + 1] - path_.bed[k]);
                    found = true;
                }
            }
        }
        if (found)
            place.distance = std::sqrt(best2) * kSpacing;
        return place;
    }

private:
    static constexpr std::size_t kRun = 16;
    struct Run {
        std::size_t first, end;
        float minX, maxX, minZ, maxZ;
    };
    const RoadPath& path_;
    std::vector<Run> runs_;
};

float halfWidthOf(const RoadPlan& plan)
{
    return std::isfinite(plan.width) ? 0.5f * kSpacing * std::max(plan.width, 0.0f) : 0.0f;
}

// How far from the centre line (map samples) the road may change ground: beyond the bed, as
// far as a bank needs to climb or fall from the bed to the highest or lowest ground there is.
float reachOf(const BlockGeometry& geometry, const RoadPlan& plan, const RoadPath& path)
{
    float lowest = float(kHighestHeight), highest = 0.0f;
    for (int block = 0; block < geometry.blockCount; ++block)
        for (const Vec3& corner : geometry.blockBoxCorners[block]) {
            lowest = std::min(lowest, corner.y);
            highest = std::max(highest, corner.y);
        }
    const auto [lowBed, highBed] = std::minmax_element(path.bed.begin(), path.bed.end());
    const float rise = std::max({highest - *lowBed, *highBed - lowest, 0.0f});
    return (halfWidthOf(plan) + rise / roadBankSlope(plan.bankDegrees)) / kSpacing + 1.0f;
}

// A cell's share of the soft edge, the same on every run: a hash of its sample to 0 ... 1.
float edgeDither(int x, int z)
{
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(z) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return float(h & 0xFFFFu) / 65536.0f;
}

}  // namespace

std::vector<RoadPoint> roadCurve(const std::vector<RoadPoint>& points) { return curveThrough(points).points; }

RoadPath roadPath(const BlockGeometry& geometry, const RoadPlan& plan)
{
    const Curve curve = curveThrough(plan.points);
    RoadPath path;
    if (curve.points.empty())
        return path;
    path.centre = curve.points;
    const std::size_t n = path.centre.size();
    path.along.resize(n, 0.0f);
    for (std::size_t k = 1; k < n; ++k)
        path.along[k] = path.along[k - 1] + kSpacing * distanceBetween(path.centre[k - 1], path.centre[k]);

    // The ground under the curve; where no block lies, the nearest ground along it.
    const SquareBlocks squares(geometry);
    const SampleBox box = boxAround(path.centre, 2.0f);
    const GroundGrid grid(geometry, squares, box.left, box.top, box.right, box.bottom);
    std::vector<float> ground(n);
    for (std::size_t k = 0; k < n; ++k)
        ground[k] = grid.between(path.centre[k].x, path.centre[k].z);
    float last = kNone;
    for (std::size_t k = 0; k < n; ++k)
        last = std::isnan(ground[k]) ? last : ground[k], ground[k] = std::isnan(ground[k]) ? last : ground[k];
    last = kNone;
    for (std::size_t k = n; k-- > 0;)
        last = std::isnan(ground[k]) ? last : ground[k], ground[k] = std::isnan(ground[k]) ? last : ground[k];
    for (float& g : ground)
        g = std::isnan(g) ? 0.0f : g;

    path.bed.resize(n);
    const float total = path.along.back();
    if (plan.bed != RoadBed::FollowGround) {
        // Straight from each anchor's ground to the next one's: every control point, or the
        // first and the last.
        std::vector<std::size_t> anchors = curve.controls;
        if (plan.bed == RoadBed::EvenEnds)
            anchors = {curve.controls.front(), curve.controls.back()};
        for (std::size_t c = 0; c + 1 < anchors.size(); ++c) {
            const std::size_t a = anchors[c], b = anchors[c + 1];
            const float span = path.along[b] - path.along[a];
            for (std::size_t k = a; k <= b; ++k) {
                const float t = span > 0.0f ? (path.along[k] - path.along[a]) / span : 0.0f;
                path.bed[k] = ground[a] + t * (ground[b] - ground[a]);
            }
        }
        if (n == 1)
            path.bed[0] = ground[0];
    } else {
        // The ground averaged over a window along the curve, weighted by the length each point
        // stands for. Near the ends the window shrinks to stay centred, so an even slope stays
        // exactly as it is.
        const float window = kSpacing * std::max(2.0f * std::max(plan.width, 0.0f), 4.0f);
        std::vector<double> weighted(n + 1, 0.0), weights(n + 1, 0.0);
        for (std::size_t k = 0; k < n; ++k) {
            const float before = k > 0 ? path.along[k] - path.along[k - 1] : 0.0f;
            const float after = k + 1 < n ? path.along[k + 1] - path.along[k] : 0.0f;
            const double w = n == 1 ? 1.0 : 0.5 * double(before + after);
            weighted[k + 1] = weighted[k] + w * double(ground[k]);
            weights[k + 1] = weights[k] + w;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const float half = std::min({window, path.along[k], total - path.along[k]});
            const std::size_t from =
                std::size_t(std::lower_bound(path.along.begin(), path.along.end(), path.along[k] - half) -
                            path.along.begin());
            const std::size_t to =
                std::size_t(std::upper_bound(path.along.begin(), path.along.end(), path.along[k] + half) -
                            path.along.begin());
            const double w = weights[to] - weights[from];
            path.bed[k] = w > 0.0 ? float((weighted[to] - weighted[from]) / w) : ground[k];
        }
    }

    // The greatest grade: the bed is held between the lowest profile that climbs no steeper
    // than the grade over every point (the fill) and the highest that falls no steeper below
    // every point (the cut), at their middle, which keeps the grade too.
    const float grade = std::isfinite(plan.gradeDegrees) ? std::clamp(plan.gradeDegrees, 0.0f, 89.0f) : 0.0f;
    if (grade > 0.0f && n > 1) {
        const float rise = std::tan(grade * std::numbers::pi_v<float> / 180.0f);
        std::vector<float> upper = path.bed, lower = path.bed;
        for (std::size_t k = 1; k < n; ++k) {
            const float step = rise * (path.along[k] - path.along[k - 1]);
            upper[k] = std::min(upper[k], upper[k - 1] + step);
            lower[k] = std::max(lower[k], lower[k - 1] - step);
        }
        for (std::size_t k = n - 1; k-- > 0;) {
            const float step = rise * (path.along[k + 1] - path.along[k]);
            upper[k] = std::min(upper[k], upper[k + 1] + step);
            lower[k] = std::max(lower[k], lower[k + 1] - step);
        }
        for (std::size_t k = 0; k < n; ++k)
            path.bed[k] = 0.5f * (upper[k] + lower[k]);
    }
    const float depth = std::isfinite(plan.riverDepth) ? std::max(plan.riverDepth, 0.0f) : 0.0f;
    for (float& bed : path.bed)
        bed = clampHeight(bed - depth);
    return path;
}

std::vector<HeightWrite> roadHeightWrites(const Landscape& landscape, const RoadPlan& plan, const RoadPath& path)
{
    std::vector<HeightWrite> writes;
    if (path.centre.empty())
        return writes;
    const BlockGeometry& geometry = landscape.geometry;
    const SquareBlocks squares(geometry);
    const SampleBox box = boxAround(path.centre, reachOf(geometry, plan, path));
    const GroundGrid grid(geometry, squares, box.left, box.top, box.right, box.bottom);
    float lowest = float(kHighestHeight), highest = 0.0f;
    for (int z = box.top; z <= box.bottom; ++z)
        for (int x = box.left; x <= box.right; ++x)
            if (const float y = grid.at(x, z); !std::isnan(y)) {
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }

    // Every point of the centre line limits the ground round it as a straight road's
    // cross-section would; a sample keeps its height within the tightest of those limits. On
    // a bend the limits of the two legs meet without a step, and where they disagree (inside
    // a tight bend) the sample takes the middle of them.
    const float halfWidth = halfWidthOf(plan);
    const float slope = roadBankSlope(plan.bankDegrees);
    const int width = box.right - box.left + 1;
    const std::size_t count = std::size_t(width) * std::size_t(box.bottom - box.top + 1);
    std::vector<float> low(count, -std::numeric_limits<float>::infinity());
    std::vector<float> high(count, std::numeric_limits<float>::infinity());
    // The lowest and highest ground of each map square, from the blocks' boxes.
    float squareLow[kMapSide][kMapSide], squareHigh[kMapSide][kMapSide];
    for (int a = 0; a < kMapSide; ++a)
        for (int c = 0; c < kMapSide; ++c) {
            squareLow[a][c] = float(kHighestHeight);
            squareHigh[a][c] = 0.0f;
            if (const int block = squares.at(a, c); block >= 0)
                for (const Vec3& corner : geometry.blockBoxCorners[block]) {
                    squareLow[a][c] = std::min(squareLow[a][c], corner.y);
                    squareHigh[a][c] = std::max(squareHigh[a][c], corner.y);
                }
        }
    for (std::size_t k = 0; k < path.centre.size(); ++k) {
        const RoadPoint p = path.centre[k];
        const float bed = path.bed[k];
        // Beyond this the limits hold every height the ground within it has: first judged by
        // the ground round the whole road, then twice by the squares the reach covers.
        float reach = (halfWidth + std::max({bed - lowest, highest - bed, 0.0f}) / slope) / kSpacing;
        for (int round = 0; round < 2; ++round) {
            float near = float(kHighestHeight), far = 0.0f;
            const int firstColumn = std::max(0, int(std::floor(p.x - reach)) / kSquaresPerSide - 1);
            const int lastColumn = std::min(kMapSide - 1, int(std::ceil(p.x + reach)) / kSquaresPerSide);
            const int firstRow = std::max(0, int(std::floor(p.z - reach)) / kSquaresPerSide - 1);
            const int lastRow = std::min(kMapSide - 1, int(std::ceil(p.z + reach)) / kSquaresPerSide);
            for (int a = firstColumn; a <= lastColumn; ++a)
                for (int c = firstRow; c <= lastRow; ++c) {
                    near = std::min(near, squareLow[a][c]);
                    far = std::max(far, squareHigh[a][c]);
                }
            reach = std::min(reach, (halfWidth + std::max({bed - near, far - bed, 0.0f}) / slope) / kSpacing);
        }
        const int left = std::max(box.left, int(std::ceil(p.x - reach)));
        const int right = std::min(box.right, int(std::floor(p.x + reach)));
        const int top = std::max(box.top, int(std::ceil(p.z - reach)));
        const int bottom = std::min(box.bottom, int(std::floor(p.z + reach)));
        for (int z = top; z <= bottom; ++z) {
            const float dz = float(z) - p.z;
            float* lowRow = low.data() + std::size_t(width) * std::size_t(z - box.top);
            float* highRow = high.data() + std::size_t(width) * std::size_t(z - box.top);
            for (int x = left; x <= right; ++x) {
                const float dx = float(x) - p.x;
                const RoadLimits limits = roadLimits(bed, kSpacing * std::sqrt(dx * dx + dz * dz), halfWidth, slope);
                const std::size_t i = std::size_t(x - box.left);
                lowRow[i] = std::max(lowRow[i], limits.low);
                highRow[i] = std::min(highRow[i], limits.high);
            }
        }
    }

    for (int z = box.top; z <= box.bottom; ++z)
        for (int x = box.left; x <= box.right; ++x) {
            const std::size_t at = std::size_t(x - box.left) + std::size_t(width) * std::size_t(z - box.top);
            if (!std::isfinite(low[at]))
                continue;
            squares.forEachHolder(x, z, [&](int block, int vertex) {
                // Every holder takes the winning block's new height, so seams stay closed.
                const float y = geometry.vertexPositions[block][vertex].y;
                const float ground = grid.at(x, z);
                const float height = clampHeight(low[at] <= high[at] ? std::clamp(ground, low[at], high[at])
                                                                     : 0.5f * (low[at] + high[at]));
                const uint16_t word = recordOfBlock(landscape.file, geometry, block).cells[vertex].attributes;
                if (y != height || lowHeightAttributes(word, height) != word)
                    writes.push_back({block, vertex, height});
            });
        }
    return writes;
}

std::vector<CellWrite> roadCellWrites(const Landscape& landscape, const RoadPlan& plan, const RoadPath& path)
{
    std::vector<CellWrite> writes;
    if (path.centre.empty() || plan.material < 0 || plan.material > 15)
        return writes;
    const BlockGeometry& geometry = landscape.geometry;
    const SquareBlocks squares(geometry);
    const float halfWidth = halfWidthOf(plan) / kSpacing;
    const float edge = std::max(halfWidth, 0.5f);
    const float within = halfWidth + edge;
    const SampleBox box = boxAround(path.centre, within + 1.0f);
    const PathIndex index(path);
    for (int z = box.top; z <= box.bottom; ++z)
        for (int x = box.left; x <= box.right; ++x) {
            const PathPlace place = index.nearest(float(x), float(z), within);
            const float distance = place.distance / kSpacing;
            if (!(distance < within))
                continue;
            if (distance > halfWidth && edgeDither(x, z) >= (within - distance) / edge)
                continue;
            squares.forEachHolder(x, z, [&](int block, int vertex) {
                const uint16_t word = recordOfBlock(landscape.file, geometry, block).cells[vertex].attributes;
                const uint16_t painted = uint16_t((word & ~0xFu) | uint16_t(plan.material));
                if (painted != word)
                    writes.push_back({block, vertex, painted});
            });
        }
    return writes;
}

bool applyRoad(Landscape& landscape, const RoadPlan& plan, EditRecorder* recorder, EditResult& heights,
               EditResult& cells)
{
    heights.clear();
    cells.clear();
    const RoadPath path = roadPath(landscape.geometry, plan);
    if (!applyHeightWrites(landscape, roadHeightWrites(landscape, plan, path), plan.linked, recorder, heights))
        return false;
    if (plan.material < 0)
        return true;
    const GroupRefusal refusal =
        applyCellWrites(landscape, roadCellWrites(landscape, plan, path),
                        plan.linked ? SharedSquares::Link : SharedSquares::Split, recorder, cells);
    return refusal.reason == GroupRefusal::Reason::None;
}
