// The ramp over the map's sample grid: the samples near the segment, the heights the ramp
// gives them, the blocks that hold them, and the band the overlay draws.
#include "tools/Ramp.h"

#include "landscape/CellHeights.h"
#include "landscape/Heightmap.h"
#include "landscape/Landscape.h"
#include "landscape/SampleHolders.h"
#include "tools/BrushEdit.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr float kSpacing = float(kCellSpacing);

// Map sample coordinates of a world position: sample x lies at world x = -17 x.
float sampleOf(float world) { return -world / kSpacing; }

// The ground height at world (x, z) between the four vertices round it, or false off the
// landscape.
bool groundHeightAt(const BlockGeometry& geometry, const SquareBlocks& squares, float x, float z, float& height)
{
    const float sx = sampleOf(x);
    const float sz = sampleOf(z);
    if (!(sx >= 0.0f && sz >= 0.0f && sx <= float(kHeightmapSide - 1) && sz <= float(kHeightmapSide - 1)))
        return false;
    const int a = std::min(int(sx) / kSquaresPerSide, kMapSide - 1);
    const int c = std::min(int(sz) / kSquaresPerSide, kMapSide - 1);
    const int block = squares.at(a, c);
    if (block < 0)
        return false;
    const float fi = sx - float(kSquaresPerSide * a);
    const float fj = sz - float(kSquaresPerSide * c);
    const int i = std::min(int(fi), kSquaresPerSide - 1);
    const int j = std::min(int(fj), kSquaresPerSide - 1);
    const float u = fi - float(i);
    const float v = fj - float(j);
    const Vec3* p = geometry.vertexPositions[block];
    const int k = i + kCellsPerSide * j;
    height = (1.0f - v) * ((1.0f - u) * p[k].y + u * p[k + 1].y) +
             v * ((1.0f - u) * p[k + kCellsPerSide].y + u * p[k + kCellsPerSide + 1].y);
    return true;
}

// The ramp's height for a vertex of height y at `place`, within 0 ... 2048.
float heightAt(const RampStroke& ramp, const RampPlace& place, float y)
{
    const float target = ramp.footHeight + place.along * (ramp.headHeight - ramp.footHeight);
    float height = 0.0f;
    if (ramp.cutRoad) {
        height = roadSection(target, place.distance, ramp.radius, roadBankSlope(ramp), y);
    } else {
        height = y + rampWeight(ramp, place.distance) * (target - y);
    }
    return clampHeight(height);
}

// The map sample nearest `sample`, within the map (0 for a NaN).
int sampleWithinMap(float sample)
{
    return sample > 0.0f ? int(std::min(sample, float(kHeightmapSide - 1))) : 0;
}

// One vertex copy the ramp changes.
}  // namespace

RampPlace rampPlace(const RampStroke& ramp, float x, float z)
{
    const float ux = ramp.head.x - ramp.foot.x;
    const float uz = ramp.head.z - ramp.foot.z;
    const float px = x - ramp.foot.x;
    const float pz = z - ramp.foot.z;
    const float length2 = ux * ux + uz * uz;
    RampPlace place;
    place.along = length2 > 0.0f ? std::clamp((px * ux + pz * uz) / length2, 0.0f, 1.0f) : 0.0f;
    const float dx = px - place.along * ux;
    const float dz = pz - place.along * uz;
    place.distance = std::sqrt(dx * dx + dz * dz);
    return place;
}

float roadBankSlope(const RampStroke& ramp) { return roadBankSlope(ramp.bankDegrees); }

float roadBankSlope(float bankDegrees)
{
    const float degrees = std::isnan(bankDegrees) ? kDefaultRoadBankDegrees : std::clamp(bankDegrees, 10.0f, 80.0f);
    return std::tan(degrees * std::numbers::pi_v<float> / 180.0f);
}

float roadSection(float bed, float distance, float halfWidth, float bankSlope, float y)
{
    const RoadLimits limits = roadLimits(bed, distance, halfWidth, bankSlope);
    return std::clamp(y, limits.low, limits.high);
}

float rampReach(const RampStroke& ramp)
{
    return ramp.cutRoad ? ramp.radius + float(kHighestHeight) / roadBankSlope(ramp) : ramp.radius;
}

float rampWeight(const RampStroke& ramp, float distance)
{
    assert(ramp.profile != nullptr);
    if (!(distance >= 0.0f && distance < ramp.radius))
        return 0.0f;
    const float half = 0.5f * ramp.radius;
    if (distance < half)
        return 1.0f;
    const int ring = std::min(int(10.0f * (distance - half) / half), 9);
    return ramp.profile[ring];
}

float rampHeight(const RampStroke& ramp, float x, float z, float y)
{
    return heightAt(ramp, rampPlace(ramp, x, z), y);
}

RampBand rampBand(const BlockGeometry& geometry, const RampStroke& ramp)
{
    return rampBand(geometry, ramp, ramp.radius);
}

