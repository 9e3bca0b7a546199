// Reading what an area tool did from the files the editor saved: where the map's heights
// changed, which map sample each record cell stands for, and whether the copies of a
// seam sample still agree.
#pragma once

#include "landscape/HeightGrid.h"
#include "landscape/Heightmap.h"
#include "landscape/LandscapeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace e2e {

// The samples from `left` to `right` and from `top` to `bottom`, ends included; `right` is
// -1 when no sample is in it.
struct SampleBounds {
    int left = kHeightmapSide;
    int right = -1;
    int top = kHeightmapSide;
    int bottom = -1;
};

// The bounds of the samples that lie on ground in `was` and whose height differs in `now`.
inline SampleBounds changedSamples(const HeightGrid& was, const HeightGrid& now)
{
    SampleBounds bounds;
    for (int z = 0; z < kHeightmapSide; ++z)
        for (int x = 0; x < kHeightmapSide; ++x)
            if (was.holds(x, z) && was.at(x, z) != now.at(x, z)) {
                bounds.left = std::min(bounds.left, x);
                bounds.right = std::max(bounds.right, x);
                bounds.top = std::min(bounds.top, z);
                bounds.bottom = std::max(bounds.bottom, z);
            }
    return bounds;
}

// The map sample each cell of each record stands for, square by square in map order (in the
// sample every square has a record of its own), so that a cell's slope can be read from the
// height grid and the copies of a seam sample compared.
struct CellPlace {
    int record = 0;  // 0-based
    int cell = 0;
    int x = 0;
    int z = 0;
};

inline std::vector<CellPlace> cellPlaces(const LandscapeFile& file)
{
    std::vector<CellPlace> places;
    for (int c = 0; c < kMapSide; ++c)
        for (int a = 0; a < kMapSide; ++a)
            if (const int entry = file.header->blockMap[kMapSide * c + a]; entry != 0)
                for (int k = 0; k < kCellsPerBlock; ++k)
                    places.push_back({entry - 1, k, 16 * a + k % 17, 16 * c + k / 17});
    return places;
}

// Every record cell of `file` that stands for a map sample holds the same height: the copies
// of a seam sample, in the records on either side of it, did not part.
inline void expectSeamCopiesAgree(const LandscapeFile& file)
{
    std::map<std::pair<int, int>, uint16_t> heightAt;
    for (const CellPlace& place : cellPlaces(file)) {
        const uint16_t height = file.blockRecords[place.record].cells[place.cell].height;
        const auto [it, first] = heightAt.emplace(std::make_pair(place.x, place.z), height);
        EXPECT_TRUE(first || it->second == height) << "the copies of sample " << place.x << ", " << place.z << " parted";
    }
}

}  // namespace e2e
