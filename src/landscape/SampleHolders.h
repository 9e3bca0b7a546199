// Which built blocks hold a map sample: sample (x, z) is vertex (x - 16 a, z - 16 c) of the
// block at map square (a, c) wherever that lies within 0 ... 16, so a sample on a seam is
// held by two blocks and one on a corner by up to four.
#pragma once

#include "landscape/BlockGeometry.h"

#include <algorithm>

class SquareBlocks {
public:
    explicit SquareBlocks(const BlockGeometry& geometry)
    {
        for (auto& column : at_)
            std::fill(std::begin(column), std::end(column), -1);
        for (int b = 0; b < geometry.blockCount; ++b)
            at_[geometry.blockInfo[b].mapColumn][geometry.blockInfo[b].mapRow] = b;
    }

    // The block built at map square (a, c), or -1 (also off the map).
    int at(int a, int c) const { return a >= 0 && a < kMapSide && c >= 0 && c < kMapSide ? at_[a][c] : -1; }

    // Calls visit(block, vertex) for every block holding sample (x, z), the lower column first,
    // then the lower row: the first one called is the block whose height wins the seam.
    template <typename Visit>
    void forEachHolder(int x, int z, Visit visit) const
    {
        if (x < 0 || z < 0)
            return;
        for (int a = std::max(0, (x - 1) / kSquaresPerSide); a <= x / kSquaresPerSide && a < kMapSide; ++a)
            for (int c = std::max(0, (z - 1) / kSquaresPerSide); c <= z / kSquaresPerSide && c < kMapSide; ++c) {
                const int i = x - kSquaresPerSide * a;
                const int j = z - kSquaresPerSide * c;
                if (at_[a][c] >= 0 && i <= kSquaresPerSide && j <= kSquaresPerSide)
                    visit(at_[a][c], i + kCellsPerSide * j);
            }
    }

    // The first block forEachHolder visits for sample (x, z), the one whose height wins the
    // seam, with the sample's vertex in it; -1 (vertex untouched) when no block holds it.
    int firstHolder(int x, int z, int& vertex) const
    {
        int first = -1;
        forEachHolder(x, z, [&](int block, int k) {
            if (first < 0) {
                first = block;
                vertex = k;
            }
        });
        return first;
    }

private:
    int at_[kMapSide][kMapSide];
};
