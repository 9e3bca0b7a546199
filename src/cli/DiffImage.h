// The picture of a diff: a top view of the newer landscape with its changed samples marked.
#pragma once

#include <string>

class LandscapeFile;

// Writes `path` (an RGB PNG, replaced if it exists) showing `after` from above, laid out as
// the heightmap image of export-heights over the squares either version uses, four pixels a
// sample: shaded grey by height and slope, red where a sample rose, blue where it fell, a
// yellow outline round each cell whose material changed, the edge of each added square green
// and each removed square dark red. False with `error` naming the file.
bool writeDiffImage(const LandscapeFile& before, const LandscapeFile& after, const std::string& path,
                    std::string& error);
