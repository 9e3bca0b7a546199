// The attribute words a square's texture is made from. A record's last column and row hold
// what the load stitched from the neighbours of the last square naming it, which need not be
// the neighbours of this square: of the squares that share a record one may lie at the map's
// edge and the others inside it. A texture therefore takes those words from its own square's
// neighbours, as the next load would stitch them, and its edge fades out only where the
// landscape really ends beside it. The file image is not changed.
#pragma once

#include "landscape/Records.h"

class LandscapeFile;
struct BlockGeometry;

// `record`'s cells into `out`, with the last column and row (and their corner) stitched from
// the neighbours of block `block`, whose words are read in their records as they are now.
void textureCells(const LandscapeFile& file, const BlockGeometry& geometry, int block, const BlockRecord& record,
                  BlockRecord& out);
