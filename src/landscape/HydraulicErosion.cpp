// Droplets in double arithmetic (only +, -, *, / and sqrt, which IEEE 754 rounds the same
// everywhere; the build forbids fused multiply-adds), sediment in whole field units.
#include "landscape/HydraulicErosion.h"

#include "landscape/Records.h"
#include "landscape/SplitMix64.h"
#include "landscape/WorkerPool.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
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

    // Runs one droplet. It touches no point further than dropletReach from its start cell.
    void run(SplitMix64& random, HydraulicTally& tally)
    {
        const uint32_t start = startCell(random);
        double x = double(start % uint32_t(field_.width)) + random.unit();
        double z = double(start / uint32_t(field_.width)) + random.unit();
        double dirX = 0.0, dirZ = 0.0, speed = 1.0, water = 1.0;
        int64_t sediment = 0;
        for (int step = 0; step < settings_.lifetime; ++step) {
            const Sample here = sample(x, z);
            dirX = dirX * settings_.inertia - here.slopeX * (1.0 - settings_.inertia);
            dirZ = dirZ * settings_.inertia - here.slopeZ * (1.0 - settings_.inertia);
            const double length = std::sqrt(dirX * dirX + dirZ * dirZ);
            if (!(length > 1e-9))
                break;  // level ground: the droplet stays where it is
            dirX /= length;
            dirZ /= length;
            const double nextX = x + dirX, nextZ = z + dirZ;
            const int nextCellX = int(std::floor(nextX)), nextCellZ = int(std::floor(nextZ));
            if (!cellPresent(nextCellX, nextCellZ) || cellInSea(nextCellX, nextCellZ)) {
                if (settings_.atEdge == SedimentAtEdge::leaves || cellPresent(nextCellX, nextCellZ)) {
                    tally.lost += sediment;
                    sediment = 0;
                }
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
        // Whatever it still carries stays where it ends; what no corner can hold (all at the
        // ceiling) is counted with what left.
        const int64_t laid = deposit(x, z, sediment);
        tally.deposited += laid;
        tally.lost += sediment - laid;
        ++tally.droplets;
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

}  // namespace

static int dropletReach(const HydraulicSettings& settings)
{
    // Each step moves a droplet one grid step (plus rounding); sampling and depositing reach
    // the far corners of its cell, taking reaches the kernel round its nearest point.
    return std::max(settings.lifetime, 0) + int(std::max(settings.radius, 0.0)) + 3;
}

void hydraulicErosion(HeightField& field, const HydraulicSettings& settings, uint64_t seed, int64_t first,
                      int64_t count, HydraulicTally& tally)
{
    assert(field.heights.size() == std::size_t(field.width) * std::size_t(field.depth));
    Droplets droplets(field, settings);
    if (droplets.empty() || count <= 0)
        return;
    const auto generator = [seed](int64_t k) { return SplitMix64(mixBits(seed ^ mixBits(uint64_t(k)))); };

    // The field is cut into square tiles of a sixth of a droplet's reach, each tile's droplets
    // run in order of k, and the tiles in an order of colours: tiles that lie `colours` tiles
    // apart along both axes share a colour and are at least two reaches apart, so their
    // droplets never touch the same point. A tile waits only for the tiles of earlier colours
    // near enough to touch what it touches; all others run at once on the worker threads. Any
    // order that keeps those waits gives the same bytes, so the thread count changes nothing,
    // and small tiles keep both cores busy on a small landscape too: with tiles as wide as a
    // reach, the sample's island gives each set one to four tiles, and two threads gain little
    // over one. A field within one reach is one tile.
    const int reach = dropletReach(settings);
    const bool oneTile = field.width <= reach && field.depth <= reach;
    constexpr int kTilesPerReach = 6;
    const int side = oneTile ? std::max(field.width, field.depth) : (reach + kTilesPerReach - 1) / kTilesPerReach;
    int colours = 1;
    while ((colours - 1) * side < 2 * reach && !oneTile)
        ++colours;
    const int columns = (field.width + side - 1) / side;
    const int rows = (field.depth + side - 1) / side;
    std::vector<std::vector<int64_t>> tileDroplets(std::size_t(columns) * std::size_t(rows));
    for (int64_t k = first; k < first + count; ++k) {
        SplitMix64 random = generator(k);
        const uint32_t start = droplets.startCell(random);
        const int x = int(start % uint32_t(field.width)), z = int(start / uint32_t(field.width));
        tileDroplets[std::size_t(z / side) * std::size_t(columns) + std::size_t(x / side)].push_back(k);
    }
    std::vector<HydraulicTally> tileTallies(tileDroplets.size());
    const auto colourOf = [&](int tile) { return (tile / columns % colours) * colours + tile % columns % colours; };

    // The tiles with droplets; for each, how many tiles of earlier colours near it are still to
    // run. Tiles nearer than `colours` tiles along both axes may touch the same points.
    const auto forEachNear = [&](int tile, const auto& visit) {
        const int row = tile / columns, column = tile % columns;
        for (int r = std::max(row - colours + 1, 0); r <= std::min(row + colours - 1, rows - 1); ++r)
            for (int c = std::max(column - colours + 1, 0); c <= std::min(column + colours - 1, columns - 1); ++c)
                if (const int near = r * columns + c; !tileDroplets[std::size_t(near)].empty())
                    visit(near);
    };
    std::vector<int> tiles;
    for (int tile = 0; tile < int(tileDroplets.size()); ++tile)
        if (!tileDroplets[std::size_t(tile)].empty())
            tiles.push_back(tile);
    std::vector<int> waitsFor(tileDroplets.size(), 0);
    for (const int tile : tiles)
        forEachNear(tile, [&](int near) { waitsFor[std::size_t(tile)] += colourOf(near) < colourOf(tile) ? 1 : 0; });
    // Ready tiles by (colour, tile), so that the earliest colours, which the most wait for, go first.
    std::vector<std::pair<int, int>> ready;
    for (const int tile : tiles)
        if (waitsFor[std::size_t(tile)] == 0)
            ready.emplace_back(colourOf(tile), tile);
    std::make_heap(ready.begin(), ready.end(), std::greater<>());
    std::size_t left = tiles.size();
    std::mutex mutex;
    std::condition_variable readyOrDone;
    parallelFor(workerThreads(), [&](int) {
        std::unique_lock lock(mutex);
        for (;;) {
            readyOrDone.wait(lock, [&] { return !ready.empty() || left == 0; });
            if (ready.empty())
                return;
            std::pop_heap(ready.begin(), ready.end(), std::greater<>());
            const int tile = ready.back().second;
            ready.pop_back();
            lock.unlock();
            for (const int64_t k : tileDroplets[std::size_t(tile)]) {
                SplitMix64 random = generator(k);
                droplets.run(random, tileTallies[std::size_t(tile)]);
            }
            lock.lock();
            --left;
            forEachNear(tile, [&](int later) {
                if (colourOf(later) > colourOf(tile) && --waitsFor[std::size_t(later)] == 0) {
                    ready.emplace_back(colourOf(later), later);
                    std::push_heap(ready.begin(), ready.end(), std::greater<>());
                }
            });
            readyOrDone.notify_all();
        }
    });
    for (const HydraulicTally& part : tileTallies) {
        tally.droplets += part.droplets;
        tally.eroded += part.eroded;
        tally.deposited += part.deposited;
        tally.lost += part.lost;
    }
}
