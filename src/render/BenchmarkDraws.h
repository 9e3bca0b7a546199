// What the benchmark mode draws beside the editor's frames, as floors to compare them with: a
// bare replay of the terrain lists, the blocks a camera sees, and a second upload of the block
// textures with a second compile of the lists.
#pragma once

#include <cstdint>

struct BlockGeometry;
struct Camera;
class LandscapeFile;
class RenderCache;

// The floor of a frame: the same clear, matrices and state as the terrain step of a frame,
// and every terrain list; the caller swaps.
void drawBareFrame(const RenderCache& cache, const Camera& camera, int blockCount);

// Blocks whose lists a frame from `camera` draws.
int blocksInView(const BlockGeometry& geometry, const Camera& camera);

struct StartupFloor {
    double upload = 0.0;
    double compile = 0.0;           // both list families
    double compileHighlight = 0.0;  // of which the highlight lists
    long textureKiB = 0;  // resident memory the second set of textures and lists took
    long listKiB = 0;
};

// What start-up cannot do without: upload textures of the same size and format with the same
// texels (read back from the cache's) and compile both list families once more, timed, with
// the resident memory (`residentKiB`) each took; everything made is deleted again.
StartupFloor measureStartupFloor(const BlockGeometry& geometry, const LandscapeFile& file, uint8_t material,
                                 const RenderCache& cache, long (*residentKiB)());
