// Droplets in double arithmetic (only +, -, *, / and sqrt, which IEEE 754 rounds the same
// everywhere; the build forbids fused multiply-adds), sediment in whole field units.
#include "landscape/HydraulicErosion.h"

#include "landscape/Records.h"
#include "landscape/SplitMix64.h"
#include "landscape/WorkerPool.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace {

// A point round the droplet's nearest grid point that it takes material from, weighted by
// how near it lies: (radius - distance) in 1/256ths.
struct KernelPoint {
    int dx = 0;
    int dz = 0;
    int64_t weight = 0;
};

std::vector<KernelPoint> takeKernel(double radius)
{
    std::vector<KernelPoint> kernel;
    const int reach = int(radius);
    for (int dz = -reach; dz <= reach; ++dz)
        for (int dx = -reach; dx <= reach; ++dx) {
            const double distance = std::sqrt(double(dx * dx + dz * dz));
            if (distance < radius)
                kernel.push_back({dx, dz, int64_t((radius - distance) * 256.0 + 0.5)});
        }
    return kernel;
}

class Droplets {
public:
    Droplets(HeightField& field, const HydraulicSettings& settings)
        : field_(field), settings_(settings), kernel_(takeKernel(settings.radius))
    {
        for (int z = 0; z + 1 < field.depth; ++z)
            for (int x = 0; x + 1 < field.width; ++x)
                if (cellPresent(x, z) && !cellInSea(x, z))
                    cells_.push_back(uint32_t(field.index(x, z)));
    }

    bool empty() const { return cells_.empty(); }

    // The lower corner of the cell a droplet starts in: the first draw of its generator.
    uint32_t startCell(SplitMix64& random) const { return cells_[random.below(uint32_t(cells_.size()))]; }

    // Where a droplet is and what it carries between legs of its life.
    struct Droplet {
        double x = 0.0;
        double z = 0.0;
        double dirX = 0.0;
        double dirZ = 0.0;
        double speed = 1.0;
        double water = 1.0;
        int64_t sediment = 0;
        int step = 0;       // steps taken
        bool ended = false;  // it has put down what it carried and counts as run
    };

    // A droplet at a random place in its start cell, before its first step.
    Droplet start(SplitMix64& random) const
    {
        const uint32_t cell = startCell(random);
        Droplet droplet;
        droplet.x = double(cell % uint32_t(field_.width)) + random.unit();
        droplet.z = double(cell / uint32_t(field_.width)) + random.unit();
        return droplet;
    }

    // The grid point at the lower corner of the cell the droplet stands in.
    int cellX(const Droplet& droplet) const { return int(std::floor(droplet.x)); }
    int cellZ(const Droplet& droplet) const { return int(std::floor(droplet.z)); }

    // Runs one droplet's whole life. It touches no point further than dropletReach(lifetime)
    // from its start cell.
    void run(SplitMix64& random, HydraulicTally& tally)
    {
        Droplet droplet = start(random);
        advance(droplet, settings_.lifetime, tally);
    }

