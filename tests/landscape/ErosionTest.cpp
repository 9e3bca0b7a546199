// Thermal and hydraulic erosion on small height fields: material is conserved (exactly, or up
// to what leaves at the edges), thermal leaves no drop steeper than the talus angle, points
// outside the field or of weight 0 never change, and both agree byte for byte with plain
// reference versions written here on seeded random ground.
#include "landscape/HeightField.h"
#include "landscape/HydraulicErosion.h"
#include "landscape/Records.h"
#include "landscape/SplitMix64.h"
#include "landscape/ThermalErosion.h"
#include "landscape/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Rough ground with steep steps, a few holes (points that are not part of the field) and, when
// asked, weights that vary from point to point.
HeightField roughField(int width, int depth, unsigned seed, bool varyWeights)
{
    // The weight is drawn only when weights vary, so the same seed gives a different random
    // sequence, and different ground, for varying and full weights.
    std::mt19937 random(seed);
    HeightField field(width, depth);
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x) {
            const std::size_t p = field.index(x, z);
            // The ground rises 40 per step in x and falls 25 per step in z, plus 0 to 199 of
            // noise, and about one point in seven gets a 300 step on top. At x = 0, z = 25 the
            // slope part is 300 - 625 = -325, so that corner starts at the bottom.
            const double world = 300.0 + 40.0 * x - 25.0 * z + double(random() % 200) + (random() % 7 == 0 ? 300.0 : 0.0);
            // Adds a random part of one field unit so heights are not whole multiples of
            // kFieldUnit.
            field.heights[p] = toFieldHeight(world) + int32_t(random() % kFieldUnit);
            // About one point in 23 gets weight 0; the remaining weights are full, or drawn from 0
            // to kFullWeight inclusive.
            field.weights[p] = random() % 23 == 0 ? 0 : varyWeights ? uint16_t(random() % (kFullWeight + 1)) : kFullWeight;
        }
    return field;
}

// --- Plain reference versions: the same rules written straight from their description. ---

int64_t referenceThermal(HeightField& field, const TalusLimits& limits, int passes)
{
    // Records a lower neighbour and how far the drop to it exceeds the talus limit, in field
    // units.
    struct Transfer {
        int x, z;
        int64_t excess;
    };
    int64_t moved = 0;
    // Each pass visits nine sets of points, each set with fixed x % 3 and z % 3. Points in one set
    // lie three apart, so their 3 by 3 neighbourhoods never overlap, and the order within a set
    // cannot change the result.
    for (int pass = 0; pass < passes; ++pass)
        for (int setZ = 0; setZ < 3; ++setZ)
            for (int setX = 0; setX < 3; ++setX)
                for (int z = 0; z < field.depth; ++z)
                    for (int x = 0; x < field.width; ++x) {
                        if (x % 3 != setX || z % 3 != setZ || !field.present(x, z))
                            continue;
                        // The source height is read once, so every neighbour's excess is measured
                        // against the height before any of this point's transfers.
                        const int64_t height = field.heights[field.index(x, z)];
                        std::vector<Transfer> lower;
                        for (int dz = -1; dz <= 1; ++dz)
                            for (int dx = -1; dx <= 1; ++dx) {
                                if ((dx == 0 && dz == 0) || !field.present(x + dx, z + dz))
                                    continue;
                                // A diagonal neighbour has both offsets nonzero and uses the
                                // diagonal limit.
                                const int64_t limit = dx != 0 && dz != 0 ? limits.diagonal : limits.straight;
                                const int64_t excess = height - field.heights[field.index(x + dx, z + dz)] - limit;
                                if (excess > 0)
                                    lower.push_back({x + dx, z + dz, excess});
                            }
                        // Only half of the largest excess is moved, shared among the lower
                        // neighbours in proportion to their excess.
                        int64_t largest = 0, sum = 0;
                        for (const Transfer& t : lower) {
                            largest = std::max(largest, t.excess);
                            sum += t.excess;
                        }
                        for (const Transfer& t : lower) {
                            // The smaller of the two weights applies, so weight 0 at either end
                            // blocks the transfer and a fixed point never gains or loses.
                            const int weight = std::min(field.weights[field.index(x, z)], field.weights[field.index(t.x, t.z)]);
                            // Integer division runs left to right. With excesses 30 and 10 and
                            // full weight, largest / 2 is 15, so the shares are 15 * 30 / 40 = 11
                            // and 15 * 10 / 40 = 3, and 14 units move. When the largest excess is
                            // 1, nothing moves at all.
                            const int64_t amount = largest / 2 * t.excess / sum * weight / kFullWeight;
                            field.heights[field.index(t.x, t.z)] += int32_t(amount);
                            field.heights[field.index(x, z)] -= int32_t(amount);
                            // Each amount is taken from the source and given to the neighbour, so
                            // the field's total stays exactly the same.
                            moved += amount;
                        }
                    }
    return moved;
}