RampBand rampBand(const BlockGeometry& geometry, const RampStroke& ramp, float reach)
{
    RampBand band;
    band.shown = true;
    band.foot = {ramp.foot.x, ramp.footHeight, ramp.foot.z};
    band.head = {ramp.head.x, ramp.headHeight, ramp.head.z};
    band.radius = ramp.radius;
    band.reach = reach;
    band.road = ramp.cutRoad;

    // Half circles round the head and then the foot, joined by the band's straight sides.
    float ux = ramp.head.x - ramp.foot.x;
    float uz = ramp.head.z - ramp.foot.z;
    const float length = std::sqrt(ux * ux + uz * uz);
    if (length > 0.0f) {
        ux /= length;
        uz /= length;
    } else {
        ux = 1.0f;
        uz = 0.0f;
    }
    const float nx = -uz;
    const float nz = ux;
    // The outline runs on the ground with its points at most about a sample apart, so that no
    // stretch of it passes under a rise between its ends: a long straight side drawn as one
    // line would sink into every ridge it crosses.
    const auto stepsOver = [](float distance) {
        const float steps = std::ceil(distance / kSpacing);
        return std::isfinite(steps) ? int(std::clamp(steps, 1.0f, 1024.0f)) : 1;
    };
    const SquareBlocks squares(geometry);
    const auto addPoint = [&](float x, float z) {
        float y = 0.0f;
        if (!groundHeightAt(geometry, squares, x, z, y))
            y = ramp.footHeight + rampPlace(ramp, x, z).along * (ramp.headHeight - ramp.footHeight);
        band.outline.push_back({x, y, z});
    };
    const float pi = std::numbers::pi_v<float>;
    const int stepsPerHalf = std::max(16, stepsOver(pi * band.reach));
    const int sideSteps = stepsOver(length);
    // The head's half circle turns ahead of the head, the foot's behind the foot; each is
    // followed by the straight side to the other's first point.
    const Vec3 ends[2] = {band.head, band.foot};
    for (int e = 0; e < 2; ++e) {
        const Vec3& end = ends[e];
        const float first = e == 0 ? -0.5f * pi : 0.5f * pi;
        for (int s = 0; s <= stepsPerHalf; ++s) {
            const float angle = first + pi * float(s) / float(stepsPerHalf);
            addPoint(end.x + band.reach * (std::cos(angle) * ux + std::sin(angle) * nx),
                     end.z + band.reach * (std::cos(angle) * uz + std::sin(angle) * nz));
        }
        const Vec3 from = band.outline.back();
        const Vec3& other = ends[1 - e];
        const float side = e == 0 ? 1.0f : -1.0f;  // the head's half circle ends on the +n side
        const float toX = other.x + side * band.reach * nx;
        const float toZ = other.z + side * band.reach * nz;
        for (int s = 1; s < sideSteps; ++s) {
            const float t = float(s) / float(sideSteps);
            addPoint(from.x + t * (toX - from.x), from.z + t * (toZ - from.z));
        }
    }
    return band;
}

void applyRamp(Landscape& landscape, const RampStroke& ramp, EditRecorder* recorder, EditResult& result)
{
    BlockGeometry& geometry = landscape.geometry;
    const SquareBlocks squares(geometry);
    result.clear();
    result.kind = EditKind::Heights;
    result.centre = {ramp.foot.x, ramp.footHeight, ramp.foot.z};
    // The block under A: the one whose height wins at the sample nearest A.
    const float footX = std::round(sampleOf(ramp.foot.x));
    const float footZ = std::round(sampleOf(ramp.foot.z));
    if (footX >= 0.0f && footX < float(kHeightmapSide) && footZ >= 0.0f && footZ < float(kHeightmapSide))
        squares.forEachHolder(int(footX), int(footZ), [&](int block, int) {
            if (result.block < 0)
                result.block = block;
        });

    // The samples within reach of the segment, and the vertex copies whose height or
    // low-height bits the ramp changes.
    const float reach = rampReach(ramp);
    // World x and z fall as sample numbers rise.
    const int left = sampleWithinMap(std::floor(sampleOf(std::max(ramp.foot.x, ramp.head.x) + reach)));
    const int right = sampleWithinMap(std::ceil(sampleOf(std::min(ramp.foot.x, ramp.head.x) - reach)));
    const int top = sampleWithinMap(std::floor(sampleOf(std::max(ramp.foot.z, ramp.head.z) + reach)));
    const int bottom = sampleWithinMap(std::ceil(sampleOf(std::min(ramp.foot.z, ramp.head.z) - reach)));
    std::vector<HeightWrite> writes;
    float farthest = ramp.radius;
    for (int z = top; z <= bottom; ++z)
        for (int x = left; x <= right; ++x) {
            const float wx = -kSpacing * float(x);
            const float wz = -kSpacing * float(z);
            const RampPlace place = rampPlace(ramp, wx, wz);
            if (!(place.distance < reach))
                continue;
            bool winner = true;
            bool untouched = false;
            float height = 0.0f;
            squares.forEachHolder(x, z, [&](int block, int vertex) {
                if (winner) {
                    const float y = geometry.vertexPositions[block][vertex].y;
                    height = heightAt(ramp, place, y);
                    // A road's reach covers any bank it might need; ground its banks do not
                    // reach is not the road's.
                    untouched = ramp.cutRoad && height == y && place.distance >= ramp.radius;
                }
                winner = false;
                if (untouched)
                    return;
                const uint16_t word = recordOfBlock(landscape.file, geometry, block).cells[vertex].attributes;
                if (geometry.vertexPositions[block][vertex].y != height || lowHeightAttributes(word, height) != word) {
                    writes.push_back({block, vertex, height});
                    farthest = std::max(farthest, place.distance);
                }
            });
        }
    result.band = rampBand(geometry, ramp, farthest);
    if (result.block >= 0)
        focusSet(geometry, result.block, result.focus);

    // The path gives shared squares their own records where their bytes change, or with linked
    // editing changes the shared records.
    if (!applyHeightWrites(landscape, writes, ramp.linked, recorder, result))
        return;
    if (result.block < 0 && result.applied) {
        result.block = result.areaChanged.front();
        focusSet(geometry, result.block, result.focus);
    }
    std::vector<bool> changing(std::size_t(geometry.blockCount), false);
    for (const int block : result.areaChanged)
        changing[std::size_t(block)] = true;
    for (int slot = 0; slot < kFocusSlots; ++slot)
        if (result.focus[slot] >= 0 && changing[std::size_t(result.focus[slot])])
            result.changed[slot] = result.focus[slot];
}