    // Takes the droplet's steps up to step `until` (its lifetime at most), ending it when its
    // life is over. It touches no point further than dropletReach(steps taken) from the cell
    // it stood in.
    void advance(Droplet& droplet, int until, HydraulicTally& tally)
    {
        double x = droplet.x, z = droplet.z;
        double dirX = droplet.dirX, dirZ = droplet.dirZ, speed = droplet.speed, water = droplet.water;
        int64_t sediment = droplet.sediment;
        int step = droplet.step;
        const int last = std::min(until, settings_.lifetime);
        bool stopped = false;
        for (; step < last; ++step) {
            const Sample here = sample(x, z);
            dirX = dirX * settings_.inertia - here.slopeX * (1.0 - settings_.inertia);
            dirZ = dirZ * settings_.inertia - here.slopeZ * (1.0 - settings_.inertia);
            const double length = std::sqrt(dirX * dirX + dirZ * dirZ);
            if (!(length > 1e-9)) {
                stopped = true;  // level ground: the droplet stays where it is
                break;
            }
            dirX /= length;
            dirZ /= length;
            const double nextX = x + dirX, nextZ = z + dirZ;
            const int nextCellX = int(std::floor(nextX)), nextCellZ = int(std::floor(nextZ));
            if (!cellPresent(nextCellX, nextCellZ) || cellInSea(nextCellX, nextCellZ)) {
                if (settings_.atEdge == SedimentAtEdge::leaves || cellPresent(nextCellX, nextCellZ)) {
                    tally.lost += sediment;
                    sediment = 0;
                }
                stopped = true;
                break;
            }
            // The drop to the next place as a fall per unit of distance (a slope).
            const double drop = here.height - sample(nextX, nextZ).height;
            const double fall = drop / double(kCellSpacing);
            const double carried = double(sediment) / kFieldUnit;
            const double capacity = std::max(fall * speed * water * settings_.capacity, settings_.minCapacity);
            if (drop < 0.0 || carried > capacity) {
                // Uphill it fills the pit it stands in up to the next height; on the level or
                // downhill it puts down a share of what it carries beyond its capacity.
                const double put = drop < 0.0 ? std::min(-drop, carried) : (carried - capacity) * settings_.deposition;
                const int64_t amount = std::min(sediment, int64_t(put * here.weight * kFieldUnit));
                const int64_t laid = deposit(x, z, amount);
                sediment -= laid;
                tally.deposited += laid;
            } else {
                const double take =
                    std::min({(capacity - carried) * settings_.erosion, drop, settings_.maxTake}) * here.weight;
                const int64_t taken = erode(x, z, int64_t(take * kFieldUnit));
                sediment += taken;
                tally.eroded += taken;
            }
            speed = std::sqrt(std::max(0.0, speed * speed + fall * settings_.gravity));
            water *= 1.0 - settings_.evaporation;
            x = nextX;
            z = nextZ;
        }
        if (stopped || step >= settings_.lifetime) {
            // Whatever it still carries stays where it ends; what no corner can hold (all at
            // the ceiling) is counted with what left.
            const int64_t laid = deposit(x, z, sediment);
            tally.deposited += laid;
            tally.lost += sediment - laid;
            ++tally.droplets;
            sediment = 0;
            droplet.ended = true;
        }
        droplet = {x, z, dirX, dirZ, speed, water, sediment, step, droplet.ended};
    }

private:
    // The height (world units), the slope along x and z (world units per grid step) and the
    // weight (0 .. 1) at a place, from the corners of its cell.
    struct Sample {
        double height = 0.0;
        double slopeX = 0.0;
        double slopeZ = 0.0;
        double weight = 0.0;
    };

    bool cellPresent(int x, int z) const
    {
        if (x < 0 || z < 0 || x + 1 >= field_.width || z + 1 >= field_.depth)
            return false;
        const std::size_t p = field_.index(x, z);
        const std::size_t below = p + std::size_t(field_.width);
        const std::vector<uint16_t>& w = field_.weights;
        return w[p] != 0 && w[p + 1] != 0 && w[below] != 0 && w[below + 1] != 0;
    }

    // For a present cell: its four corners lie in the sea.
    bool cellInSea(int x, int z) const
    {
        const std::size_t p = field_.index(x, z);
        const std::size_t below = p + std::size_t(field_.width);
        const std::vector<int32_t>& h = field_.heights;
        const int32_t sea = settings_.seaLevel;
        return h[p] <= sea && h[p + 1] <= sea && h[below] <= sea && h[below + 1] <= sea;
    }

    Sample sample(double x, double z) const
    {
        const int cx = int(std::floor(x)), cz = int(std::floor(z));
        const double u = x - cx, v = z - cz;
        const std::size_t p = field_.index(cx, cz);
        const std::size_t below = p + std::size_t(field_.width);
        const double h00 = double(field_.heights[p]) / kFieldUnit, h10 = double(field_.heights[p + 1]) / kFieldUnit;
        const double h01 = double(field_.heights[below]) / kFieldUnit;
        const double h11 = double(field_.heights[below + 1]) / kFieldUnit;
        const std::vector<uint16_t>& w = field_.weights;
        Sample s;
        s.height = h00 * (1 - u) * (1 - v) + h10 * u * (1 - v) + h01 * (1 - u) * v + h11 * u * v;
        s.slopeX = (h10 - h00) * (1 - v) + (h11 - h01) * v;
        s.slopeZ = (h01 - h00) * (1 - u) + (h11 - h10) * u;
        s.weight = (double(w[p]) * (1 - u) * (1 - v) + double(w[p + 1]) * u * (1 - v) + double(w[below]) * (1 - u) * v +
                    double(w[below + 1]) * u * v) /
                   kFullWeight;
        return s;
    }