// Runs one droplet per call over the field, rewritten in plain form so that its heights and
// tallies can be compared with hydraulicErosion.
class ReferenceDroplet {
public:
    ReferenceDroplet(HeightField& field, const HydraulicSettings& settings) : f(field), s(settings) {}

    // A cell is usable only if all four of its corner points are present.
    bool cellIn(int x, int z) const
    {
        return f.present(x, z) && f.present(x + 1, z) && f.present(x, z + 1) && f.present(x + 1, z + 1);
    }
    // A cell counts as sea only when all four corners are at or below seaLevel; a sea level of -1
    // needs every corner below zero.
    bool sea(int x, int z) const
    {
        for (const auto& [cx, cz] : {std::pair{x, z}, std::pair{x + 1, z}, std::pair{x, z + 1}, std::pair{x + 1, z + 1}})
            if (f.heights[f.index(cx, cz)] > s.seaLevel)
                return false;
        return true;
    }
    // Heights are read in world units; weights are read raw, from 0 to kFullWeight.
    double h(int x, int z) const { return double(f.heights[f.index(x, z)]) / kFieldUnit; }
    double w(int x, int z) const { return double(f.weights[f.index(x, z)]); }

    // The candidate cells are rebuilt on every call from the current heights, because earlier
    // droplets can raise or lower corners across the sea level.
    void run(uint64_t seed, int64_t k, HydraulicTally& tally)
    {
        std::vector<std::pair<int, int>> cells;
        for (int z = 0; z < f.depth; ++z)
            for (int x = 0; x < f.width; ++x)
                if (cellIn(x, z) && !sea(x, z))
                    cells.push_back({x, z});
        if (cells.empty())
            return;
        // The generator depends only on the seed and k. Droplet k therefore draws the same numbers
        // however the runs are split, although its start cell also depends on the current list of
        // cells.
        SplitMix64 random(mixBits(seed ^ mixBits(uint64_t(k))));
        const auto [startX, startZ] = cells[random.below(uint32_t(cells.size()))];
        // The start point is uniform inside the chosen cell.
        double x = startX + random.unit(), z = startZ + random.unit();
        double dirX = 0, dirZ = 0, speed = 1, water = 1;
        int64_t sediment = 0;
        for (int step = 0; step < s.lifetime; ++step) {
            const int cx = int(std::floor(x)), cz = int(std::floor(z));
            const double u = x - cx, v = z - cz;
            // The bilinear gradient: the x slope is the mix of the lower and upper edge
            // differences, weighted by v; the z slope is weighted by u.
            const double slopeX = (h(cx + 1, cz) - h(cx, cz)) * (1 - v) + (h(cx + 1, cz + 1) - h(cx, cz + 1)) * v;
            const double slopeZ = (h(cx, cz + 1) - h(cx, cz)) * (1 - u) + (h(cx + 1, cz + 1) - h(cx + 1, cz)) * u;
            // Inertia keeps part of the old direction, and the rest turns downhill, against the
            // gradient.
            dirX = dirX * s.inertia - slopeX * (1.0 - s.inertia);
            dirZ = dirZ * s.inertia - slopeZ * (1.0 - s.inertia);
            const double length = std::sqrt(dirX * dirX + dirZ * dirZ);
            // Written negated so that a NaN length also stops the droplet. Flat ground ends it
            // here, and its load is laid after the loop.
            if (!(length > 1e-9))
                break;
            dirX /= length;
            dirZ /= length;
            const int nextX = int(std::floor(x + dirX)), nextZ = int(std::floor(z + dirZ));
            // Stepping off the field or into sea ends the droplet. Sediment is lost when edges
            // take it, or when the next cell exists but is sea; otherwise it stays carried and is
            // laid at the current point after the loop.
            if (!cellIn(nextX, nextZ) || sea(nextX, nextZ)) {
                if (s.atEdge == SedimentAtEdge::leaves || cellIn(nextX, nextZ)) {
                    tally.lost += sediment;
                    sediment = 0;
                }
                break;
            }
            // The drop is measured one unit step along the direction. Dividing by kCellSpacing
            // turns it into a slope.
            const double drop = heightAt(x, z) - heightAt(x + dirX, z + dirZ);
            const double fall = drop / double(kCellSpacing);
            const double carried = double(sediment) / kFieldUnit;
            // The capacity never falls below minCapacity, even on flat or rising ground.
            const double capacity = std::max(fall * speed * water * s.capacity, s.minCapacity);
            // The bilinear mix of the corner weights, scaled to 0 to 1; at weight 0 the droplet
            // neither takes nor lays anything.
            const double weight = (w(cx, cz) * (1 - u) * (1 - v) + w(cx + 1, cz) * u * (1 - v) + w(cx, cz + 1) * (1 - u) * v +
                                   w(cx + 1, cz + 1) * u * v) / kFullWeight;
            // Going uphill fills the rise with up to the carried load; overloaded water lays the
            // deposition fraction of its excess.
            if (drop < 0 || carried > capacity) {
                const double put = drop < 0 ? std::min(-drop, carried) : (carried - capacity) * s.deposition;
                // The amount is capped at the carried sediment. Only what deposit actually lays is
                // subtracted, so anything the ceiling refuses stays carried.
                const int64_t laid = deposit(x, z, std::min(sediment, int64_t(put * weight * kFieldUnit)));
                sediment -= laid;
                tally.deposited += laid;
            } else {
                // Erosion is limited by free capacity times the erosion rate, by the drop itself
                // and by maxTake.
                const double take = std::min({(capacity - carried) * s.erosion, drop, s.maxTake}) * weight;
                const int64_t taken = erode(x, z, int64_t(take * kFieldUnit));
                sediment += taken;
                tally.eroded += taken;
            }
            // Going uphill, fall is negative; the max with 0 keeps the square root real.
            speed = std::sqrt(std::max(0.0, speed * speed + fall * s.gravity));
            water *= 1.0 - s.evaporation;
            x += dirX;
            z += dirZ;
        }
        // Whatever still does not fit under kFieldCeiling is counted as lost, which keeps eroded
        // equal to deposited plus lost.
        const int64_t laid = deposit(x, z, sediment);
        tally.deposited += laid;
        tally.lost += sediment - laid;
        ++tally.droplets;
    }

private:
    // Bilinear height at a point inside a cell, in world units.
    double heightAt(double x, double z) const
    {
        const int cx = int(std::floor(x)), cz = int(std::floor(z));
        const double u = x - cx, v = z - cz;
        return h(cx, cz) * (1 - u) * (1 - v) + h(cx + 1, cz) * u * (1 - v) + h(cx, cz + 1) * (1 - u) * v +
               h(cx + 1, cz + 1) * u * v;
    }

