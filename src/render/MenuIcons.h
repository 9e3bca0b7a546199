// The menu's icons from Tellurix.dat, as GL textures.
#pragma once

#include "landscape/ResourceFile.h"

// Makes `count` textures, one per 128 x 128 RGBA icon, and writes their names to `names`.
void uploadIcons(const uint8_t (*icons)[kIconBytes], int count, unsigned* names);