    // Puts `amount` on the corners of the cell at (x, z) by their nearness, none above the
    // ceiling; returns what it put down.
    int64_t deposit(double x, double z, int64_t amount)
    {
        if (amount <= 0)
            return 0;
        const int cx = int(std::floor(x)), cz = int(std::floor(z));
        const double u = x - cx, v = z - cz;
        const std::size_t p = field_.index(cx, cz);
        const std::size_t corners[4] = {p, p + 1, p + std::size_t(field_.width), p + std::size_t(field_.width) + 1};
        const double shares[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
        int64_t parts[4];
        int64_t given = 0;
        int nearest = 0;
        for (int k = 0; k < 4; ++k) {
            parts[k] = std::min(amount, int64_t(double(amount) * shares[k]));
            given += parts[k];
            if (shares[k] > shares[nearest])
                nearest = k;
        }
        parts[nearest] += amount - given;  // the rounding, to the nearest corner
        int64_t laid = 0;
        for (int k = 0; k < 4; ++k) {
            int32_t& height = field_.heights[corners[k]];
            const int64_t room = std::min<int64_t>(parts[k], int64_t(kFieldCeiling) - height);
            if (room > 0) {
                height += int32_t(room);
                laid += room;
            }
        }
        return laid;
    }

    // Takes up to `amount` from the points round the grid point nearest (x, z), shared by the
    // kernel and the points' weights, none below 0; returns what it took.
    int64_t erode(double x, double z, int64_t amount)
    {
        if (amount <= 0)
            return 0;
        const int cx = int(std::floor(x + 0.5)), cz = int(std::floor(z + 0.5));
        int64_t sum = 0;
        for (const KernelPoint& k : kernel_)
            if (field_.inside(cx + k.dx, cz + k.dz))
                sum += k.weight * field_.weights[field_.index(cx + k.dx, cz + k.dz)];
        if (sum == 0)
            return 0;
        int64_t taken = 0;
        for (const KernelPoint& k : kernel_) {
            if (!field_.inside(cx + k.dx, cz + k.dz))
                continue;
            const std::size_t q = field_.index(cx + k.dx, cz + k.dz);
            const int64_t part = std::min<int64_t>(amount * (k.weight * field_.weights[q]) / sum, field_.heights[q]);
            field_.heights[q] -= int32_t(part);
            taken += part;
        }
        return taken;
    }

    HeightField& field_;
    const HydraulicSettings& settings_;
    const std::vector<KernelPoint> kernel_;
    std::vector<uint32_t> cells_;  // lower corners of the cells whose four corners are present
};

// On a field wider than a droplet reaches in its life, droplets go in legs of this many steps,
// in batches of at most this many.
constexpr int kStepsPerLeg = 12;
constexpr int kDropletsPerBatch = 1 << 16;

// How far from the cell it stands in a droplet can touch a point in `steps` steps: each step
// moves it one grid step (plus rounding); sampling and depositing reach the far corners of its
// cell, taking reaches the kernel round its nearest point.
int dropletReach(const HydraulicSettings& settings, int steps)
{
    return std::max(steps, 0) + int(std::max(settings.radius, 0.0)) + 3;
}

// Runs droplets in legs on a field wider than a droplet's reach (see hydraulicErosion).
class Legs {
public:
    Legs(const HeightField& field, const HydraulicSettings& settings)
        : settings_(settings), side_(2 * dropletReach(settings, kStepsPerLeg)),
          columns_((field.width + side_ - 1) / side_), rows_((field.depth + side_ - 1) / side_),
          tileFirst_(std::size_t(columns_) * std::size_t(rows_) + 1), tileTallies_(tileFirst_.size() - 1)
    {
    }

    // Runs `count` droplets, droplet i drawing from generator(i), to the end of their lives.
    template <typename Generator>
    void run(Droplets& droplets, const Generator& generator, int count)
    {
        running_.resize(std::size_t(count));
        order_.resize(std::size_t(count));
        tiles_.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            SplitMix64 random = generator(i);
            running_[std::size_t(i)] = droplets.start(random);
            tiles_[std::size_t(i)] = tileOf(droplets, running_[std::size_t(i)]);
        }
        for (int legEnd = kStepsPerLeg;; legEnd += kStepsPerLeg) {
            if (!sortByTile())
                return;
            for (int set = 0; set < 4; ++set)
                runSet(droplets, set, legEnd);
            if (legEnd >= settings_.lifetime)
                return;
        }
    }

    void addTallies(HydraulicTally& tally) const
    {
        for (const HydraulicTally& part : tileTallies_) {
            tally.droplets += part.droplets;
            tally.eroded += part.eroded;
            tally.deposited += part.deposited;
            tally.lost += part.lost;
        }
    }

private:
    static constexpr uint32_t kEnded = UINT32_MAX;

    // The tile of the cell the droplet stands in, or kEnded.
    uint32_t tileOf(const Droplets& droplets, const Droplets::Droplet& droplet) const
    {
        if (droplet.ended)
            return kEnded;
        const int x = droplets.cellX(droplet), z = droplets.cellZ(droplet);
        assert(x >= 0 && z >= 0 && x / side_ < columns_ && z / side_ < rows_);
        return uint32_t(z / side_) * uint32_t(columns_) + uint32_t(x / side_);
    }

