// Growing and shrinking the block record section of a loaded image. The records lie in the
// middle of the file, so both make a new buffer and move every later section with it.
#pragma once

#include "landscape/Records.h"

class LandscapeFile;

// Appends `record` as the last block record (the count grows by one). False, with nothing
// changed, when the image cannot grow (no memory).
bool appendBlockRecord(LandscapeFile& file, const BlockRecord& record);

// Removes the last block record (the count shrinks by one). Requires at least one record.
void dropLastBlockRecord(LandscapeFile& file);