    // Splits the amount over the four corners by their bilinear shares. The truncation remainder
    // goes to the corner with the largest share, the first one on ties. For amount 10 with u =
    // 0.25 and v = 0, the parts 7 and 2 become 8 and 2.
    int64_t deposit(double x, double z, int64_t amount)
    {
        if (amount <= 0)
            return 0;
        const int cx = int(std::floor(x)), cz = int(std::floor(z));
        const double u = x - cx, v = z - cz;
        const int corners[4][2] = {{cx, cz}, {cx + 1, cz}, {cx, cz + 1}, {cx + 1, cz + 1}};
        const double shares[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
        int64_t parts[4], given = 0;
        int nearest = 0;
        for (int k = 0; k < 4; ++k) {
            parts[k] = std::min(amount, int64_t(double(amount) * shares[k]));
            given += parts[k];
            if (shares[k] > shares[nearest])
                nearest = k;
        }
        parts[nearest] += amount - given;
        int64_t laid = 0;
        for (int k = 0; k < 4; ++k) {
            int32_t& height = f.heights[f.index(corners[k][0], corners[k][1])];
            // Each corner takes only up to the ceiling, so the returned amount can be less than
            // requested.
            const int64_t room = std::min<int64_t>(parts[k], int64_t(kFieldCeiling) - height);
            if (room > 0) {
                height += int32_t(room);
                laid += room;
            }
        }
        return laid;
    }

    // Takes the amount from the grid points within radius of the nearest point. Each point's share
    // is its kernel weight times its own weight over the total.
    int64_t erode(double x, double z, int64_t amount)
    {
        if (amount <= 0)
            return 0;
        const int cx = int(std::floor(x + 0.5)), cz = int(std::floor(z + 0.5));
        const int reach = int(s.radius);
        std::vector<std::pair<std::size_t, int64_t>> points;  // (point, kernel weight times point weight)
        int64_t sum = 0;
        for (int dz = -reach; dz <= reach; ++dz)
            for (int dx = -reach; dx <= reach; ++dx) {
                const double distance = std::sqrt(double(dx * dx + dz * dz));
                // Points off the grid and points at or beyond the radius are skipped. The check
                // uses inside, not present.
                if (distance >= s.radius || !f.inside(cx + dx, cz + dz))
                    continue;
                const std::size_t q = f.index(cx + dx, cz + dz);
                // For example, radius 3 and distance 1 give a kernel of (2 * 256 + 0.5) truncated,
                // that is 512, times the point's weight; a weight-0 point gets 0 and is left
                // untouched.
                const int64_t weight = int64_t((s.radius - distance) * 256.0 + 0.5) * f.weights[q];
                points.push_back({q, weight});
                sum += weight;
            }
        // When every nearby weight is 0, nothing is taken.
        if (sum == 0)
            return 0;
        int64_t taken = 0;
        for (const auto& [q, weight] : points) {
            // Shares are truncated and capped at the point's height, so heights never go below
            // zero and taken may be less than amount.
            const int64_t part = std::min<int64_t>(amount * weight / sum, f.heights[q]);
            f.heights[q] -= int32_t(part);
            taken += part;
        }
        return taken;
    }

    // The field and settings are held by reference and must outlive the droplet object.
    HeightField& f;
    const HydraulicSettings& s;
};

// Every present pair's drop is within the talus limit plus `tolerance` field units.
void expectWithinTalus(const HeightField& field, const TalusLimits& limits, int64_t tolerance)
{
    // All ordered pairs are checked, so both directions of each step are tested. ASSERT_LE leaves
    // the helper at the first failure.
    for (int z = 0; z < field.depth; ++z)
        for (int x = 0; x < field.width; ++x)
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dz == 0) || !field.present(x, z) || !field.present(x + dx, z + dz))
                        continue;
                    const int64_t limit = dx != 0 && dz != 0 ? limits.diagonal : limits.straight;
                    const int64_t drop = int64_t(field.heights[field.index(x, z)]) - field.heights[field.index(x + dx, z + dz)];
                    ASSERT_LE(drop, limit + tolerance) << "from (" << x << ", " << z << ") by (" << dx << ", " << dz << ")";
                }
}

