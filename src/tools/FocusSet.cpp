#include "tools/FocusSet.h"

#include <algorithm>
#include <cmath>

void focusSet(const BlockGeometry& geometry, int block, const Vec3& centre, float reach, int slots[kFocusSlots])
{
    focusSet(geometry, block, slots);
    const double limit = std::min(double(reach), double(kLargestBrushRadius));
    // The ring holds every block within a block's width of the centre.
    if (!(limit > double(kBlockSpan)))
        return;
    int count = 9;
    const BlockInfo& own = geometry.blockInfo[block];
    for (int c = 0; c < geometry.blockCount && count < kFocusSlots; ++c) {
        const BlockInfo& info = geometry.blockInfo[c];
        if (std::abs(info.mapColumn - own.mapColumn) <= 1 && std::abs(info.mapRow - own.mapRow) <= 1)
            continue;  // the block itself or one of its ring
        // Distance across the map from the centre to the nearest point of the block's square.
        const double dx = std::max({double(info.minX) - centre.x, 0.0, double(centre.x) - info.maxX});
        const double dz = std::max({double(info.minZ) - centre.z, 0.0, double(centre.z) - info.maxZ});
        if (dx * dx + dz * dz < limit * limit)
            slots[count++] = c;
    }
}
