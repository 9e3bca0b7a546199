// How a stamp or a pasted copy meets the ground: add on top of it, raise it only (the higher
// of the two), lower it only (the lower), or replace it.
#pragma once

enum class StampMode { Add, Max, Min, Replace };

// "add", "raise only", "lower only", "replace".
const char* stampModeName(StampMode mode);