// Points that are not part of the field, or of weight 0, keep their heights.
void expectFixedPointsKept(const HeightField& before, const HeightField& after)
{
    // Only weight-0 points are checked; both fields must have the same size.
    for (std::size_t p = 0; p < before.heights.size(); ++p) {
        if (before.weights[p] == 0) {
            ASSERT_EQ(after.heights[p], before.heights[p]) << "point " << p;
        }
    }
}

// The straight limit should be kCellSpacing * tan(angle) in field units, to within 1 unit, and the
// diagonal limit should be that times the square root of 2.
TEST(TalusLimits, AreTheRiseOverOneGridStepAndADiagonal)
{
    for (const double degrees : {1.0, 20.0, 35.0, 45.0, 60.0, 89.0}) {
        const double rise = kCellSpacing * std::tan(degrees * M_PI / 180.0) * kFieldUnit;
        const TalusLimits limits = talusLimits(degrees);
        EXPECT_NEAR(double(limits.straight), rise, 1.0) << degrees;
        EXPECT_NEAR(double(limits.diagonal), rise * std::sqrt(2.0), 1.0) << degrees;
    }
}

TEST(ThermalErosion, ConservesExactlyMatchesTheReferenceAndSettlesWithinTheTalusAngle)
{
    const TalusLimits limits = talusLimits(kDefaultTalusDegrees);
    for (const bool varyWeights : {false, true}) {
        SCOPED_TRACE(varyWeights ? "varying weights" : "full weights");
        const HeightField start = roughField(23, 17, 5, varyWeights);
        HeightField fast = start, plain = start;
        // Both sides must report the same number of moved units and reach identical heights.
        EXPECT_EQ(thermalErosion(fast, limits, 7), referenceThermal(plain, limits, 7));
        EXPECT_EQ(fast.heights, plain.heights);
        EXPECT_EQ(fast.total(), start.total());
        // Guards against the trivial pass where nothing moved.
        EXPECT_NE(fast.heights, start.heights);
        expectFixedPointsKept(start, fast);
    }

    // A field tall enough for its rows to be shared among threads: the same bytes as the
    // reference with one, two and three.
    const HeightField tall = roughField(23, 90, 7, false);
    HeightField plain = tall;
    // The reference runs once; each thread count must reproduce its result.
    const int64_t plainMoved = referenceThermal(plain, limits, 3);
    for (const int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        setWorkerThreads(threads);
        HeightField fast = tall;
        EXPECT_EQ(thermalErosion(fast, limits, 3), plainMoved);
        EXPECT_EQ(fast.heights, plain.heights);
    }
    // Sets the worker count back to 0 before the later tests.
    setWorkerThreads(0);

    // With full weights, passes until nothing moves leave every drop within the angle, up to the
    // units that are too few to share out.
    HeightField field = roughField(23, 17, 6, false);
    const int64_t total = field.total();
    int passes = 0;
    // The 5000 cap keeps a run that never settles from looping forever; the next check fails it.
    while (thermalErosion(field, limits, 1) > 0 && passes < 5000)
        ++passes;
    EXPECT_LT(passes, 5000);
    EXPECT_EQ(field.total(), total);
    // A tolerance of 16 units allows the excesses that truncation leaves unmoved.
    expectWithinTalus(field, limits, 16);
}

