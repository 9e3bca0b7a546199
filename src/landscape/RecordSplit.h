// Squares that share a block record. A map entry is one byte, so a map of more than 255
// squares names some records from several squares; each square is built and edited as its
// own block, and an edit must not reach the squares it shares its record with. The first
// edit of such a square gives it a record of its own.
#pragma once

#include "landscape/Records.h"

class LandscapeFile;
struct BlockGeometry;

// Number of other built blocks whose record is the block's own.
int blocksSharingRecord(const BlockGeometry& geometry, int block);

// Gives `block` a record of its own: appends a copy of its record to the file image, points
// its map square at the copy and sets the copy's and the block's record number. False, with
// nothing changed, when the image already holds kMaxBlockRecords records.
bool giveBlockOwnRecord(LandscapeFile& file, BlockGeometry& geometry, int block);

// The reverse, for undo: points the block's map square and record number at `sharedRecord`
// again and drops the block's own record, which must be the image's last.
void returnBlockToSharedRecord(LandscapeFile& file, BlockGeometry& geometry, int block, int sharedRecord);