    // Lists the droplets still running by tile, each tile's in order of k; false when none is.
    bool sortByTile()
    {
        const std::size_t tiles = tileFirst_.size() - 1;
        std::fill(tileFirst_.begin(), tileFirst_.end(), 0u);
        for (const uint32_t tile : tiles_)
            if (tile != kEnded)
                ++tileFirst_[tile + 1];
        for (std::size_t t = 0; t < tiles; ++t)
            tileFirst_[t + 1] += tileFirst_[t];
        if (tileFirst_[tiles] == 0)
            return false;
        next_.assign(tileFirst_.begin(), tileFirst_.end() - 1);
        for (std::size_t i = 0; i < tiles_.size(); ++i)
            if (tiles_[i] != kEnded)
                order_[next_[tiles_[i]]++] = uint32_t(i);
        return true;
    }

    // Takes the droplets of the tiles of one set (0 .. 3) to step `legEnd`, the tiles at once.
    void runSet(Droplets& droplets, int set, int legEnd)
    {
        setTiles_.clear();
        for (int row = set / 2; row < rows_; row += 2)
            for (int column = set % 2; column < columns_; column += 2)
                if (const std::size_t t = std::size_t(row) * std::size_t(columns_) + std::size_t(column);
                    tileFirst_[t + 1] > tileFirst_[t])
                    setTiles_.push_back(uint32_t(t));
        // The busiest tiles first, so that no thread is left with a long one at the end.
        std::sort(setTiles_.begin(), setTiles_.end(), [&](uint32_t a, uint32_t b) {
            return tileFirst_[a + 1] - tileFirst_[a] > tileFirst_[b + 1] - tileFirst_[b];
        });
        parallelFor(int(setTiles_.size()), [&](int index) {
            const uint32_t t = setTiles_[std::size_t(index)];
            HydraulicTally part;
            for (uint32_t j = tileFirst_[t]; j < tileFirst_[t + 1]; ++j) {
                Droplets::Droplet& droplet = running_[order_[j]];
                droplets.advance(droplet, legEnd, part);
                tiles_[order_[j]] = tileOf(droplets, droplet);
            }
            // Added once: the tiles' tallies lie side by side.
            HydraulicTally& sum = tileTallies_[t];
            sum.droplets += part.droplets;
            sum.eroded += part.eroded;
            sum.deposited += part.deposited;
            sum.lost += part.lost;
        });
    }

    const HydraulicSettings& settings_;
    const int side_;  // of a tile, in grid steps
    const int columns_;
    const int rows_;
    std::vector<uint32_t> tileFirst_;  // tile t's droplets are order_[tileFirst_[t] .. tileFirst_[t + 1] - 1]
    std::vector<HydraulicTally> tileTallies_;
    std::vector<Droplets::Droplet> running_;
    std::vector<uint32_t> tiles_;  // where each droplet stands, found by the task that moved it
    std::vector<uint32_t> order_;
    std::vector<uint32_t> next_;
    std::vector<uint32_t> setTiles_;
};

}  // namespace

void hydraulicErosion(HeightField& field, const HydraulicSettings& settings, uint64_t seed, int64_t first,
                      int64_t count, HydraulicTally& tally)
{
    assert(field.heights.size() == std::size_t(field.width) * std::size_t(field.depth));
    Droplets droplets(field, settings);
    if (droplets.empty() || count <= 0)
        return;
    const auto generator = [seed](int64_t k) { return SplitMix64(mixBits(seed ^ mixBits(uint64_t(k)))); };

    const int lifeReach = dropletReach(settings, settings.lifetime);
    if (field.width <= lifeReach && field.depth <= lifeReach) {
        for (int64_t k = first; k < first + count; ++k) {
            SplitMix64 random = generator(k);
            droplets.run(random, tally);
        }
        return;
    }

    // Every droplet of a batch takes its first kStepsPerLeg steps, then every droplet still
    // running its next ones, and so on; then the next batch. In a leg the field is cut into
    // square tiles twice as wide as a droplet reaches in a leg, a tile's droplets go in order
    // of k, and the tiles in four sets (by column and row modulo 2): tiles of one set have a
    // tile between them, two reaches, so their droplets never touch the same point and run at
    // once on the worker threads, and the result is the same bytes with any thread count. The
    // sets wait for each other, the tiles within one do not. A leg reaches about a third as
    // far as a life, so a set has many tiles to share out even on a small island. Batches keep
    // what the droplets carry between legs small however many droplets run.
    Legs legs(field, settings);
    for (int64_t batch = first; batch < first + count; batch += kDropletsPerBatch) {
        const int batchCount = int(std::min<int64_t>(kDropletsPerBatch, first + count - batch));
        legs.run(droplets, [&](int i) { return generator(batch + i); }, batchCount);
    }
    legs.addTallies(tally);
}