TEST(ThermalErosion, ASpikeSpreadsIntoAConeAtTheTalusAngle)
{
    HeightField field(15, 15);
    std::fill(field.weights.begin(), field.weights.end(), uint16_t(kFullWeight));
    std::fill(field.heights.begin(), field.heights.end(), 100 * kFieldUnit);
    // A 300-unit spike stands on flat ground at 100.
    field.heights[field.index(7, 7)] = 400 * kFieldUnit;
    const TalusLimits limits = talusLimits(45.0);
    while (thermalErosion(field, limits, 1) > 0) {
    }
    expectWithinTalus(field, limits, 16);
    // The total is the flat 225 * 100 units plus the spike's 300 extra, so nothing was lost.
    EXPECT_EQ(field.total(), 225LL * 100 * kFieldUnit + 300LL * kFieldUnit);
    EXPECT_LT(field.heights[field.index(7, 7)], 160 * kFieldUnit);
    EXPECT_GT(field.heights[field.index(6, 7)], 100 * kFieldUnit);
    // The corner stays at 100 because the cone never reaches it.
    EXPECT_EQ(field.heights[field.index(0, 0)], 100 * kFieldUnit);
}

TEST(HydraulicErosion, ConservesUpToWhatLeavesAndMatchesTheReference)
{
    struct Case {
        const char* name;
        SedimentAtEdge atEdge;
        bool varyWeights;
        int32_t seaLevel;
    };
    // The rough ground falls toward the edges, and to 0 in the corner of high z and low x.
    const Case cases[] = {{"leaves", SedimentAtEdge::leaves, false, -1},
                          {"settles", SedimentAtEdge::settles, true, -1},
                          {"settles but the sea takes", SedimentAtEdge::settles, false, 2 * kFieldUnit - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HydraulicSettings settings;
        settings.atEdge = c.atEdge;
        settings.seaLevel = c.seaLevel;
        const HeightField start = roughField(31, 26, 9, c.varyWeights);
        HeightField fast = start, plain = start;
        HydraulicTally fastTally, plainTally;
        // Seed 77, droplets 0 through 299, compared with reference calls for k = 0 to 299.
        hydraulicErosion(fast, settings, 77, 0, 300, fastTally);
        ReferenceDroplet reference(plain, settings);
        for (int64_t k = 0; k < 300; ++k)
            reference.run(77, k, plainTally);
        EXPECT_EQ(fast.heights, plain.heights);
        EXPECT_EQ(fastTally.eroded, plainTally.eroded);
        EXPECT_EQ(fastTally.lost, plainTally.lost);

        EXPECT_EQ(fastTally.droplets, 300);
        EXPECT_GT(fastTally.eroded, 0);
        EXPECT_EQ(fast.total(), start.total() - fastTally.lost);
        EXPECT_EQ(fastTally.eroded, fastTally.deposited + fastTally.lost);
        // Only settling edges with no sea may keep all the material.
        if (c.atEdge == SedimentAtEdge::settles && c.seaLevel < 0) {
            EXPECT_EQ(fastTally.lost, 0);
        } else {
            EXPECT_GT(fastTally.lost, 0);
        }
        expectFixedPointsKept(start, fast);
        for (const int32_t h : fast.heights)
            ASSERT_TRUE(h >= 0 && h <= kFieldCeiling);
    }
}

// Droplet k is the same droplet however the run is split, and a different seed runs others.
TEST(HydraulicErosion, ARunSplitInPartsGivesTheSameBytesAsOneAndTheSeedChoosesTheDroplets)
{
    const HydraulicSettings settings;
    const HeightField start = roughField(31, 26, 3, false);
    HeightField whole = start, parts = start, other = start;
    HydraulicTally a, b, c;
    // Droplets 0 to 69 and then 70 to 199 on the same field must match one run of 200.
    hydraulicErosion(whole, settings, 5, 0, 200, a);
    hydraulicErosion(parts, settings, 5, 0, 70, b);
    hydraulicErosion(parts, settings, 5, 70, 130, b);
    hydraulicErosion(other, settings, 6, 0, 200, c);
    EXPECT_EQ(whole.heights, parts.heights);
    EXPECT_EQ(a.lost, b.lost);
    EXPECT_NE(whole.heights, other.heights);
}

// A field wider than a droplet's reach runs the droplets in legs and batches, by tiles on the
// worker threads: with lifetimes shorter than a leg, a few legs long and not a whole number of
// legs, and more droplets than a batch holds, every droplet ends, the material adds up, and
// one, two and three threads give the same bytes.
TEST(HydraulicErosion, OnAWideFieldEveryDropletEndsAndTheThreadCountChangesNothing)
{
    struct Case {
        int lifetime;
        int64_t droplets;
    };
    const HeightField start = roughField(150, 70, 11, false);
    // Lifetimes 5, 48 and 50 with many or few droplets cover the leg and batch splits described
    // above.
    for (const Case c : {Case{5, 70000}, Case{48, 3000}, Case{50, 3000}}) {
        SCOPED_TRACE(c.lifetime);
        HydraulicSettings settings;
        settings.lifetime = c.lifetime;
        // A sea level just under two world units lets the sea take sediment as well.
        settings.seaLevel = 2 * kFieldUnit - 1;
        std::vector<int32_t> heights[3];
        for (const int threads : {1, 2, 3}) {
            SCOPED_TRACE(threads);
            setWorkerThreads(threads);
            HeightField field = start;
            HydraulicTally tally;
            hydraulicErosion(field, settings, 21, 0, c.droplets, tally);
            EXPECT_EQ(tally.droplets, c.droplets);
            EXPECT_GT(tally.eroded, 0);
            EXPECT_EQ(tally.eroded, tally.deposited + tally.lost);
            EXPECT_EQ(field.total(), start.total() - tally.lost);
            expectFixedPointsKept(start, field);
            heights[threads - 1] = field.heights;
        }
        setWorkerThreads(0);
        EXPECT_TRUE(heights[1] == heights[0]);
        EXPECT_TRUE(heights[2] == heights[0]);
    }
}

// Water running down a plain slope takes from the upper part and leaves part of it lower down.
TEST(HydraulicErosion, DropletsCarryGroundDownhill)
{
    HeightField field(40, 12);
    std::fill(field.weights.begin(), field.weights.end(), uint16_t(kFullWeight));
    for (int z = 0; z < field.depth; ++z)
        for (int x = 0; x < field.width; ++x)
            field.heights[field.index(x, z)] = toFieldHeight(900.0 - 12.0 * x + (x * 7 + z * 3) % 5);
    const HeightField start = field;
    HydraulicSettings settings;
    settings.atEdge = SedimentAtEdge::settles;
    HydraulicTally tally;
    hydraulicErosion(field, settings, 1, 0, 400, tally);
    int64_t upper = 0, lower = 0;
    for (int z = 0; z < field.depth; ++z)
        for (int x = 0; x < field.width; ++x) {
            // Each change is summed into the left (upper) or right (lower) half of the field.
            const int64_t change = field.heights[field.index(x, z)] - start.heights[field.index(x, z)];
            (x < field.width / 2 ? upper : lower) += change;
        }
    EXPECT_LT(upper, 0);
    EXPECT_GT(lower, 0);
    // A zero sum means nothing was lost with settling edges.
    EXPECT_EQ(upper + lower, 0);
}

}  // namespace
